#pragma once
// Trench orders in a networked battle. Each device has two order markers, "PlayerClick0" (the
// host's) and "PlayerClick1" (the client's); a soldier obeys only the marker whose name ends with
// his own player number. The host's taps move its marker 0 directly. A client's tap moves its
// own marker 1 (its screen shows the in-combat messages) and asks the host, whose marker 1 then
// jumps to the point and orders the client's soldiers there. The sender decides which marker a
// request moves: a client can never move the host's.
#include <array>
#include <string_view>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "net/network_behaviour.h"

namespace game::mp {

inline constexpr const char* kPlayerClickName0 = "PlayerClick0";
inline constexpr const char* kPlayerClickName1 = "PlayerClick1";

// The player a trench-order marker carries orders for: the digit its name ends with (0 or 1), or
// -1 for any other name.
int MarkerPlayer(std::string_view markerName);

class PlayerClickMultiplayer : public net::NetworkBehaviour {
  public:
    engine::ObjectHandle playerClick0;
    engine::ObjectHandle playerClick1;
    // The last point a request moved a marker to.
    engine::Vec3 touchPosition;

    // A device asks for its marker at a point; the host moves the sender's own marker there.
    net::Command<engine::Vec3> SetPosition{
        *this, "SetPosition", net::CommandAuth::AnyClient,
        [this](net::PeerId sender, engine::Vec3 p) { OnSetPosition(sender, p); }};

    // Orders the host carried out for each player (0 host, 1 client).
    const std::array<int, 2>& OrdersCarriedOut() const { return carriedOut; }

    // Parks a marker a request moved once the volumes have seen it.
    void Update() override;

  private:
    void OnSetPosition(net::PeerId sender, engine::Vec3 p);

    std::array<float, 2> placedFor{-1, -1};
    std::array<int, 2> carriedOut{};
};

}  // namespace game::mp
