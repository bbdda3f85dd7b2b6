#pragma once
// The tank: a slow armoured unit that drives towards the enemy's edge, stops to shell enemies that
// come into its range at random intervals, and drives on when none is left. Weapons take health
// off it instead of killing it at once; at zero it burns out and its wreck is removed later.
#include <utility>
#include <vector>

#include "engine/animator.h"
#include "engine/animator_controller.h"
#include "engine/box_volume.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/battle/battle_event_list.h"
#include "game/battle/battle_types.h"

namespace game {

class GameVariables;
class AI;
class Audio;
class SelectedButtons;
class TankEngineSound;

class Tank : public engine::Component {
  public:
    Tank() { RunOnGameTime(); }

    // Template settings; the tank template sets the real numbers (a bare tank stands still).
    float movementSpeed = 0;
    float attackWaitTime = 0;
    std::pair<float, float> randomAttackTimeRange{0, 0};
    std::pair<float, float> randomAttackSpreadX{0, 0};
    std::pair<float, float> randomAttackSpreadY{0, 0};
    engine::Template explosion;
    engine::ObjectHandle tank;  // the hit volume's object, named "Tank", tagged with the side
    engine::Handle<engine::BoxVolume> tankRange;
    engine::Handle<engine::BoxVolume> tankCollider;
    engine::Handle<engine::SpriteRenderer> spriteRenderer;
    engine::Handle<engine::SpriteRenderer> sprite;
    std::shared_ptr<const engine::AnimatorController> germanController;
    std::shared_ptr<const engine::AnimatorController> britishController;
    engine::Handle<TankEngineSound> tankEngineSound;
    engine::Handle<Audio> audio;
    bool invincible = false;
    bool deadButton = false;
    TankMovementDirectionEnum MovementDirection = TankMovementDirectionEnum::MoveToRight;

    engine::Color spriteColor{1, 1, 1, 1};
    float fadeInTime = 1.5f;
    float delayToFadeIn = 5;
    float fadeOutTime = 3;
    float delayToFadeOut = 5;

    // Set by whoever makes the tank, before its first frame; each of its fields has one writer,
    // the tank itself or one of these.
    void SetHealth(float value) { health = value; }
    // The computer's unit (its templates are not the player's already).
    void GiveToComputer() { AIControlled = true; }
    void GiveToPlayer() { AIControlled = false; }
    // The template's own: the player's tank is ordered by the player.
    void SetPlayerControlled(bool on) { playerControlled = on; }
    // The animation set it wears: FreePlaySide::None keeps the template's.
    void SetLook(FreePlaySide look) { side = look; }
    void SetInvincible(bool on) { invincible = on; }
    void JoinGroup(int id) { groupID = id; }

    float Health() const { return health; }
    FreePlaySide FreePlaySideProp() const { return side; }
    // The tag of the side it fights for, taken from its hull when it starts.
    const std::string& SideTag() const { return tag; }

    bool IsAIControlled() const { return AIControlled; }
    bool IsPlayerControlled() const { return playerControlled; }
    int PlayerAffiliation() const { return playerAffiliation; }
    bool IsOnline() const { return isOnline; }
    bool DoesEverything() const { return doEverything; }
    int GroupID() const { return groupID; }
    bool IsInvincible() const { return invincible; }
    bool IsMoving() const { return isMoving; }
    bool IsAttacking() const { return isAttacking; }
    // Knocked out.
    bool HasDied() const { return isDead; }
    TankMovementDirectionEnum TankMovementDirectionProp() const { return MovementDirection; }
    bool MovesLeft() const { return MovementDirection == TankMovementDirectionEnum::MoveToLeft; }
    GameVariables* Gv() const { return gv.Get(); }

    // Takes damage from any weapon; the tank dies when its health reaches zero. An invincible
    // tank takes none; later hits still count down but a wreck dies only once.
    void RemoveHealth(float amount);
    // Fires one shell at a random enemy in range (the firing animation's event).
    void Shoot();
    void SetIsMoving(bool value);
    bool CanMove() const { return isMoving && !isAttacking; }
    void SetNextRandomAttackTime();
    // The end zone in the direction of travel was reached (TankCollider).
    void ReachEnemyEdge();

    void Start() override;
    void Update() override;
    // The opponent's count changes with these.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) override;
    void OnOverlapEnd(engine::BoxVolume& self, engine::BoxVolume& other) override;
    void OnAnimationEvent(const engine::AnimationEvent& event) override;

  private:
    void ApplyLookingDirection();
    // Raises an event about this tank in the battle's list.
    void Tell(BattleEventKind kind);
    void Drive(float dt);
    void Attack(float dt);
    void Die();
    void SetAnimBool(std::string_view name, bool value);
    void SetAnimTrigger(std::string_view name);
    engine::Sequence StartAttackAfter(float seconds);
    engine::Sequence DriveOnAfter(float seconds);
    engine::Sequence WreckFade();

    float health = 10;

    // Who the tank belongs to.
    bool AIControlled = false;
    bool playerControlled = false;
    FreePlaySide side = FreePlaySide::None;
    int playerAffiliation = 0;
    bool isOnline = false;
    bool doEverything = true;
    int groupID = 0;

    // Run-time state.
    std::string tag;
    bool isMoving = false;
    bool isAttacking = false;
    bool isDead = false;
    std::vector<engine::Handle<engine::BoxVolume>> enemys;
    float nextAttackTime = 0;
    float timeSinceLastAttack = 0;
    bool runOnceSetMovementBoolAnim = false;

    engine::Handle<engine::Animator> anim;
    engine::Handle<GameVariables> gv;
    SelectedButtons* selectedButtons = nullptr;
    bool driveOnPending = false;
    bool wreckFading = false;
};

}  // namespace game
