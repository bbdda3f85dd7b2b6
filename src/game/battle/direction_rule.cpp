#include "game/battle/direction_rule.h"

#include "game/battle/battle_types.h"
#include "game/setup/selected_buttons.h"

namespace game {

bool DecideMovesLeft(engine::Scene& scene, bool aiControlled, bool templateMovesLeft) {
    engine::GameObject* selection = scene.FindWithTag(tags::kButtonSelection);
    SelectedButtons* buttons = selection ? selection->GetComponent<SelectedButtons>() : nullptr;
    if (!buttons) return templateMovesLeft;
    const std::string& d = buttons->selectedDirection;
    // The player attacks away from the chosen side; the computer the other way.
    if (aiControlled) return d.find("Left") != std::string::npos;
    return d.find("Right") != std::string::npos;
}

}  // namespace game
