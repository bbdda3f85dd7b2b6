/*
 * Turns a press on a button into an accepted or refused result and reports it. Both entry points,
 * by name and by button, go through Press, which checks for the end of the battle first, then lets
 * the button try, and looks for a reason only after it declines. The result is reported before it
 * is returned.
 */
#include "game/command/battle_buttons.h"

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/battle/battle_record.h"
#include "game/battle/game_variables.h"
#include "game/command/button_handler.h"
#include "game/command/game_speed.h"

namespace game {
namespace {

bool IsBattleAction(const engine::GameObject& o) {
    // rfind with position 0 matches only at the start of the name, so "CreateTankOn" counts and
    // "MyCreate" does not.
    return o.CompareTag(kCreateButtonTag) || o.CompareTag(kCreateButtonAbilityTag) ||
           o.Name().rfind("Create", 0) == 0 || o.Name() == kSpeedButtonName;
}

std::string WhyRefused(const engine::GameObject& o, const engine::UiButton& b) {
    // The order decides which reason wins when several apply: a hidden button that is also
    // recharging reports "hidden".
    if (!b.IsActiveAndEnabled()) return "hidden";
    engine::World& world = o.GetScene().World();
    if (!ButtonHandler::buttonsInteractable.In(world).empty() && world.clock.Speed() <= 0)
        return "paused";
    if (const auto* h = o.GetComponent<ButtonHandler>()) {
        if (h->stopLoading) return "held";
        if (h->isLoading) return "recharging";
    }
    return "disabled";
}

}  // namespace

void ReportPress(std::string_view name, const PressResult& r) {
    // Leaves before building the JSON when nobody is listening.
    if (!BattleRecord::Listening()) return;
    nlohmann::json e = {{"button", std::string(name)}, {"accepted", r.accepted}};
    if (!r.accepted) e["reason"] = r.reason;
    BattleRecord::Report("press", std::move(e));
}

engine::GameObject* FindObjectAnyState(engine::Scene& scene, std::string_view name) {
    for (engine::GameObject* candidate : scene.Objects()) {
        // Objects on their way out are skipped, so a replacement bearing the same name can be
        // found; among several matches the first in scene order wins.
        if (!candidate->IsBeingRemoved() && candidate->Name() == name) return candidate;
    }
    return nullptr;
}

namespace {

PressResult Press(engine::GameObject& o, engine::UiButton& b) {
    PressResult r;
    // The end of a battle holds in its own scene: the option pages' toggles bear the same names.
    if (GameVariables::isGameOver.In(o.GetScene().World()) && IsBattleAction(o) &&
        GameVariables::Find(o.GetScene())) {
        // Decided before b.Press(), so a battle action is not even attempted once the game is
        // over.
        r.reason = "gameOver";
    } else if (b.Press()) {
        r.accepted = true;
    } else {
        r.reason = WhyRefused(o, b);
    }
    return r;
}

}  // namespace

PressResult PressBattleButton(engine::Scene& scene, std::string_view name) {
    PressResult r;
    // Hidden buttons are found too, so a press on one is refused as hidden, not unknown.
    engine::GameObject* o = FindObjectAnyState(scene, name);
    engine::UiButton* b = o ? o->GetComponent<engine::UiButton>() : nullptr;
    if (b) {
        r = Press(*o, *b);
    } else {
        // Covers both a missing object and one that has no UiButton.
        r.reason = "unknown";
    }
    ReportPress(name, r);
    return r;
}

PressResult PressButton(engine::UiButton& button) {
    engine::GameObject& o = button.Owner();
    const PressResult r = Press(o, button);
    ReportPress(o.Name(), r);
    return r;
}

}  // namespace game
