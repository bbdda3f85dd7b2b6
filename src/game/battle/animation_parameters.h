#pragma once
// The soldier animation's parameters that the battle gets or sets every frame, by id (see
// engine::ParameterId); the controllers still name them.
#include "engine/animator_machine.h"

namespace game::anim {

inline const engine::ParameterId kIsDead = engine::ParameterId::Of("IsDead");
inline const engine::ParameterId kIsInTrench = engine::ParameterId::Of("IsInTrench");
inline const engine::ParameterId kCanBeAttacked = engine::ParameterId::Of("CanBeAttacked");
inline const engine::ParameterId kCanAttack = engine::ParameterId::Of("CanAttack");
inline const engine::ParameterId kWalkSelector = engine::ParameterId::Of("WalkSelector");
inline const engine::ParameterId kShoot = engine::ParameterId::Of("Shoot");
inline const engine::ParameterId kIsWalking = engine::ParameterId::Of("IsWalking");
inline const engine::ParameterId kPlayUpAnimation = engine::ParameterId::Of("PlayUpAnimation");
inline const engine::ParameterId kAttackLay = engine::ParameterId::Of("AttackLay");
inline const engine::ParameterId kAttackCrouch = engine::ParameterId::Of("AttackCrouch");
inline const engine::ParameterId kAttackStand = engine::ParameterId::Of("AttackStand");

}  // namespace game::anim
