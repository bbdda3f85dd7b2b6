/*
 * Flies a shell from its muzzle to endPosition, where it creates the burst and hides its sprite.
 * The object itself stays until its lifetime runs out.
 */
#include "game/battle/mortar_shot.h"

#include "engine/game_object.h"
#include "engine/sprite.h"
#include "engine/tween.h"
#include "game/battle/battle_types.h"
#include "game/battle/soldier.h"

namespace game {
namespace {
// Shells are drawn in front of everything on the ground.
constexpr float kShellDepth = -24.5f;
constexpr double kLifetimeSeconds = 5;
constexpr float kNetworkedFlightSeconds = 1;
constexpr float kTiltSeconds = 1;
constexpr float kTiltLead = 0.3f;
}  // namespace

void MortarShot::Start() {
    // Must precede the tween below, which takes endPosition as it stands at that moment.
    if (beforeFlight) beforeFlight(*this);
    if (IsNetworkedScene(GetScene().Name())) {
        isMultiplayer = true;
        time = kNetworkedFlightSeconds;
    }
    // Read before detaching, since the team can be found only while the shell is still its child.
    if (const Soldier* team = Owner().GetComponentInParent<Soldier>())
        movesLeft = team->MovesLeft();
    // The shell flies on its own once fired.
    Owner().SetParent(nullptr, true);
    KeepDepth();
    rotation = isAbility ? -90.0f : (movesLeft ? 225.0f : -45.0f);
    GetScene().Destroy(Owner(), kLifetimeSeconds);
    engine::Tween::Jump(Owner(), endPosition, jumpPower, numJumps, time, [this] {
        if (mortarImpact) GetScene().Instantiate(mortarImpact, endPosition);
        if (auto* s = Owner().GetComponent<engine::SpriteRenderer>()) s->SetEnabled(false);
    });
    // A shell going right tilts from 45 to -45 and one going left from 135 to 225, a quarter turn
    // in opposite directions.
    Owner().SetLocalRotation(isAbility ? 0.0f : (movesLeft ? 135.0f : 45.0f));
    if (isAbility) {
        engine::Tween::RotateTo(Owner(), rotation, 0);
    } else {
        // A 2 s flight starts tilting after 0.7 s, a networked 1 s flight after 0.2 s.
        StartSequence(TiltAfter(time * 0.5f - kTiltLead));
    }
}

engine::Sequence MortarShot::TiltAfter(float seconds) {
    co_await engine::Wait(seconds);
    engine::Tween::RotateTo(Owner(), rotation, kTiltSeconds);
}

void MortarShot::KeepDepth() {
    engine::Vec3 p = Owner().Position();
    if (p.z == kShellDepth) return;
    p.z = kShellDepth;
    Owner().SetPosition(p);
}

// The landing point has another z, so the depth is restored every frame.
void MortarShot::LateUpdate() {
    KeepDepth();
}

}  // namespace game
