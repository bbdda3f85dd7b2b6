/*
 * Runs one soldier's life in a battle: he walks, stops to fight, counts the officers near him,
 * ends the battle at the far edge, dies and fades away. Start gathers his parts and settles his
 * side and direction; Update then moves him according to flags that overlaps, fights and animation
 * events change. The animator works both ways: this code sets its parameters, and its events come
 * back by name through OnAnimationEvent to shoot, throw or finish a death. Build and the ownership
 * calls must come before Start, which reads what they set.
 */
#include "game/battle/soldier.h"

#include <string>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/ai/ai.h"
#include "game/ai/ai_values.h"
#include "game/battle/animation_parameters.h"
#include "game/battle/battle_event_list.h"
#include "game/battle/battle_record.h"
#include "game/battle/device_role.h"
#include "game/battle/direction_rule.h"
#include "game/battle/encounter.h"
#include "game/battle/game_variables.h"
#include "game/battle/grenade_throw.h"
#include "game/battle/mortar_fire.h"
#include "game/battle/object_kind.h"
#include "game/battle/trench.h"
#include "game/battle/volume_layers.h"
#include "game/effects/boost_star.h"
#include "game/effects/hit_flash.h"
#include "game/menus/player_pref_names.h"
#include "game/setup/selected_buttons.h"
#include "game/sound/audio.h"

namespace game {
namespace {

using engine::Random;

constexpr float kRangeBoxHeight = 20;
// Both the width and the height of the mortar box; its offset of half this, 10, makes it reach
// from 0 to 20 ahead of the team.
constexpr float kMortarBoxSize = 20;
// A range box narrower than this has lost its width somewhere; the walking width comes back.
constexpr float kMinimumRangeWidth = 4;
constexpr float kStuckFightSeconds = 1.5f;
constexpr double kFadeDelaySeconds = 2;
constexpr double kFadePeriodSeconds = 0.1;
constexpr double kOfficerStarFadePeriodSeconds = 0.05;
// Counted from IsDead(), like the fade delay, so the fade has the time from 2 to 7 seconds before
// the object goes.
constexpr double kRemovalDelaySeconds = 7;
constexpr float kPassThroughSeconds = 1.5f;

}  // namespace

GameVariables* Soldier::Gv() const {
    return gv.Get();
}

// False also when there is no animator, so such a soldier fails the kCanBeAttacked test in Update
// and does not walk.
bool Soldier::AnimBool(std::string_view name) const {
    engine::Animator* a = anim.Get();
    return a && a->GetBool(name);
}

void Soldier::SetAnimBool(std::string_view name, bool value) {
    if (engine::Animator* a = anim.Get()) a->SetBool(name, value);
}

bool Soldier::AnimBool(engine::ParameterId id) const {
    engine::Animator* a = anim.Get();
    return a && a->GetBool(id);
}

void Soldier::SetAnimBool(engine::ParameterId id, bool value) {
    if (engine::Animator* a = anim.Get()) a->SetBool(id, value);
}

// The animator flag and isDead are both tested because they are set at different moments: the flag
// here, isDead inside deleteDetectionCollider(). The fade and the removal are not started here;
// they wait for IsDead(), which the "IsDead" animation event calls.
bool Soldier::Kill(Soldier& victim) {
    // Several blasts or a late shot may reach the same body; only the first records the death.
    if (victim.invincible || victim.isDead || victim.AnimBool(anim::kIsDead)) return false;
    victim.SetAnimBool(anim::kIsDead, true);
    // He is stopped before deleteDetectionCollider() raises Died, so a listener that reads his
    // state already sees him standing still.
    victim.StopMovement();
    victim.deleteDetectionCollider();
    HitFlash::On(victim.Owner());
    return true;
}

// Copies the fields as they stand. isBoosted is as fresh as the last Update, and animationState
// stays empty when there is no animator.
SoldierState Soldier::State() const {
    SoldierState state;
    state.position = Owner().Position();
    state.facing = MovementDirection;
    if (const engine::Animator* a = anim.Get()) state.animationState = a->CurrentStateName();
    state.isMoving = isMoving;
    state.isAttacking = isAttacking;
    state.isInTrench = isInTrench;
    state.isBoosted = isBoosted;
    state.isDead = isDead;
    state.grenadeTarget = enemyGrenadeThrowPosition;
    return state;
}

// The side comes from AIControlled alone, so a unit given to nobody is reported as the player's.
// The trench stays null unless the caller passes one, as the Died event does.
void Soldier::Tell(BattleEventKind kind, engine::GameObject* trench) {
    BattleEvent e;
    e.kind = kind;
    e.unitClass = UnitClassOf(soldierClass);
    e.side = AIControlled ? BattleSide::Computer : BattleSide::Player;
    e.unit = &Owner();
    e.trench = trench;
    BattleEvents::Of(World()).Raise(e);
}

// Copies the template's parts and does no set-up with them. Start picks the animation set, sizes
// the range and may turn the soldier round, so a later call would miss all of that.
void Soldier::Build(const SoldierParts& parts) {
    soldierClass = parts.soldierClass;
    MovementDirection = parts.movementDirection;
    germanController = parts.germanController;
    britishController = parts.britishController;
    rangeBox = parts.rangeBox;
    mortarRangeBox = parts.mortarRangeBox;
    officerBoostArea = parts.officerBoostArea;
    officerStar = parts.officerStar;
    boostStar = parts.boostStar;
    shadow = parts.shadow;
    grenade = parts.grenade;
    InCombat = parts.InCombat;
    mortarFire = parts.mortarFire;
    fire = parts.fire;
}

// Clears the computer's flag as well, so this call wins over an earlier GiveToComputer(), which
// sets only its own flag.
void Soldier::GiveToPlayer() {
    AIControlled = false;
    playerControlled = true;
}

// Both flags change because Update walks a soldier only when he is moving and not attacking.
// StopMovement() also ends the walking animation, which SetisAttackingTrue() leaves alone.
void Soldier::BeginFight() {
    isAttacking = true;
    isMoving = false;
    StopMovement();
}

// Only stores the point. ThrowGrenade() reads it when the animation reaches the release, so the
// last aim before that moment counts.
void Soldier::AimGrenadeAt(engine::Vec3 position) {
    enemyGrenadeThrowPosition = position;
    SetOnlineGrenadePosition(position);
}

void Soldier::Awake() {
    Tell(BattleEventKind::UnitMade);
}

void Soldier::OnEnable() {
    Tell(BattleEventKind::UnitEnabled);
}

void Soldier::OnDisable() {
    Tell(BattleEventKind::UnitDisabled);
}

void Soldier::OnRemoved() {
    Tell(BattleEventKind::UnitRemoved);
}

// The order matters: the range box is found before it is sized, the direction is settled before
// the mirroring, and UnitStarted comes last so that listeners see the final side, tag and name.
void Soldier::Start() {
    engine::Scene& scene = GetScene();
    doEverything = true;
    if (auto* a = Owner().GetComponentInChildren<Audio>()) audios = a->HandleAs<Audio>();

    if (IsNetworkedScene(scene.Name())) {
        isOnline = true;
        // A client only shows the soldier: without the range child he looks for no enemies of his
        // own, and doEverything makes Update stop after the trench timer.
        if (DeviceRoleOf(*this) == DeviceRole::Client) {
            if (engine::GameObject* range = Owner().FindChild(names::kRange)) scene.Destroy(*range);
            doEverything = false;
        }
    }

    if (engine::GameObject* selection = scene.FindWithTag(tags::kButtonSelection)) {
        selectedButtons = selection->GetComponent<SelectedButtons>();
    }

    // Set-up.
    if (auto* a = Owner().GetComponent<engine::Animator>()) anim = a->HandleAs<engine::Animator>();
    if (engine::Animator* a = anim.Get()) {
        // With FreePlaySide::None neither test passes and the template's own animation set stays.
        // The same choice is repeated below, because a networked soldier may change sides after
        // this point.
        if (freePlaySide == FreePlaySide::Germans && germanController)
            a->SetController(germanController);
        if (freePlaySide == FreePlaySide::British && britishController)
            a->SetController(britishController);
    }
    isMoving = true;
    isAttacking = false;
    if (auto* b = Owner().GetComponent<engine::BoxVolume>()) box = b->HandleAs<engine::BoxVolume>();
    if (!rangeBox) {
        if (engine::GameObject* range = Owner().FindChild(names::kRange)) {
            if (auto* b = range->GetComponent<engine::BoxVolume>())
                rangeBox = b->HandleAs<engine::BoxVolume>();
        }
    }
    ApplyNormalRange();
    // The encounter sits on the range child. Without one, the stuck-fight check in Update takes it
    // that no enemy is near.
    if (engine::GameObject* range = Owner().FindChild(names::kRange)) {
        if (auto* e = range->GetComponent<Encounter>()) encounter = e->HandleAs<Encounter>();
    }
    if (auto* s = Owner().GetComponent<engine::SpriteRenderer>()) {
        sprite = s->HandleAs<engine::SpriteRenderer>();
        s->order = 10;
    }
    ChooseWalkSelector();
    // The template's direction goes in as the last argument and the rule's answer replaces it, so
    // MovesLeft() may differ before and after this line.
    const bool movesLeft = DecideMovesLeft(scene, AIControlled, MovesLeft());
    MovementDirection = movesLeft ? SoldierMovementDirectionEnum::MoveToLeft
                                  : SoldierMovementDirectionEnum::MoveToRight;

    if (isOnline) {
        // The side of a networked unit follows where it was created.
        const float x = Owner().Position().x;
        // For example, a unit made at x = -6 gets affiliation 0 and the German look, and one at x
        // = 6 gets affiliation 1, the British look and a walk to the left. At exactly 0 neither
        // branch runs and the earlier values stay.
        if (x < 0) {
            playerAffiliation = 0;
            freePlaySide = FreePlaySide::Germans;
        } else if (x > 0) {
            playerAffiliation = 1;
            freePlaySide = FreePlaySide::British;
            MovementDirection = SoldierMovementDirectionEnum::MoveToLeft;
            // The tag must change before the three calls below, since each is given the owner's
            // tag to set up its volume for the new side.
            Owner().SetTag(std::string(tags::kBritishSoldier));
            // Its volumes now belong to the other side.
            if (engine::BoxVolume* b = box.Get()) MakeBody(*b, Owner().Tag());
            if (engine::BoxVolume* r = rangeBox.Get()) MakeEnemyReach(*r, Owner().Tag());
            if (engine::BoxVolume* a = officerBoostArea.Get()) MakeFriendSensor(*a, Owner().Tag());
            Owner().SetName("British " + std::string(SoldierClassName(soldierClass)));
        }
        if (engine::Animator* a = anim.Get()) {
            if (freePlaySide == FreePlaySide::Germans && germanController)
                a->SetController(germanController);
            if (freePlaySide == FreePlaySide::British && britishController)
                a->SetController(britishController);
        }
    }

    if (MovesLeft()) Owner().SetLocalMirrored(true);

    if (GameVariables* g = GameVariables::Find(scene)) gv = g->HandleAs<GameVariables>();
    // The opponent's list, the battle's count, the statistics and the record hear of it.
    Tell(BattleEventKind::UnitStarted);
}

// Machine gunners and mortar teams have a fixed style, the others draw one. Update takes 0 to mean
// that no style is chosen and calls this again, so the value set here must not be 0.
void Soldier::ChooseWalkSelector() {
    engine::Animator* a = anim.Get();
    if (!a) return;
    int style;
    if (soldierClass == SoldierClassEnum::Machinegunner) {
        style = 2;
    } else if (soldierClass == SoldierClassEnum::Mortar) {
        style = 3;
    } else {
        style = World().random.Range(1, 3);
    }
    a->SetInteger(anim::kWalkSelector, style);
}

// The dead button and the boost come first, then walking, then the repairs for a stuck fight, a
// missing walk style, a trench passage and a narrow range. Everything after the doEverything test
// belongs to the device that decides for the soldier.
void Soldier::Update() {
    const float dt = World().clock.DeltaTime();
    // Trench re-arm (also on a mirroring device).
    // It counts until it is past the limit: a frame time that lands exactly on the limit must not
    // leave the soldier unable to enter a trench again.
    if (!bug_canEntranch && bug_trenchTimer <= bug_trenchTimerLimit) bug_trenchTimer += dt;
    if (!doEverything) return;

    // The flag is cleared so that this runs for one frame; otherwise each frame would start
    // another fade and raise Fallen again.
    if (deadButton) {
        SetAnimBool(anim::kIsDead, true);
        IsDead();
        deadButton = false;
    }
    if (MovesLeft()) Owner().SetLocalMirrored(true);
    // Derived afresh each frame from the count, so two officers in range give the same boost as
    // one, and it lasts until the count is back at 0.
    isBoosted = officersInRange > 0;

    // All of these must hold for a step. kCanBeAttacked is read from the animator, so the
    // animation can hold him still even while isMoving is true.
    if (isMoving && !isAttacking && !isInTrench && AnimBool(anim::kCanBeAttacked) &&
        !waitForStandUp && canMove) {
        Walk(dt);
    }

    // Frees a soldier who still counts as fighting although his animator is back in "Default" and
    // no enemy is in range. Since Walk() needs isAttacking to be false, he would otherwise stand
    // there for good. The time also adds up while enemies are near, but he is let go only when
    // none are.
    if (isAttacking && !isMoving && anim && anim->CurrentStateName() == "Default") {
        attackingMovingBugCounter += dt;
        const bool noEnemies = !encounter || !encounter->HasEnemies();
        if (attackingMovingBugCounter > kStuckFightSeconds && noEnemies && !isInTrench) {
            isAttacking = false;
            attackingMovingBugCounter = 0;
            isMoving = true;
        }
    }

    if (anim && anim->GetInteger(anim::kWalkSelector) == 0) ChooseWalkSelector();

    // A soldier passing through a trench leaves it by this timer, without an order. The counter
    // goes back to 0 so the next passage gets its full 1.5 seconds. A dead one stays where he is.
    if (enterAndLeaveTrenchCounter) {
        counterLeaveTrench += dt;
        if (counterLeaveTrench >= kPassThroughSeconds && !AnimBool(anim::kIsDead)) {
            LeaveTrench();
            SetAnimBool(anim::kCanAttack, true);
            counterLeaveTrench = 0;
            enterAndLeaveTrenchCounter = false;
        }
    }

    // A soldier whose range box is too narrow would hardly notice enemies ahead. The walking width
    // is drawn again, so it may differ from the one he had before.
    if (engine::BoxVolume* r = rangeBox.Get()) {
        if (r->Size().x < kMinimumRangeWidth) ApplyNormalRange();
    }
}

// Each class walks at the speed in riflemenStats. At speed 2 and a frame of 0.02 s the step is
// 0.04, negative for a soldier moving left.
void Soldier::Walk(float dt) {
    isMoving = true;
    engine::Animator* a = anim.Get();
    if (!a) return;
    a->SetBool(anim::kShoot, false);
    a->SetBool(anim::kIsWalking, true);
    // While this parameter is set he already shows the walking state but keeps his place.
    if (!a->GetBool(anim::kPlayUpAnimation)) {
        const float step = riflemenStats.Speed() * dt;
        Owner().Translate({MovesLeft() ? -step : step, 0, 0});
    }
    // The single & is deliberate: && would stop at the first failed call and leave the remaining
    // postures switched on.
    const bool ok = a->SetBool(anim::kAttackLay, false) & a->SetBool(anim::kAttackCrouch, false) &
                    a->SetBool(anim::kAttackStand, false);
    if (!ok) engine::Log::Warning("A walking soldier's animation has no attack postures.");
}

// The offset is the middle of the box, so half the width puts its near edge at the soldier. A
// width of 6 gives an offset of 3 and covers 0 to 6 ahead of him.
void Soldier::SetRangeWidth(float width) {
    engine::BoxVolume* r = rangeBox.Get();
    if (!r) return;
    // The range child is mirrored with the soldier, so "ahead" is always +x locally.
    r->SetSize({width, kRangeBoxHeight});
    r->SetOffset({width / 2, 0});
}

// Each call may give another width, so a caller that needs the same number twice must keep it, as
// ApplyNormalRange() does. Riflemen, officers and grenadiers share the default.
float Soldier::WalkingRangeWidth() const {
    switch (soldierClass) {
        case SoldierClassEnum::Marksman:
            return marksmanStats.Range(World().random);
        case SoldierClassEnum::Machinegunner:
            return machinegunnerStats.Range(World().random);
        case SoldierClassEnum::Assault:
            return assaultStats.Range(World().random);
        default:
            return riflemenStats.Range(World().random);
    }
}

void Soldier::ApplyNormalRange() {
    if (soldierClass == SoldierClassEnum::Mortar) {
        // A mortar team keeps its range box and sets up its mortar box instead.
        if (engine::BoxVolume* m = mortarRangeBox.Get()) {
            m->SetSize({kMortarBoxSize, kMortarBoxSize});
            m->SetOffset({kMortarBoxSize / 2, 0});
        }
        return;
    }
    const float width = WalkingRangeWidth();
    SetRangeWidth(width);
    // A marksman walking in the open also watches half a unit behind him.
    if (soldierClass == SoldierClassEnum::Marksman) {
        // The box grows by 1 but its offset stays at width / 2, so half a unit is added at each
        // end: a width of 8 covers -0.5 to 8.5.
        if (engine::BoxVolume* r = rangeBox.Get()) r->SetSize({width + 1, kRangeBoxHeight});
    }
}

// The handle is made only when the star is a different one, so a star may call this repeatedly at
// little cost.
void Soldier::WakeOnOfficerChange(BoostStar& star) {
    if (restingStar.Get() != &star) restingStar = star.HandleAs<BoostStar>();
}

// Both overlap handlers go through here, so the resting star is woken for an officer who leaves as
// well as for one who comes. isBoosted itself follows in the next Update.
void Soldier::OfficersInRangeChange(int change) {
    officersInRange += change;
    if (BoostStar* star = restingStar.Get()) star->WakeUpdate();
}

// Leaves isAttacking as it is, so it serves both a soldier who starts to fight and one who dies.
void Soldier::StopMovement() {
    isMoving = false;
    SetAnimBool(anim::kIsWalking, false);
}

void Soldier::OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) {
    // Only the soldier's own body counts. An overlap reported for another volume must not make him
    // enter a trench or reach the edge.
    if (&self != box.Get()) return;
    // Trench re-arm: an entry is accepted only when more than 0.5 s have passed since the last one.
    if (bug_trenchTimer > bug_trenchTimerLimit) {
        bug_trenchTimer = 0;
        bug_canEntranch = true;
    }
    engine::GameObject& o = other.Owner();
    if (o.CompareTag(tags::kTrench)) EnterTrenchVolume(o);

    // He keeps walking for the drawn time, up to 0.8 s, so teams that reach the trigger together
    // need not set up at the same moment or spot.
    if (o.CompareTag(tags::kMortarTrigger) && soldierClass == SoldierClassEnum::Mortar &&
        doEverything) {
        StartSequence(DeployMortarAfter(World().random.Range(0.0f, 0.8f)));
    }
    // The boost area's owner is looked up through its parents to find the officer. The test must
    // stay the same as the one in OnOverlapEnd, or the count would no longer return to 0 and the
    // boost would stay on.
    if (o.CompareTag(tags::kOfficerBoostArea) && soldierClass != SoldierClassEnum::Officer) {
        Soldier* officer = o.GetComponentInParent<Soldier>();
        if (officer && officer->AIControlled == AIControlled) OfficersInRangeChange(1);
    }
    if (o.CompareTag(tags::kEndGame)) {
        const ObjectKind edge = KindOf(o);
        // Only the edge he walks towards counts, so a soldier who touches the edge behind him, for
        // example where he is made, does not end the battle.
        const bool reached = (MovesLeft() && edge == ObjectKind::LeftEdge) ||
                             (!MovesLeft() && edge == ObjectKind::RightEdge);
        if (reached) ReachEnemyEdge();
    }
}

engine::Sequence Soldier::DeployMortarAfter(float seconds) {
    co_await engine::Wait(seconds);
    StopMovement();
    SetAnimBool("MortarDeploy", true);
}

// GameOver gets true when the computer's unit broke through and false for the player's. Offline
// the world's clock is stopped as well; in a networked battle it runs on.
void Soldier::ReachEnemyEdge() {
    if (GameVariables* g = gv.Get()) g->GameOver(AIControlled);
    if (!isOnline) World().clock.SetSpeed(0);
    // The opponents stop with the battle.
    Tell(BattleEventKind::ReachedEdge);
}

void Soldier::OnOverlapEnd(engine::BoxVolume& self, engine::BoxVolume& other) {
    if (&self != box.Get()) return;
    engine::GameObject& o = other.Owner();
    // A tap is handled when the click volume leaves him, not when it first touches him.
    if (o.CompareTag(tags::kPlayerClick)) OnPlayerClickLeft(other);
    // Leaving the trench volume allows the next entry and gives back the trench posture. The test
    // on canEntranch keeps this to soldiers for whom entry was barred.
    if (o.CompareTag(tags::kTrench) && !canEntranch) {
        canEntranch = true;
        SetAnimBool("PlayTrenchDown", true);
    }
    if (o.CompareTag(tags::kOfficerBoostArea) && soldierClass != SoldierClassEnum::Officer) {
        Soldier* officer = o.GetComponentInParent<Soldier>();
        if (officer && officer->AIControlled == AIControlled) OfficersInRangeChange(-1);
    }
}

// The body volume goes first, so he can no longer be found by it when the listeners hear of the
// death. isDead is set before the event, so a listener that calls Kill() on him again gets false,
// and a second call here raises nothing. The trench is null if he was never in one.
void Soldier::deleteDetectionCollider() {
    if (engine::BoxVolume* b = box.Get()) GetScene().Destroy(*b);
    if (isDead) return;
    isDead = true;
    // The statistics, the opponent, the battle's counters, the record, the hubs and the trench he
    // was last in hear of it, in that order.
    Tell(BattleEventKind::Died, lastTrench.Get());
}

// The second half of a death, called by the animation or the dead button: Died marks the kill,
// Fallen marks this moment. It starts the fade and sets the removal.
void Soldier::IsDead() {
    StartSequence(FadeAfter(kFadeDelaySeconds));
    isMoving = false;
    if (soldierClass == SoldierClassEnum::Officer) {
        if (engine::BoxVolume* area = officerBoostArea.Get()) GetScene().Destroy(*area);
        // The star starts to fade at once, while the body waits for FadeAfter(). From then on both
        // timers fade it: 0.001 every 0.05 s and 0.001 every 0.1 s, together 0.03 a second.
        InvokeRepeating("FadeOutOfficerStar", 0, kOfficerStarFadePeriodSeconds,
                        [this] { FadeOutOfficerStar(); });
    }
    Tell(BattleEventKind::Fallen);
    // Only a client adds to the count here. The flag is cleared with the first count, so a
    // repeated call for the same soldier does not add another.
    if (isOnline && onlyCountOneDeathMultiplayer) {
        if (DeviceRoleOf(*this) == DeviceRole::Client) {
            onlyCountOneDeathMultiplayer = false;
            if (GameVariables* g = gv.Get()) g->soldiersDead += 1;
        }
    }
    GetScene().Destroy(Owner(), kRemovalDelaySeconds);
}

engine::Sequence Soldier::FadeAfter(float seconds) {
    co_await engine::Wait(seconds);
    InvokeRepeating("FadeOutWhenDead", 0, kFadePeriodSeconds, [this] { FadeOutWhenDead(); });
}

namespace {
// Takes the colour from the soldier's sprite but keeps the child's own alpha, so a
// half-transparent shadow does not jump to the body's opacity. Alpha stops at 0: 0.0005 less a
// step of 0.001 gives 0, not a negative value.
void FadeChild(engine::GameObject* object, engine::Color like, float step) {
    if (!object) return;
    if (auto* s = object->GetComponent<engine::SpriteRenderer>()) {
        const float alpha = s->color.a - step;
        s->color = {like.r, like.g, like.b, alpha < 0 ? 0 : alpha};
    }
}
}  // namespace

// One small step per timer call. The shadow loses 0.0004 while the body loses 0.001, so after ten
// calls they have lost 0.004 and 0.01. Without a sprite there is no colour to follow and nothing
// fades.
void Soldier::FadeOutWhenDead() {
    engine::SpriteRenderer* s = sprite.Get();
    if (!s) return;
    s->color.a = std::max(0.0f, s->color.a - 0.001f);
    FadeChild(shadow.Get(), s->color, 0.0004f);
    FadeChild(officerStar.Get(), s->color, 0.001f);
    FadeChild(boostStar.Get(), s->color, 0.001f);
}

void Soldier::FadeOutOfficerStar() {
    if (engine::SpriteRenderer* s = sprite.Get()) FadeChild(officerStar.Get(), s->color, 0.001f);
}

void Soldier::SetOnlineGrenadePosition(engine::Vec3 position) {
    // Networked battles pass the enemy's position on to the mirroring device.
    (void)position;
}

// Runs at the animation's release moment and throws at the point stored by AimGrenadeAt(). Without
// a grenade template nothing happens.
void Soldier::ThrowGrenade() {
    if (!grenade) return;
    constexpr float kReleaseHeight = 0.225f;
    constexpr float kThrowSpread = 0.4f;
    const engine::Vec3 from = Owner().Position();
    engine::GameObject& g =
        GetScene().Instantiate(grenade, {from.x, from.y + kReleaseHeight, from.z});
    // A stick grenade from a German-looking soldier, a Mills bomb from a British one.
    if (auto* picture = g.GetComponent<engine::SpriteRenderer>();
        picture && freePlaySide == FreePlaySide::British) {
        picture->picture = "Grenade/British";
    }
    auto* flight = g.GetComponent<GrenadeThrow>();
    if (!flight) return;
    // Networked battles throw to the point the host shares for this soldier, so both devices see
    // the same throw; that point comes with the networked soldier state.
    const engine::Vec3 e = enemyGrenadeThrowPosition;
    // The landing point is spread on each axis: an enemy at (5, 1) gives an x between 4.6 and 5.4
    // and a y between 0.6 and 1.4.
    const float x = World().random.Range(e.x - kThrowSpread, e.x + kThrowSpread);
    const float y = World().random.Range(e.y - kThrowSpread, e.y + kThrowSpread);
    // The landing point is drawn before this test, so a battle uses the same random numbers
    // whether or not it is recorded.
    if (BattleRecord::Listening()) {
        BattleRecord::Report("grenade",
                             {{"thrower", Owner().Name()},
                              {"from", {BattleRecord::Coord(from.x), BattleRecord::Coord(from.y)}},
                              {"to", {BattleRecord::Coord(x), BattleRecord::Coord(y)}}});
    }
    flight->Grenade(x, y);
}

// The two parts are independent: a soldier with only one of them still uses that one.
void Soldier::ActivateFire() {
    if (engine::GameObject* f = fire.Get()) f->SetActive(true);
    if (MortarFire* m = mortarFire.Get()) m->MortarFireNow();
}

void Soldier::PlayShootSound() {
    Audio* a = audios.Get();
    // Leaves before the switch, so a soldier without audio also takes no random number for his
    // shot.
    if (!a) return;
    switch (soldierClass) {
        case SoldierClassEnum::Riflemen:
        case SoldierClassEnum::Officer:
        case SoldierClassEnum::Grenadier:
            a->PlaySound(World().random.Range(0, 2) == 0 ? "rifleShot_1" : "rifleShot_3");
            break;
        case SoldierClassEnum::Marksman:
            a->PlaySound(World().random.Range(0, 2) == 0 ? "marksmanShot_1" : "marksmanShot_2");
            break;
        case SoldierClassEnum::Machinegunner:
            a->PlaySound("machinegunnerShot_" + std::to_string(World().random.Range(1, 4)));
            break;
        case SoldierClassEnum::Assault:
            a->PlaySound("assaultShot_" + std::to_string(World().random.Range(1, 4)));
            break;
        // Mortar teams make no sound here; their shot goes through ActivateFire().
        case SoldierClassEnum::Mortar:
            break;
    }
}

// The event's text names the parameter and its number gives the value: "PlayStand" with 1 sets it
// to true, with 0 to false. A missing animator gives the same warning as an unknown name.
void Soldier::SetVariableBool(const engine::AnimationEvent& event) {
    engine::Animator* a = anim.Get();
    if (!a || !a->SetBool(event.stringParameter, event.intParameter != 0)) {
        engine::Log::Warning("SetVariableBool: no bool parameter \"" + event.stringParameter +
                             "\".");
    }
}

void Soldier::SetisAttackingTrue() {
    isAttacking = true;
    isMoving = false;
}

// Sends him walking again, while isAttackingFalse() ends the fight without touching isMoving.
void Soldier::SetisAttackingFalse() {
    isAttacking = false;
    isMoving = true;
}

// Leaves him neither fighting nor moving. The stuck-fight check does not help him here, as it
// needs isAttacking, so something else must set isMoving before he walks on.
void Soldier::SetAnimationsFalse() {
    isInTrench = false;
    isAttacking = false;
    isMoving = false;
}

// Allows all four fighting postures again, so the animator can choose any of them for the next
// fight.
void Soldier::SetAttackAnimationAllowance() {
    for (const char* p : {"PlayStand", "PlayCrouchDown", "PlayLayDown", "PlayTrenchDown"}) {
        SetAnimBool(p, true);
    }
}

// The names are keys that must match the animation data letter for letter, including their odd
// capitals. Renaming a method is harmless, but changing a string here cuts off its event, and an
// unknown name is ignored without a warning.
void Soldier::OnAnimationEvent(const engine::AnimationEvent& e) {
    const std::string& f = e.function;
    if (f == "SetVariableBool")
        SetVariableBool(e);
    else if (f == "IsDead")
        IsDead();
    else if (f == "PlayShootSound")
        PlayShootSound();
    else if (f == "ThrowGrenade")
        ThrowGrenade();
    else if (f == "ActivateFire")
        ActivateFire();
    else if (f == "SetCanLeaveTrenchTrue")
        SetCanLeaveTrenchTrue();
    else if (f == "SetCanLeaveTrenchFalse")
        SetCanLeaveTrenchFalse();
    else if (f == "SetCanStandUpTrue")
        SetCanStandUpTrue();
    else if (f == "SetCanStandUpFalse")
        SetCanStandUpFalse();
    else if (f == "SetwaitForStandUptrue")
        SetwaitForStandUptrue();
    else if (f == "SetwaitForStandUpfalse")
        SetwaitForStandUpfalse();
    else if (f == "SetisAttackingTrue")
        SetisAttackingTrue();
    else if (f == "SetisAttackingFalse")
        SetisAttackingFalse();
    else if (f == "isAttackingFalse")
        isAttackingFalse();
    else if (f == "StartMovement")
        StartMovement();
    else if (f == "SetAttackAnimationAllowance")
        SetAttackAnimationAllowance();
    else if (f == "SetAnimationsFalse")
        SetAnimationsFalse();
}

// Gives 4 seconds about four times in five and 2 seconds otherwise. It only stores the value; the
// waiting is up to whoever reads StoredWait().
void Soldier::randomWait() {
    storedWait = World().random.Range(0, 100) < 80 ? 4.0f : 2.0f;
}

}  // namespace game
