#pragma once
// The host's check of a spawn request against the requesting player's own buttons. A client's
// request is only a wish: the host creates units only for a class that player chose in the
// lobby, in that button's count, once that button (or, for the ordinary units, the four
// together) has recharged on the host's own clock, inside that player's own spawn box, and not
// while the player's mortar team holds the mortar button. Everything else is refused and logged.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/multiplayer/soldier_class.h"

namespace game::mp {

// The ordinary units of a player who made no choice of their own.
inline constexpr const char* kDefaultNormalChoice[] = {"CreateRiflemenOn", "CreateMachinegunnerOn"};

// The freeplay menu lets a player pick at most this many specials (abilities included).
inline constexpr std::size_t kMaxSpecialChoices = 2;

// How much earlier than the host's own recharge a request may arrive: a press that left the
// client right after its button recharged can reach the host ahead of the host's clock when the
// link's delay shrinks (retransmissions at 5 % loss spread arrivals by a few hundred ms).
inline constexpr double kRechargeSlackSeconds = 1.0;

// How far a requested bound may lie outside the spawn box (rounding of the box's edges).
inline constexpr float kSpawnBoxSlack = 0.01f;

// A spawn box in world units; top is the larger y.
struct SpawnBox {
    float left = 0;
    float right = 0;
    float bottom = 0;
    float top = 0;
};

// A spawn request as the wire brings it (the class still a raw integer).
struct SpawnRequest {
    int soldierClass = 0;
    int soldierCount = 0;
    float yLowRange = 0;
    float yUpRange = 0;
    float xLeftRange = 0;
    float xRightRange = 0;
};

// One player's unit buttons as the host knows them.
struct PlayerButtons {
    struct Button {
        bool allowed = false;
        int count = 0;
        double loadingTime = 0;
    };
    std::array<Button, kSoldierClassCount> buttons{};
    // The artillery strike and the strafing run; they recharge together.
    std::array<Button, 2> abilities{};
    SpawnBox spawnBox;
};

// The button choice a player makes in the lobby: ordinary buttons and specials by their
// battle-screen names ("CreateRiflemenOn", "CreateTankOn", "AbilityPlaneOn", ...).
struct ButtonChoice {
    std::vector<std::string> normal;
    std::vector<std::string> special;
};

// Whether a lobby choice is one the freeplay menu can make: known names, no repeats, at most
// kMaxSpecialChoices specials. An empty reason means it is.
std::string CheckButtonChoice(const ButtonChoice& choice);

// The buttons a choice gives, with the battle screen's counts and recharge times.
PlayerButtons ButtonsFor(const ButtonChoice& choice, SpawnBox spawnBox);

enum class Ability { Artillery = 0, Plane = 1 };

enum class SpawnVerdict {
    Accepted,
    UnknownClass,
    NotChosen,
    WrongCount,
    Recharging,
    OutsideSpawnBox,
    MortarHeld,
    BattleOver,
};

std::string_view VerdictName(SpawnVerdict v);

// What the host knows of the battle at the moment the request arrives.
struct SpawnContext {
    double now = 0;           // the host's real clock, seconds
    bool mortarHeld = false;  // the player's mortar team is on the field
    bool battleOver = false;
};

// Keeps one player's recharges on the host's clock and judges that player's requests.
class SpawnGate {
  public:
    SpawnGate() = default;
    explicit SpawnGate(PlayerButtons buttons) : buttons(std::move(buttons)) {}

    // Judges a request; an accepted one starts its button's recharge (the ordinary four
    // together, as on the player's own screen).
    SpawnVerdict Judge(const SpawnRequest& request, const SpawnContext& context);
    // Judges a call for an ability the same way (chosen, recharged, battle running).
    SpawnVerdict JudgeAbility(Ability ability, const SpawnContext& context);

    const PlayerButtons& Buttons() const { return buttons; }
    // The box moves when the battle is sized; the host gives the current one before judging.
    void SetSpawnBox(SpawnBox box) { buttons.spawnBox = box; }

  private:
    PlayerButtons buttons;
    // The host clock at which each class's button is ready again.
    std::array<double, kSoldierClassCount> readyAt{};
    double abilityReadyAt = 0;
};

}  // namespace game::mp
