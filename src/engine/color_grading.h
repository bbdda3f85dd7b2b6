#pragma once
// Full-screen colour grading of the battle picture: a colour filter multiplying each channel and
// a saturation from -100 (black and white) through 0 (as drawn) to 100 (twice as vivid). The
// platform applies it to the world after drawing it, under the screen's controls.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class ColorGrading : public Component {
  public:
    Color colorFilter{1, 1, 1, 1};
    float saturation = 0;

    bool IsNeutral() const {
        return colorFilter.r == 1 && colorFilter.g == 1 && colorFilter.b == 1 && saturation == 0;
    }
};

// Grades one RGBA8888 pixel (0xRRGGBBAA); alpha is kept.
uint32_t GradePixel(uint32_t rgba, const ColorGrading& grading);

}  // namespace engine
