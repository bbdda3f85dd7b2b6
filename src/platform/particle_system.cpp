#include "platform/particle_system.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float kPi = 3.14159265f;
// Far more than a screenful of bursts: beyond this the oldest particles go first.
constexpr size_t kMaxParticles = 6000;

}  // namespace

float Particle::Opacity() const {
    const float t = lifetime > 0 ? age / lifetime : 1;
    float a = t < 0.6f ? 1.0f : std::max(0.0f, 1 - (t - 0.6f) / 0.4f);
    // Smoke thickens out of nothing instead of popping in.
    if (growth > 0) a *= std::min(1.0f, t * 8);
    return a;
}

ParticleSystem::ParticleSystem(const ArtLibrary& art, uint64_t seed) : art(art), state(seed) {}

float ParticleSystem::Noise() {
    // splitmix64: cheap, well spread and the same on every machine.
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

const Image* ParticleSystem::PictureFor(const std::string& picture) {
    if (const Image* image = art.Find(picture)) return image;
    // A family of numbered pictures ("DirtClod/0".."DirtClod/2"): one of them at random.
    int count = 0;
    while (count < 8 && art.Find(picture + "/" + std::to_string(count))) ++count;
    if (count == 0) return nullptr;
    const int pick = std::min(count - 1, static_cast<int>(Noise() * count));
    return art.Find(picture + "/" + std::to_string(pick));
}

void ParticleSystem::Notice(engine::ParticleEmitter& emitter, engine::Vec2 at) {
    auto it = seen.find(&emitter);
    if (it != seen.end()) {
        if (it->second) return;
        // The old emitter is gone and a new one took its place in memory.
        seen.erase(it);
    }
    seen.emplace(&emitter, emitter.HandleAs<engine::ParticleEmitter>());

    const bool fire = emitter.kind == engine::ParticleKind::Fire;
    const bool smoke = emitter.kind == engine::ParticleKind::Smoke;
    const bool dirt = emitter.kind == engine::ParticleKind::Dirt;
    const float fan = emitter.spreadDegrees * kPi / 180.0f;
    for (int i = 0; i < emitter.burstCount; ++i) {
        Particle p;
        p.picture = emitter.picture;
        p.image = fire ? nullptr : PictureFor(emitter.picture);
        if (!fire && !p.image) return;
        const float heading = kPi / 2 + NoiseRange(-fan / 2, fan / 2);
        float speed = emitter.speed * NoiseRange(0.45f, 1.15f);
        p.position = at + engine::Vec2{NoiseRange(-0.15f, 0.15f), NoiseRange(-0.05f, 0.15f)};
        p.lifetime = emitter.lifetime * NoiseRange(0.7f, 1.3f);
        p.gravity = emitter.gravity;
        p.color = emitter.color;
        p.order = emitter.order;
        if (dirt) {
            p.rests = true;
            p.spin = NoiseRange(-540, 540);
            p.size = NoiseRange(0.7f, 1.3f);
        } else if (smoke) {
            // Smoke billows out low and wide, then drifts up with the wind.
            speed *= 0.6f;
            p.position.x += NoiseRange(-0.35f, 0.35f);
            p.position.y += NoiseRange(0.0f, 0.5f);
            p.growth = NoiseRange(0.5f, 1.0f);
            p.size = NoiseRange(0.8f, 1.4f);
            p.spin = NoiseRange(-40, 40);
            const float grey = NoiseRange(-0.12f, 0.08f);
            p.color.r += grey;
            p.color.g += grey;
            p.color.b += grey;
        } else if (fire) {
            p.growth = -0.8f;
            p.size = NoiseRange(0.8f, 1.4f);
        }
        p.angle = NoiseRange(0, 360);
        p.velocity = {std::cos(heading) * speed, std::sin(heading) * speed};
        particles.push_back(std::move(p));
    }
    if (particles.size() > kMaxParticles) {
        particles.erase(particles.begin(),
                        particles.begin() + static_cast<long>(particles.size() - kMaxParticles));
    }
}

void ParticleSystem::Advance(float dt, float ground) {
    if (dt > 0) {
        for (Particle& p : particles) {
            p.age += dt;
            p.size = std::max(0.2f, p.size + p.growth * dt);
            if (p.rests && p.position.y <= ground && p.velocity.y <= 0) {
                // A clod lands and stays put until it fades.
                p.position.y = ground;
                p.velocity = {};
                p.spin = 0;
                continue;
            }
            p.velocity.y -= p.gravity * dt;
            // Air slows everything a little; smoke most of all.
            const float drag = p.growth > 0 ? 1.2f : 0.3f;
            p.velocity = p.velocity * std::max(0.0f, 1 - drag * dt);
            if (p.growth > 0) p.velocity.x += 0.25f * dt;  // a light breeze to the east
            p.position = p.position + p.velocity * dt;
            p.angle += p.spin * dt;
            if (p.rests && p.position.y < ground && p.velocity.y < 0) {
                // Landed this step: on the ground, not in it.
                p.position.y = ground;
                p.velocity = {};
                p.spin = 0;
            }
        }
        particles.erase(std::remove_if(particles.begin(), particles.end(),
                                       [](const Particle& p) { return p.age >= p.lifetime; }),
                        particles.end());
    }
    // Now and then forget the emitters that are gone.
    if (++sinceSweep >= 120) {
        sinceSweep = 0;
        for (auto it = seen.begin(); it != seen.end();) {
            it = it->second ? std::next(it) : seen.erase(it);
        }
    }
}

void ParticleSystem::Clear() {
    particles.clear();
    seen.clear();
}

}  // namespace platform
