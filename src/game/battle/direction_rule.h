#pragma once
// Which way a unit walks, from the selection record's attack direction; and the networked side of
// a unit from where it was created.
#include <string_view>

#include "engine/scene.h"

namespace game {

// True when the unit walks left. Without a selection record the template's direction stays.
bool DecideMovesLeft(engine::Scene& scene, bool aiControlled, bool templateMovesLeft);

}  // namespace game
