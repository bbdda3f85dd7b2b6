#pragma once
// The computer opponent's controller on the object tagged "Game". It is removed when the battle
// ends, so the opponent stops acting.
#include "engine/component.h"

namespace game {

class AI : public engine::Component {};

}  // namespace game
