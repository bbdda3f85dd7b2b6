#pragma once
// The selection record of the freeplay and campaign menus: every choice is an option-button name
// that readers test for a keyword. It lives on the object named and tagged "ButtonSelection" and
// survives scene changes; a second copy that arrives with a new scene removes itself.
#include <string>
#include <vector>

#include "engine/component.h"

namespace game {

class SelectedButtons : public engine::Component {
  public:
    // A fresh record holds the defaults from its creation, so whatever a builder or an option page
    // writes before the first frame stands.
    std::vector<std::string> activeNormalButtons;   // kept sorted
    std::vector<std::string> activeSpecialButtons;  // kept sorted
    std::string selectedFlag = "GermanFlagOff";
    std::string selectedWeather = "WeatherSunnyOff";
    std::string selectedSize = "SizeSmallOff";
    std::string selectedDirection = "AttackDirectionLeftOff";
    std::string selectedDifficulty = "DifficultyEasyOff";

    void AddActiveFlag(std::string name) { selectedFlag = std::move(name); }
    void AddSelectedWeather(std::string name) { selectedWeather = std::move(name); }
    void AddSelectedSize(std::string name) { selectedSize = std::move(name); }
    void AddSelectedDirection(std::string name) { selectedDirection = std::move(name); }
    void AddSelectedDifficulty(std::string name) { selectedDifficulty = std::move(name); }
    void AddNormalButton(std::string name);
    void AddSpecialButton(std::string name);

    void Start() override;
};

// The record of a scene: the object named or tagged "ButtonSelection", or nullptr.
SelectedButtons* FindSelectedButtons(engine::Scene& scene);

}  // namespace game
