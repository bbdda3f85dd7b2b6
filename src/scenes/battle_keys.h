#pragma once
// Keys for the battle screen's buttons, for a player at a keyboard: 1 to 8 press the shown unit
// buttons in their order on screen, Q the artillery strike and E the strafing run. A and D (and
// the arrows) already scroll the camera, so the abilities sit just above them, under the fingers
// that scroll. Each button shows its key in a corner.
#include <string>
#include <string_view>

#include "engine/scene.h"

namespace game {

inline constexpr const char* kArtilleryKey = "Q";
inline constexpr const char* kStrafingRunKey = "E";

// The name of the shown button that key presses, or "" when it presses none.
std::string BattleButtonForKey(engine::Scene& scene, std::string_view key);
// The key of that button as the screen shows it now ("" when it has none, or is hidden).
std::string BattleKeyOf(engine::Scene& scene, std::string_view button);
// Writes each button's key into its label (after the startup chose which buttons show).
void LabelBattleKeys(engine::Scene& scene);

}  // namespace game
