#pragma once
// The little things a burst throws out: dirt clods that fly and drop back to the ground, smoke that
// rises, spreads and thins, flames that flicker out. Purely for the eye: the particles draw their
// randomness from their own noise, never from the battle's generator, so watching a battle never
// changes it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/particle_emitter.h"
#include "platform/art/art_library.h"

namespace platform {

struct Particle {
    engine::Vec2 position;
    engine::Vec2 velocity;
    float age = 0;
    float lifetime = 1;
    float gravity = 0;
    float spin = 0;       // degrees per second
    float angle = 0;      // degrees
    float growth = 0;     // size gained per second of life (smoke spreads)
    float size = 1;       // scale of the picture
    bool rests = false;   // stops on the ground instead of falling through it
    engine::Color color;  // the emitter's tint; alpha fades out over the last part of life
    int order = 12;
    std::string picture;  // the art key; loops ("Fire") are resolved when drawn
    const Image* image = nullptr;

    // 1 while young, down to 0 at the end of its life.
    float Opacity() const;
};

class ParticleSystem {
  public:
    explicit ParticleSystem(const ArtLibrary& art, uint64_t seed = 0x5eed);

    // Throws out the burst of an emitter the first time it is seen; later calls do nothing.
    void Notice(engine::ParticleEmitter& emitter, engine::Vec2 at);
    // Moves every particle on by dt seconds and drops the ones that have lived out; `ground` is
    // the height clods come to rest on.
    void Advance(float dt, float ground);
    void Clear();

    const std::vector<Particle>& Particles() const { return particles; }

  private:
    float Noise();  // 0..1
    float NoiseRange(float a, float b) { return a + (b - a) * Noise(); }
    const Image* PictureFor(const std::string& picture);

    const ArtLibrary& art;
    uint64_t state;
    std::vector<Particle> particles;
    // The emitters that have already burst, so a burst happens once per emitter.
    std::map<const engine::ParticleEmitter*, engine::Handle<engine::ParticleEmitter>> seen;
    int sinceSweep = 0;
};

}  // namespace platform
