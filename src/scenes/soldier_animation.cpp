/*
 * Describes a soldier's animation as a state machine and hands out the finished machine per class
 * and nation. Other code steers it through parameters such as IsWalking or Shoot; the states write
 * parameters back and raise named events at set times, so the lengths here also time the gameplay.
 * SoldierController is the cached way in: on the first request in a world it has
 * BuildSoldierController make the machine, then attaches the look. Walks, open-field fights and
 * trench stays lead back to Default; death does not.
 */
#include "scenes/soldier_animation.h"

#include <map>

#include "engine/world.h"

namespace game {
namespace {

using engine::Condition;
using engine::ControllerBuilder;

// True for every class but these two, so a class added later gets a reload state and the rifle's
// timing unless it is named here.
bool Reloads(SoldierClassEnum c) {
    return c != SoldierClassEnum::Machinegunner && c != SoldierClassEnum::Assault;
}

// A fire state, then a reload for single-shot rifles, then back to aiming.
void AddFireCycle(ControllerBuilder& b, SoldierClassEnum c, const std::string& posture,
                  const std::string& aimState) {
    const auto& t = kSoldierTimings;
    const bool burst = !Reloads(c);
    // With posture "Crouch" a rifleman runs CrouchAim, CrouchFire, CrouchReload, CrouchAim; a
    // machinegunner goes from CrouchFire straight back to CrouchAim. Shoot is cleared as the fire
    // state begins, so the next shot needs it set again.
    const std::string fire = posture + "Fire";
    const std::string reload = posture + "Reload";
    // Whoever has fired may end the fight once no enemy is left, in the open or in a trench.
    b.State(fire)
        .Length(burst ? t.burstFire : t.fire)
        .Event(0, "SetVariableBool", "Shoot", 0)
        .Event(0, "PlayShootSound")
        .Event(0, "SetCanStandUpTrue");
    // To adds to the state opened last, so the fire state's way out has to be given before the
    // reload state is opened below.
    if (burst) {
        b.To(aimState, {}, 1.0f);
        return;
    }
    b.To(reload, {}, 1.0f);
    const float reloadLength = c == SoldierClassEnum::Marksman ? t.marksmanReload : t.rifleReload;
    b.State(reload)
        .Length(reloadLength)
        .Write("IsReloading", 1)
        .Event(reloadLength, "SetVariableBool", "IsReloading", 0)
        .To(aimState, {}, 1.0f);
}

}  // namespace

// The class changes only the fire cycles: every soldier gets all the states, mortar and grenade
// ones included, and the parameters set from outside decide which are reached.
engine::AnimatorController BuildSoldierController(const std::string& name, SoldierClassEnum c) {
    const auto& t = kSoldierTimings;
    ControllerBuilder b(name);
    // Conditions, writes and SetVariableBool events name these parameters by text, so a rename has
    // to reach each mention, as well as the code that sets them.
    b.Bool("IsDead")
        .Bool("IsWalking")
        .Bool("CanBeAttacked", true)
        .Bool("CanAttack", true)
        .Bool("IsReloading")
        .Bool("PlayUpAnimation")
        .Bool("Shoot")
        .Int("WalkSelector")
        .Bool("AttackStand")
        .Bool("AttackCrouch")
        .Bool("AttackLay")
        .Bool("IsInTrench")
        .Bool("AttackTrenchInitial")
        .Bool("AttackTrench")
        .Bool("AttackTrench2")
        .Bool("PlayTrenchDown", true)
        .Bool("PlayStand", true)
        .Bool("PlayCrouchDown", true)
        .Bool("PlayLayDown", true)
        .Trigger("GrenadeThrow")
        .Bool("MortarDeploy")
        .Trigger("ShootMortar")
        .Bool("IsShootingMortar");
    b.Layer("Base Layer", "Default");
    // Death can cut in anywhere, so an event due at the end of a state, such as the one that gives
    // CanAttack back, may never be raised.
    b.AnyState("Death", {Condition::If("IsDead")});

    // Standing at ease: from here the soldier walks, fights, takes a trench or sets up a mortar.
    b.State("Default")
        .Loop()
        .Length(1.0f)
        .Write("CanBeAttacked", 1)
        .Write("CanAttack", 1)
        .Write("PlayUpAnimation", 0)
        .Event(0, "SetAttackAnimationAllowance")
        .To("TrenchEnter", {Condition::If("AttackTrenchInitial"), Condition::If("PlayTrenchDown")})
        .To("MortarDeploy", {Condition::If("MortarDeploy")})
        .To("StandAim", {Condition::If("AttackStand")})
        .To("CrouchDown", {Condition::If("AttackCrouch"), Condition::If("PlayCrouchDown")})
        .To("LayDown", {Condition::If("AttackLay"), Condition::If("PlayLayDown")})
        .To("Walk1", {Condition::If("IsWalking"), Condition::Equals("WalkSelector", 1)})
        .To("Walk2", {Condition::If("IsWalking"), Condition::Equals("WalkSelector", 2)})
        .To("WalkMortar", {Condition::If("IsWalking"), Condition::Equals("WalkSelector", 3)});

    // A walk leads only into a trench or back to Default, so a walking soldier can take up a fight
    // only after IsWalking is cleared. ClimbOut writes PlayTrenchDown to 0 and nothing in this
    // controller raises it again; until other code does, a soldier who has just climbed out does
    // not drop back into a trench.
    for (const char* walk : {"Walk1", "Walk2", "WalkMortar"}) {
        b.State(walk)
            .Loop()
            .Length(t.walkCycle)
            .To("TrenchEnter",
                {Condition::If("AttackTrenchInitial"), Condition::If("PlayTrenchDown")})
            .To("Default", {Condition::IfNot("IsWalking")});
    }

    // Open-field postures: get down, aim, fire, reload, stand up.
    b.State("StandAim")
        .Loop()
        .Length(t.aimLoop)
        .Event(0, "SetCanStandUpTrue")
        .To("GrenadeThrow", {Condition::If("GrenadeThrow")})
        .To("StandFire", {Condition::If("Shoot")})
        // A new fight may call for another posture: go straight to it.
        .To("CrouchDown", {Condition::If("AttackCrouch")})
        .To("LayDown", {Condition::If("AttackLay")})
        .To("StandUp", {Condition::IfNot("AttackStand")});
    AddFireCycle(b, c, "Stand", "StandAim");
    // Each of the three ways up ends its fight with SetisAttackingFalse at full length, not at the
    // start, so the soldier still counts as attacking while he rises.
    b.State("StandUp")
        .Length(t.standUpFromStand)
        .Event(t.standUpFromStand, "SetisAttackingFalse")
        .To("Default", {}, 1.0f);

    // Getting down can't be broken off by a new order: CanAttack stays 0 and standing up is barred
    // until he is down, when the end event and CrouchAim lift the two in turn.
    b.State("CrouchDown")
        .Length(t.getDownCrouch)
        .Write("CanAttack", 0)
        .Event(0, "SetCanStandUpFalse")
        .Event(t.getDownCrouch, "SetVariableBool", "CanAttack", 1)
        .To("CrouchAim", {}, 1.0f);
    // A change of posture skips CrouchUp, so SetisAttackingFalse is not raised and the same fight
    // goes on. CrouchUp is for the end of the fight.
    b.State("CrouchAim")
        .Loop()
        .Length(t.aimLoop)
        .Event(0, "SetCanStandUpTrue")
        .To("CrouchFire", {Condition::If("Shoot")})
        .To("StandAim", {Condition::If("AttackStand")})
        .To("LayDown", {Condition::If("AttackLay")})
        .To("CrouchUp", {Condition::IfNot("AttackCrouch")});
    AddFireCycle(b, c, "Crouch", "CrouchAim");
    b.State("CrouchUp")
        .Length(t.standUpFromCrouch)
        .Write("PlayUpAnimation", 1)
        .Event(t.standUpFromCrouch, "SetVariableBool", "PlayUpAnimation", 0)
        .Event(t.standUpFromCrouch, "SetisAttackingFalse")
        .To("Default", {}, 1.0f);

    b.State("LayDown")
        .Length(t.getDownLay)
        .Write("CanAttack", 0)
        .Event(0, "SetCanStandUpFalse")
        .Event(t.getDownLay, "SetVariableBool", "CanAttack", 1)
        .To("LayAim", {}, 1.0f);
    // Rising to a crouch goes straight to CrouchAim, since CrouchDown would play the move down
    // from standing and block attacks again.
    b.State("LayAim")
        .Loop()
        .Length(t.aimLoop)
        .Event(0, "SetCanStandUpTrue")
        .To("LayFire", {Condition::If("Shoot")})
        .To("CrouchAim", {Condition::If("AttackCrouch")})
        .To("StandAim", {Condition::If("AttackStand")})
        .To("LayUp", {Condition::IfNot("AttackLay")});
    AddFireCycle(b, c, "Lay", "LayAim");
    b.State("LayUp")
        .Length(t.standUpFromLay)
        .Write("PlayUpAnimation", 1)
        .Event(t.standUpFromLay, "SetVariableBool", "PlayUpAnimation", 0)
        .Event(t.standUpFromLay, "SetisAttackingFalse")
        .To("Default", {}, 1.0f);

    // Trenches: jump in, hold a standing or crouched position, fire from cover, climb out.
    b.State("TrenchEnter")
        .Length(t.trenchEnter)
        .Write("CanAttack", 0)
        .Event(0, "SetCanLeaveTrenchFalse")
        .Event(t.trenchEnter, "SetVariableBool", "CanAttack", 1)
        .To("TrenchStand", {Condition::If("AttackTrench")}, 1.0f)
        .To("TrenchCrouch", {Condition::If("AttackTrench2")}, 1.0f)
        .To("ClimbOut", {Condition::IfNot("AttackTrenchInitial")}, 1.0f);
    b.State("TrenchStand")
        .Loop()
        .Length(t.aimLoop)
        .Write("CanBeAttacked", 1)
        .Event(0, "SetCanLeaveTrenchTrue")
        .To("ClimbOut", {Condition::IfNot("AttackTrench")})
        .To("TrenchStandFire", {Condition::If("Shoot")});
    // The holding state is its own aim state here, giving TrenchStandFire and TrenchStandReload.
    // Neither has an exit to ClimbOut, so an order to leave given during a shot waits until the
    // cycle is back in TrenchStand.
    AddFireCycle(b, c, "TrenchStand", "TrenchStand");
    // This position has a fire state of its own instead of AddFireCycle: one length for all
    // classes and no reload state, so IsReloading is not touched.
    b.State("TrenchCrouch")
        .Loop()
        .Length(t.aimLoop)
        .Write("CanBeAttacked", 1)
        .Event(0, "SetCanLeaveTrenchTrue")
        .To("TrenchCrouchUp", {Condition::IfNot("AttackTrench2")})
        .To("TrenchCrouchFire", {Condition::If("Shoot")});
    // Ordered out of a crouched position, the soldier first straightens up behind the parapet;
    // only then does it climb out (waitForStandUp holds it until here).
    b.State("TrenchCrouchUp")
        .Length(t.standUpFromCrouch)
        .Write("CanBeAttacked", 1)
        .Event(0, "SetCanLeaveTrenchFalse")
        .Event(t.standUpFromCrouch, "SetwaitForStandUpfalse")
        .To("ClimbOut", {}, 1.0f);
    // Rise over the parapet, fire, duck back down.
    b.State("TrenchCrouchFire")
        .Length(t.trenchFireCrouched)
        .Event(0, "SetCanLeaveTrenchFalse")
        .Event(0, "SetCanStandUpTrue")
        .Event(0.4f, "SetVariableBool", "Shoot", 0)
        .Event(0.4f, "PlayShootSound")
        .Event(t.trenchFireCrouched, "SetwaitForStandUpfalse")
        .Event(t.trenchFireCrouched, "SetCanLeaveTrenchTrue")
        .To("TrenchCrouch", {}, 1.0f);
    // Going over the top the soldier is a target like any other; he sets off only once he is
    // out, and a fight fought from the trench ends there (a new one starts in the open).
    b.State("ClimbOut")
        .Length(t.climbOut)
        .Write("PlayTrenchDown", 0)
        .Write("PlayUpAnimation", 1)
        .Event(0, "SetCanLeaveTrenchFalse")
        .Event(t.climbOut, "SetVariableBool", "IsInTrench", 0)
        .Event(t.climbOut, "SetVariableBool", "PlayUpAnimation", 0)
        .Event(t.climbOut, "SetwaitForStandUpfalse")
        .Event(t.climbOut, "SetisAttackingFalse")
        .To("Default", {}, 1.0f);

    // Mortar teams set up and fire; grenadiers throw.
    b.State("MortarDeploy").Length(t.mortarDeploy).To("MortarIdle", {}, 1.0f);
    // Once deployed, a team leaves this state only to fire or to die; no transition leads back to
    // Default.
    b.State("MortarIdle").Loop().Length(t.aimLoop).To("MortarFire", {Condition::If("ShootMortar")});
    b.State("MortarFire")
        .Length(t.mortarFire)
        .Write("IsShootingMortar", 1)
        .Event(t.mortarFireEvent, "ActivateFire")
        .Event(t.mortarFire, "SetVariableBool", "IsShootingMortar", 0)
        .To("MortarIdle", {}, 1.0f);
    // Reached only from StandAim, and it returns there. CanAttack is held at 0 for the whole
    // throw, while the grenade itself leaves at the release event partway through.
    b.State("GrenadeThrow")
        .Length(t.grenadeThrow)
        .Write("CanAttack", 0)
        .Event(t.grenadeReleaseEvent, "ThrowGrenade")
        .Event(t.grenadeThrow, "SetVariableBool", "CanAttack", 1)
        .To("StandAim", {}, 1.0f);

    // The last state, with no way out. The event raised when the fall ends shares its name with
    // the IsDead parameter that started it, but is a separate thing.
    b.State("Death")
        .Length(t.death)
        .Write("CanBeAttacked", 0)
        .Write("CanAttack", 0)
        .Event(t.death, "IsDead");
    return b.Build();
}

std::shared_ptr<const engine::AnimatorController> SoldierController(SoldierClassEnum c,
                                                                    FreePlaySide look) {
    // Built once per class and look in each battle: every animator copies its controller's
    // pointer each frame, and a controller shared by battles on several threads would have that
    // count bounce between the cores.
    struct CacheTag;
    auto& cache =
        engine::World::Current()
            .Local<CacheTag, std::map<std::pair<int, int>,
                                      std::shared_ptr<const engine::AnimatorController>>>();
    // Both parts are needed: the two nations differ in name and look even for the same class.
    const auto key = std::make_pair(static_cast<int>(c), static_cast<int>(look));
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    const std::string nation = look == FreePlaySide::British ? "British" : "German";
    engine::AnimatorController built =
        BuildSoldierController(nation + " " + std::string(SoldierClassName(c)), c);
    // Set before the move below, because the shared controller is const and can't be changed once
    // it is handed out.
    built.look = SoldierLook(c, look);
    auto controller = std::make_shared<const engine::AnimatorController>(std::move(built));
    cache.emplace(key, controller);
    return controller;
}

LookNation NationLook(FreePlaySide look) {
    return look == FreePlaySide::British ? LookNation::British : LookNation::German;
}

engine::Look SoldierLook(SoldierClassEnum c, FreePlaySide look) {
    // A value that matches no case keeps the rifleman's look.
    LookClass unitClass = LookClass::Riflemen;
    switch (c) {
        case SoldierClassEnum::Riflemen:
            unitClass = LookClass::Riflemen;
            break;
        case SoldierClassEnum::Marksman:
            unitClass = LookClass::Marksman;
            break;
        case SoldierClassEnum::Machinegunner:
            unitClass = LookClass::Machinegunner;
            break;
        case SoldierClassEnum::Mortar:
            unitClass = LookClass::Mortar;
            break;
        case SoldierClassEnum::Officer:
            unitClass = LookClass::Officer;
            break;
        case SoldierClassEnum::Grenadier:
            unitClass = LookClass::Grenadier;
            break;
        case SoldierClassEnum::Assault:
            unitClass = LookClass::Assault;
            break;
    }
    return MakeLook(LookKind::Soldier, NationLook(look), unitClass);
}

}  // namespace game
