/*
 * Carries out a marker request: OnSetPosition moves the sender's marker and starts that player's
 * timer in placedFor, and Update runs the timer and returns the marker to its parking point. The
 * two players' timers are independent.
 */
#include "game/multiplayer/player_click_multiplayer.h"

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "game/command/player_click.h"
#include "game/multiplayer/multiplayer_spawner.h"
#include "game/multiplayer/peers.h"

namespace game::mp {

int MarkerPlayer(std::string_view markerName) {
    // back() on an empty view is undefined, so an empty name is answered first.
    if (markerName.empty()) return -1;
    const char last = markerName.back();
    if (last == '0') return kHostPlayer;
    if (last == '1') return kClientPlayer;
    return -1;
}

void PlayerClickMultiplayer::OnSetPosition(net::PeerId sender, engine::Vec3 p) {
    if (!OnField(p)) return LogRefused("SetPosition", sender, "off the field");
    const int player = PlayerOfSender(sender);
    engine::GameObject* marker = (player == kHostPlayer ? playerClick0 : playerClick1).Get();
    if (!marker) return;
    touchPosition = p;
    marker->SetPosition({p.x, p.y, 0});
    // Zero starts the wait, and a further request during it starts it afresh; a negative value
    // means nothing waits to be parked.
    placedFor[player] = 0;
    ++carriedOut[player];
}

void PlayerClickMultiplayer::Update() {
    const float dt = World().clock.DeltaTime();
    for (int player : {kHostPlayer, kClientPlayer}) {
        if (placedFor[player] < 0) continue;
        placedFor[player] += dt;
        // As the device's own marker goes back: after the volume pass has seen it where it was put.
        if (placedFor[player] < kPlayerClick.goBackSeconds) continue;
        // Cleared before the marker is looked up, so one that no longer exists is not tried again
        // every frame.
        placedFor[player] = -1;
        if (engine::GameObject* m = (player == kHostPlayer ? playerClick0 : playerClick1).Get())
            m->SetPosition(kPlayerClick.parkingPoint);
    }
}

}  // namespace game::mp
