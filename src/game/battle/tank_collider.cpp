/*
 * Ends the battle when a living tank touches the end zone it is driving towards.
 */
#include "game/battle/tank_collider.h"

#include <string>

#include "engine/box_volume.h"
#include "engine/game_object.h"
#include "game/battle/battle_types.h"
#include "game/battle/object_kind.h"
#include "game/battle/tank.h"

namespace game {

void TankCollider::OnOverlapBegin(engine::BoxVolume& /*self*/, engine::BoxVolume& other) {
    engine::GameObject& o = other.Owner();
    if (!o.CompareTag(tags::kEndGame)) return;
    Tank* t = Owner().GetComponentInParent<Tank>();
    if (!t || t->HasDied()) return;
    const ObjectKind edge = KindOf(o);
    // The zone behind the tank is ignored: one moving left that touches RightEdge, perhaps where
    // it set out, changes nothing.
    const bool reached = (t->MovesLeft() && edge == ObjectKind::LeftEdge) ||
                         (!t->MovesLeft() && edge == ObjectKind::RightEdge);
    if (reached) t->ReachEnemyEdge();
}

}  // namespace game
