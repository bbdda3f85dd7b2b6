#pragma once

// Pictures of the menus: the two nations' flags and the campaign's two maps with one front-line
// picture per level.

#include "platform/art/image.h"

namespace platform {

inline constexpr int kMapWidth = 192;
inline constexpr int kMapHeight = 108;
// Sectors of the front on the first and the second map.
inline constexpr int kFirstMapSectors = 18;
inline constexpr int kSecondMapSectors = 8;

enum class FlagNation { German, British };
Image PaintFlag(FlagNation nation);
// The map of the first (levels 1 to 18) or the second part (19 to 26).
Image PaintCampaignMap(bool secondPart);
// The borders and arrows over a map: sectors before `sector` taken, `sector` (from 1) under
// attack; a sector past the last one shows the whole map taken.
Image PaintMapBorders(int sectors, int sector);

// The house card's poster: old paper with rays from its middle, a red double frame and pins.
inline constexpr int kPosterWidth = 180;
inline constexpr int kPosterHeight = 128;
Image PaintAdvertPoster();

}  // namespace platform
