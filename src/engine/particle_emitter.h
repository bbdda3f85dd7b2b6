#pragma once
// A particle emitter is data for the renderer: when its object appears it throws out a burst of
// small sprites that fly, fade and vanish. The logic only sets it up; the burst count is what the
// visual options scale.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// How a burst's particles behave, set by the template that makes the emitter (never read from the
// picture's name): clods fall and lie on the ground, smoke billows and drifts, flames flicker.
enum class ParticleKind : uint8_t { Plain, Dirt, Smoke, Fire };

class ParticleEmitter : public Component {
  public:
    ParticleEmitter() = default;
    ParticleEmitter(std::string picture, int burstCount, Color color, float lifetime, float speed)
        : picture(std::move(picture)),
          burstCount(burstCount),
          color(color),
          lifetime(lifetime),
          speed(speed) {}

    std::string picture;        // key of the particle's picture in the art library
    int burstCount = 10;        // particles thrown out when the object appears
    Color color;                // tint of every particle
    float lifetime = 1;         // seconds each particle lives, fading out towards the end
    float speed = 1;            // world units per second at which particles leave the centre
    float spreadDegrees = 180;  // the fan the particles leave in, centred on straight up
    float gravity = 0;          // world units per second squared pulling particles down
    int order = 12;             // drawing order of the particles
    ParticleKind kind = ParticleKind::Plain;
};

}  // namespace engine

namespace engine {

// Rain over the view while its object is shown: the renderer draws the falling drops and their
// splashes from the frame's time alone, so rain never touches the battle's random draws.
class RainEmitter : public Component {
  public:
    int drops = 160;       // drops on the screen at once
    float fallSpeed = 16;  // world units per second
    float slant = 0.18f;   // sideways drift per unit of fall (the wind)
    Color color{0.75f, 0.8f, 0.9f, 0.55f};
};

}  // namespace engine
