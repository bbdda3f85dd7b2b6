/*
 * Works out which key belongs to which battle button from the slots that are active at the moment
 * of the call. Nothing is stored, so keys shift when the shown buttons change, and LabelBattleKeys
 * must run again to refresh the labels.
 */
#include "scenes/battle_keys.h"

#include "engine/game_object.h"
#include "engine/ui.h"
#include "game/command/battle_buttons.h"
#include "scenes/battle_screen.h"

namespace game {
namespace {

// The number keys run out at 8: there are eight unit buttons.
constexpr int kNumberKeys = 8;

bool Shown(engine::Scene& scene, const std::string& button) {
    engine::GameObject* slot = FindObjectAnyState(scene, button + "Slot");
    return slot && slot->ActiveSelf();
}

}  // namespace

std::string BattleKeyOf(engine::Scene& scene, std::string_view button) {
    int number = 0;
    for (const BattleButtonValues& v : BattleButtons()) {
        const std::string name = v.name;
        // Hidden buttons are skipped before counting, so with the second unit button hidden the
        // third one gets key 2. Ability buttons do not use up a number either.
        if (!Shown(scene, name)) continue;
        std::string key;
        if (name == "AbilityArtilleryOn") {
            key = kArtilleryKey;
        } else if (name == "AbilityPlaneOn") {
            key = kStrafingRunKey;
        } else if (++number <= kNumberKeys) {
            // The unit buttons are laid out from the left edge in this order.
            key = std::to_string(number);
        }
        if (name == button) return key;
    }
    return "";
}

std::string BattleButtonForKey(engine::Scene& scene, std::string_view key) {
    // A hidden button, or a ninth unit button, has the key "", so without this check an empty key
    // would match one of them.
    if (key.empty()) return "";
    for (const BattleButtonValues& v : BattleButtons()) {
        if (BattleKeyOf(scene, v.name) == key) return v.name;
    }
    return "";
}

void LabelBattleKeys(engine::Scene& scene) {
    for (const BattleButtonValues& v : BattleButtons()) {
        engine::GameObject* button = FindObjectAnyState(scene, v.name);
        if (!button) continue;
        for (engine::GameObject* child : button->Children()) {
            if (child->Name() != "Key") continue;
            if (auto* text = child->GetComponent<engine::UiText>())
                text->text = BattleKeyOf(scene, v.name);
        }
    }
}

}  // namespace game
