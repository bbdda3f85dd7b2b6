#pragma once
// The selection record of the freeplay and campaign menus: every choice is an option-button name
// that readers test for a keyword. It survives scene changes.
#include <string>
#include <vector>

#include "engine/component.h"

namespace game {

class SelectedButtons : public engine::Component {
  public:
    std::string selectedDirection = "AttackDirectionLeftOff";
    std::string selectedFlag;
    std::string selectedWeather;
    std::string selectedSize;
    std::string selectedDifficulty;
    std::vector<std::string> activeNormalButtons;
    std::vector<std::string> activeSpecialButtons;
};

}  // namespace game
