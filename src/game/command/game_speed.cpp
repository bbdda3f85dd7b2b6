#include "game/command/game_speed.h"

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/battle/game_variables.h"
#include "game/command/battle_buttons.h"

namespace game {
namespace {

// The face wears the gold of a chosen option while the battle runs fast.
constexpr engine::Color kOnColour{1, 0.86f, 0.4f, 1};
constexpr engine::Color kOffColour{1, 1, 1, 1};

}  // namespace

void GameSpeed::Start() {
    ShowFactor();
}

void GameSpeed::Switch() {
    if (GameVariables::isGameOver.In(World())) return;
    factor = factor > kNormal ? kNormal : kFast;
    // The pause menu stops the clock and keeps its buttons shut, so the clock runs here.
    if (World().clock.Speed() > 0) World().clock.SetSpeed(factor);
    ShowFactor();
}

void GameSpeed::ShowFactor() {
    const bool fast = factor > kNormal;
    if (engine::UiImage* f = face.Get()) f->color = fast ? kOnColour : kOffColour;
    if (engine::UiText* t = label.Get()) t->color = fast ? kOnColour : kOffColour;
}

GameSpeed* FindGameSpeed(engine::Scene& scene) {
    engine::GameObject* o = FindObjectAnyState(scene, kSpeedButtonName);
    return o ? o->GetComponent<GameSpeed>() : nullptr;
}

}  // namespace game
