/*
 * Runs a tank from its first frame to the removal of its wreck. Start settles direction, side and
 * looks, then Update either drives or runs the firing timer, with isAttacking taking precedence
 * over isMoving. Overlaps of the range volume fill and empty the target list and start delayed
 * sequences that switch isAttacking on or off. The timer fires no shell itself: Attack sets the
 * "Shoot" trigger, and the animation event of the same name calls Shoot. Die clears both modes and
 * sets up the wreck's removal.
 */
#include "game/battle/tank.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/ai/ai.h"
#include "game/ai/ai_values.h"
#include "game/battle/battle_event_list.h"
#include "game/battle/battle_record.h"
#include "game/battle/device_role.h"
#include "game/battle/direction_rule.h"
#include "game/battle/game_variables.h"
#include "game/battle/tank_engine_sound.h"
#include "game/battle/trench.h"
#include "game/battle/volume_layers.h"
#include "game/effects/hit_flash.h"
#include "game/menus/player_pref_names.h"
#include "game/setup/selected_buttons.h"
#include "game/sound/audio.h"

namespace game {
namespace {

using engine::Random;

// The tank's body sits a little below its sprite's centre in depth, so soldiers beside it are
// drawn in the right order.
constexpr float kDepthBelowHeight = 0.386f;
// A shell with no enemy to aim at lands this far ahead of the tank.
constexpr float kBlindShotDistance = 4;
// Shells land on the ground strip: never above this height.
constexpr float kHighestLanding = -12.6f;
constexpr float kLowestLanding = -100;
// A wreck this close to a trench fades out (it would block the trench's picture); elsewhere it
// stays for a long while as cover-looking scenery.
constexpr float kWreckNearTrench = 2.5f;
constexpr double kWreckNearTrenchRemoval = 10;
constexpr double kWreckRemoval = 80;

// Range and hit volumes sit ahead of the tank's centre, so their offsets follow its direction.
constexpr engine::Vec2 kRangeOffsetRight{1.78356f, -0.04653561f};
constexpr engine::Vec2 kRangeOffsetLeft{-1.79f, -0.04653561f};
constexpr engine::Vec2 kColliderOffsetRight{-0.1350833f, -0.09920226f};
constexpr engine::Vec2 kColliderOffsetLeft{0.13f, -0.09920226f};

}  // namespace

// The animator is looked up in Start, so a call before that, or on a tank without one, does
// nothing.
void Tank::SetAnimBool(std::string_view name, bool value) {
    if (engine::Animator* a = anim.Get()) a->SetBool(name, value);
}

void Tank::SetAnimTrigger(std::string_view name) {
    if (engine::Animator* a = anim.Get()) a->SetTrigger(name);
}

// The side is worked out from AIControlled at the moment of the call, so the owner has to be set
// before an event that should carry it.
void Tank::Tell(BattleEventKind kind) {
    BattleEvent e;
    e.kind = kind;
    e.unitClass = BattleUnitClass::Tank;
    e.side = AIControlled ? BattleSide::Computer : BattleSide::Player;
    e.unit = &Owner();
    BattleEvents::Of(World()).Raise(e);
}

void Tank::Awake() {
    Tell(BattleEventKind::UnitMade);
}

void Tank::OnEnable() {
    Tell(BattleEventKind::UnitEnabled);
}

void Tank::OnDisable() {
    Tell(BattleEventKind::UnitDisabled);
}

void Tank::Start() {
    engine::Scene& scene = GetScene();
    if (engine::GameObject* selection = scene.FindWithTag(tags::kButtonSelection)) {
        selectedButtons = selection->GetComponent<SelectedButtons>();
    }
    if (engine::GameObject* t = tank.Get()) tag = t->Tag();
    runOnceSetMovementBoolAnim = false;
    isMoving = true;

    // The direction already set goes in as an argument and is then overwritten by the answer. A
    // networked start on the right overrides it once more below.
    MovementDirection = DecideMovesLeft(scene, AIControlled, MovesLeft())
                            ? TankMovementDirectionEnum::MoveToLeft
                            : TankMovementDirectionEnum::MoveToRight;

    // Depth follows height: at y = -13 the tank gets z = -13.386. This is worked out once, which
    // is enough because Drive moves only along x.
    engine::Vec3 p = Owner().Position();
    p.z = p.y - kDepthBelowHeight;
    Owner().SetPosition(p);

    if (GameVariables* g = GameVariables::Find(scene)) gv = g->HandleAs<GameVariables>();
    doEverything = true;

    if (IsNetworkedScene(scene.Name())) {
        isOnline = true;
        // Start does not return here. The client's tank still gets its side, direction and
        // animator below, while doEverything = false keeps Update from driving or attacking.
        if (DeviceRoleOf(*this) == DeviceRole::Client) {
            // The second player's device only mirrors the host's tank.
            if (engine::BoxVolume* r = tankRange.Get()) scene.Destroy(*r);
            doEverything = false;
        }
        // The side comes from the sign of the starting x. At exactly 0 neither branch runs, and
        // the affiliation, side and tag stay as they were.
        if (p.x < 0) {
            playerAffiliation = 0;
            side = FreePlaySide::Germans;
        } else if (p.x > 0) {
            playerAffiliation = 1;
            side = FreePlaySide::British;
            MovementDirection = TankMovementDirectionEnum::MoveToLeft;
            // The new tag has to be in place before the two volumes are set up with it.
            // OnOverlapBegin also compares against it to tell friend from enemy.
            tag = std::string(tags::kBritishSoldier);
            if (!Owner().Children().empty()) Owner().Children().front()->SetTag(tag);
            // Its volumes now belong to the other side.
            if (engine::BoxVolume* hull = tankCollider.Get()) MakeBody(*hull, tag);
            if (engine::BoxVolume* range = tankRange.Get()) MakeEnemySensor(*range, tag);
            Owner().SetName("British tank");
        }
    }
    // Has to come after the networked branch, which may have turned the tank to the left.
    ApplyLookingDirection();

    if (auto* a = Owner().GetComponent<engine::Animator>()) anim = a->HandleAs<engine::Animator>();
    if (engine::Animator* a = anim.Get()) {
        // These checks also need the final side. With FreePlaySide::None neither matches, and the
        // animator keeps its controller.
        if (side == FreePlaySide::Germans && germanController) a->SetController(germanController);
        if (side == FreePlaySide::British && britishController) a->SetController(britishController);
    }

    // The opponent's count, the statistics and the record hear of it.
    Tell(BattleEventKind::UnitStarted);
}

// Start is the one caller, while Drive reads the direction every frame. A later change of
// MovementDirection would therefore turn the movement but leave the picture and both volumes
// facing the old way.
void Tank::ApplyLookingDirection() {
    const bool left = MovesLeft();
    if (engine::SpriteRenderer* s = spriteRenderer.Get()) s->flipX = left;
    if (engine::BoxVolume* r = tankRange.Get())
        r->SetOffset(left ? kRangeOffsetLeft : kRangeOffsetRight);
    if (engine::BoxVolume* c = tankCollider.Get())
        c->SetOffset(left ? kColliderOffsetLeft : kColliderOffsetRight);
}

void Tank::Update() {
    // A one-shot switch, cleared before use. It is read ahead of the doEverything check, so it
    // also works on a mirrored tank.
    if (deadButton) {
        deadButton = false;
        Die();
    }
    if (!doEverything || isDead) return;
    const float dt = World().clock.DeltaTime();
    // isMoving stays true during an attack, so clearing isAttacking is enough to set the tank
    // rolling again.
    if (isMoving && !isAttacking) Drive(dt);
    if (isAttacking) Attack(dt);
}

void Tank::Drive(float dt) {
    // The trigger is set once per start of movement, not every frame; SetIsMoving clears the latch
    // so that the next Drive sets it again.
    if (!runOnceSetMovementBoolAnim) {
        runOnceSetMovementBoolAnim = true;
        SetAnimTrigger("Moving");
    }
    const float step = movementSpeed * dt;
    Owner().Translate({MovesLeft() ? -step : step, 0, 0});
}

void Tank::SetIsMoving(bool value) {
    isMoving = value;
    runOnceSetMovementBoolAnim = false;
}

void Tank::SetNextRandomAttackTime() {
    nextAttackTime =
        World().random.Range(randomAttackTimeRange.first, randomAttackTimeRange.second);
}

void Tank::OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) {
    if (&self != tankRange.Get() || isDead) return;
    const std::string& otherTag = other.Owner().Tag();
    // Units with the tank's own tag and objects that are not soldiers never become targets.
    if (otherTag == tag || !IsSoldierTag(otherTag)) return;
    enemys.push_back(other.HandleAs<engine::BoxVolume>());
    // Each arrival starts its own wait. When several enemies come in together, the later waits
    // just set the same flags again.
    StartSequence(StartAttackAfter(attackWaitTime));
}

engine::Sequence Tank::StartAttackAfter(float seconds) {
    co_await engine::Wait(seconds);
    // The wait leaves time for the last enemy to go or for the tank to die, so both are checked
    // again before the attack begins.
    if (enemys.empty() || isDead) co_return;
    SetAnimBool("Attacking", true);
    isAttacking = true;
}

void Tank::OnOverlapEnd(engine::BoxVolume& self, engine::BoxVolume& other) {
    if (&self != tankRange.Get()) return;
    const auto it = std::find_if(enemys.begin(), enemys.end(),
                                 [&](const auto& h) { return h.Get() == &other; });
    // Not found means the volume was never a target, or was already dropped by Attack or Shoot.
    if (it == enemys.end()) return;
    enemys.erase(it);
    StartSequence(DriveOnAfter(attackWaitTime));
}

engine::Sequence Tank::DriveOnAfter(float seconds) {
    // Tells Attack that a wait is running; without it, an empty list would start a new sequence
    // every frame.
    driveOnPending = true;
    co_await engine::Wait(seconds);
    driveOnPending = false;
    // An enemy that is still listed, or came in during the wait, keeps the attack going.
    if (!enemys.empty() || isDead) co_return;
    SetAnimBool("Attacking", false);
    // Set directly because the latch in Drive is still on from the earlier movement and would skip
    // the trigger.
    SetAnimTrigger("Moving");
    isAttacking = false;
}

void Tank::Attack(float dt) {
    std::erase_if(enemys, [](const auto& h) { return !IsOnField(h.Get()); });
    // Covers targets dropped by the line above, for which OnOverlapEnd starts no wait. Until the
    // wait ends isAttacking stays true, so the tank may still shoot with an empty list.
    if (enemys.empty() && !driveOnPending) StartSequence(DriveOnAfter(attackWaitTime));
    // Both values start at 0, so unless a time was drawn beforehand, the first attacking frame
    // shoots at once. After that the timer counts attacking frames only and keeps its value while
    // the tank drives.
    if (timeSinceLastAttack >= nextAttackTime) {
        timeSinceLastAttack = 0;
        SetAnimTrigger("Shoot");
        SetNextRandomAttackTime();
    } else {
        timeSinceLastAttack += dt;
    }
}

void Tank::Shoot() {
    // A tank knocked out while its gun was going off fires nothing.
    if (isDead) return;
    if (Audio* a = audio.Get()) {
        a->PlaySound("tankShot");
    } else {
        engine::Log::Warning("Tank error sounds");
    }
    // Cleaned again because the animation event arrives some time after Attack set the trigger,
    // and targets may have gone since.
    std::erase_if(enemys, [](const auto& h) { return !IsOnField(h.Get()); });
    float x, y;
    // A target at -13 with a spread of +1 gives -12, which is brought down to -12.6; with -1 it
    // gives -14 and stays.
    const auto landing = [](float v) { return std::clamp(v, kLowestLanding, kHighestLanding); };
    if (!enemys.empty()) {
        // The upper bound is exclusive: with three targets the pick is 0, 1 or 2.
        const int pick = World().random.Range(0, static_cast<int>(enemys.size()));
        const engine::Vec3 target = enemys[static_cast<std::size_t>(pick)]->Owner().Position();
        x = target.x + World().random.Range(randomAttackSpreadX.first, randomAttackSpreadX.second);
        y = landing(target.y +
                    World().random.Range(randomAttackSpreadY.first, randomAttackSpreadY.second));
    } else {
        const float here = Owner().Position().x;
        x = MovesLeft() ? here - kBlindShotDistance : here + kBlindShotDistance;
        // With no target height to add to, the spread alone is the height. A draw between -1 and 1
        // therefore always lands at -12.6.
        y = landing(World().random.Range(randomAttackSpreadY.first, randomAttackSpreadY.second));
    }
    if (BattleRecord::Listening()) {
        BattleRecord::Report("shell", {{"unit", Owner().Name()},
                                       {"x", BattleRecord::Coord(x)},
                                       {"y", BattleRecord::Coord(y)}});
    }
    if (explosion) GetScene().Instantiate(explosion, {x, y, -1});
}

void Tank::RemoveHealth(float amount) {
    if (invincible) return;
    health -= amount;
    HitFlash::On(Owner());
    if (BattleRecord::Listening()) {
        BattleRecord::Report("tankDamage",
                             {{"tank", Owner().Name()}, {"amount", amount}, {"health", health}});
    }
    // From 10 health, a hit of 4 leaves 6 and a hit of 7 then leaves -1, which kills. The isDead
    // check keeps later hits from repeating this.
    if (health <= 0 && !isDead) {
        Die();
        if (engine::GameObject* t = tank.Get()) t->SetActive(false);
    }
}

void Tank::Die() {
    if (isDead) return;
    // Set before anything else, so that a listener of the Died event that leads back here returns
    // at once.
    isDead = true;
    if (TankEngineSound* e = tankEngineSound.Get()) e->StopPlayingEngine();
    if (Audio* a = audio.Get()) {
        a->PlaySound(World().random.Range(0, 2) == 0 ? "tankExplosion" : "tankExplosion1");
    } else {
        engine::Log::Warning("Tank error sounds");
    }
    SetAnimBool("IsDead", true);
    runOnceSetMovementBoolAnim = false;
    isMoving = false;
    isAttacking = false;
    // The opponent's count, the statistics and the record hear of it.
    Tell(BattleEventKind::Died);

    const engine::Vec3 p = Owner().Position();
    bool nearTrench = false;
    if (GameVariables* g = gv.Get()) {
        for (const auto& h : g->trenches) {
            Trench* t = h.Get();
            // The distance is along x only, and the limit itself is outside: a trench at 10 is
            // near a tank at 12, but not one at 12.5.
            if (!t || std::fabs(t->Owner().Position().x - p.x) >= kWreckNearTrench) continue;
            nearTrench = true;
            // Several trenches may be in reach; the flag keeps it to one fade.
            if (!wreckFading) {
                wreckFading = true;
                StartSequence(WreckFade());
            }
            GetScene().Destroy(Owner(), kWreckNearTrenchRemoval);
        }
    }
    // Also the path taken when there is no GameVariables object to list the trenches.
    if (!nearTrench) GetScene().Destroy(Owner(), kWreckRemoval);
}

engine::Sequence Tank::WreckFade() {
    engine::SpriteRenderer* s = sprite ? sprite.Get() : spriteRenderer.Get();
    if (s) s->color.a = 1;
    co_await engine::Wait(delayToFadeOut);
    const double began = World().clock.GameTime();
    while (true) {
        // With a fadeOutTime of 3, alpha is 0.5 after 1.5 seconds, and anything past 3 is clamped
        // to 0, which ends the loop.
        const float alpha =
            engine::Clamp01(1 - static_cast<float>(World().clock.GameTime() - began) / fadeOutTime);
        // The renderer is fetched anew each frame, since it may disappear between frames.
        if (engine::SpriteRenderer* r = sprite ? sprite.Get() : spriteRenderer.Get())
            r->color.a = alpha;
        if (alpha <= 0) break;
        co_await engine::NextFrame();
    }
    // With the default delay of 5 and fade of 3 this comes at about 8 seconds, ahead of the
    // removal at 10 that Die asked for.
    GetScene().Destroy(Owner());
}

void Tank::ReachEnemyEdge() {
    if (GameVariables* g = gv.Get()) g->GameOver(AIControlled);
    // Networked battles end through the host's end-of-game command on the object tagged
    // "NetworkingScripts"; that command belongs to the networked end of a game.
    if (!isOnline) World().clock.SetSpeed(0);
    // The opponents stop with the battle.
    Tell(BattleEventKind::ReachedEdge);
}

void Tank::OnAnimationEvent(const engine::AnimationEvent& event) {
    // The name must match exactly; an animation without this event would let the timer run without
    // a shell being fired.
    if (event.function == "Shoot") Shoot();
}

}  // namespace game
