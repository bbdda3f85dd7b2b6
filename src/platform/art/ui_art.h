#pragma once

// Menu and battle interface pictures: button faces, the panel, icons.

#include "platform/art/image.h"
#include "platform/art/soldier_art.h"

namespace platform {

inline constexpr int kIconSize = 24;
inline constexpr int kButtonSize = 32;
inline constexpr int kPanelSize = 48;
// Panel and button faces keep their frame within this many pixels of each edge, so the
// renderer can stretch their middles (nine-slice).
inline constexpr int kPanelBorder = 5;
inline constexpr int kButtonBorder = 4;

enum class Ability : uint8_t { ArtilleryStrike, StrafingRun };

// A unit's button icon: the soldier of that class and nation, cropped to the icon.
Image PaintUnitIcon(Nation nation, UnitClass unitClass);
Image PaintTankIcon(Nation nation);
Image PaintAbilityIcon(Ability ability);
// The face of a button: lit (ready) or greyed (loading or unavailable).
Image PaintButtonFace(bool lit);
Image PaintPanel();
Image PaintPauseIcon();
// The strafing run's aiming: a line end and the arrow of the direction of flight (pointing up
// when unturned).
Image PaintAimMark();
Image PaintAimArrow();
// The tutorial's bobbing arrows.
enum class ArrowPoints { Down, Left, Right };
Image PaintTutorialArrow(ArrowPoints points);
// The padlock shown over a trench the player holds.
Image PaintLock(bool closed);

}  // namespace platform
