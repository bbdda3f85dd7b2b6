/*
 * Checks GradePixel on packed 32-bit pixels, with red in the top byte and alpha in the lowest.
 * Each case changes one setting of a fresh ColorGrading, so a wrong result points at that setting.
 */
#include "engine/color_grading.h"

#include <gtest/gtest.h>

namespace {

using engine::ColorGrading;
using engine::GradePixel;

TEST(ColorGradingTest, FilterAndSaturationChangeThePixelAsTheLooksNeedIt) {
    ColorGrading neutral;
    EXPECT_TRUE(neutral.IsNeutral());
    const uint32_t khaki = 0xA08C5A80;  // a khaki pixel, half transparent
    EXPECT_EQ(GradePixel(khaki, neutral), khaki);

    ColorGrading blackAndWhite;
    blackAndWhite.saturation = -100;
    const uint32_t grey = GradePixel(khaki, blackAndWhite);
    EXPECT_EQ(grey >> 24, (grey >> 16) & 0xFF);
    EXPECT_EQ(grey >> 24, (grey >> 8) & 0xFF);
    EXPECT_EQ(grey & 0xFF, 0x80u) << "alpha is kept";

    ColorGrading darker;
    darker.colorFilter = {0.5f, 0.5f, 0.5f, 1};
    // Half of each channel: 0xC8 gives 0x64, 0x64 gives 0x32 and 0x1E gives 0x0F.
    EXPECT_EQ(GradePixel(0xC8641E00, darker), 0x64320F00u);

    ColorGrading vivid;
    vivid.saturation = 100;
    const uint32_t v = GradePixel(khaki, vivid);
    // Red sits above the pixel's luminance and blue below: both move further away.
    EXPECT_GT(v >> 24, khaki >> 24);
    EXPECT_LT((v >> 8) & 0xFF, (khaki >> 8) & 0xFF);
}

}  // namespace
