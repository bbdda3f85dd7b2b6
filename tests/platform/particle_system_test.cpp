// The renderer's particles: a burst once per emitter, clods that come down onto the ground and
// stay there until they fade, and none of it drawing on the battle's generator.
#include "platform/particle_system.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/runtime.h"

namespace {

class ParticleSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        runtime.RegisterScene("P", [this](engine::Scene& scene) {
            engine::GameObject& o = scene.CreateObject("Dirt");
            dirt = &o.AddComponent<engine::ParticleEmitter>(
                "DirtClod", 24, engine::Color{0.45f, 0.33f, 0.2f, 1}, 0.9f, 4.0f);
            dirt->gravity = 9;
            dirt->kind = engine::ParticleKind::Dirt;
        });
        runtime.LoadScene("P");
    }
    static const platform::ArtLibrary& Art() {
        static const platform::ArtLibrary art = platform::ArtLibrary::Build();
        return art;
    }
    engine::Runtime runtime;
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    engine::ParticleEmitter* dirt = nullptr;
};

TEST_F(ParticleSystemTest, EachEmitterBurstsOnce) {
    platform::ParticleSystem particles(Art());
    particles.Notice(*dirt, {0, 0});
    particles.Notice(*dirt, {0, 0});
    EXPECT_EQ(particles.Particles().size(), 24u);
}

TEST_F(ParticleSystemTest, TheEmittersKindNotItsPictureDecidesHowParticlesFly) {
    // The clod's picture on a plain burst: nothing comes to rest on the ground.
    dirt->kind = engine::ParticleKind::Plain;
    platform::ParticleSystem particles(Art());
    particles.Notice(*dirt, {0, 0});
    for (int i = 0; i < 40; ++i) particles.Advance(1 / 60.0f, -0.5f);
    int below = 0;
    for (const platform::Particle& p : particles.Particles()) {
        EXPECT_FALSE(p.rests);
        if (p.position.y < -0.5f) ++below;
    }
    EXPECT_GT(below, 0) << "plain particles fall through the ground line";
}

TEST_F(ParticleSystemTest, WatchingABurstLeavesTheBattlesGeneratorAlone) {
    engine::Random::Seed(9);
    const float expected = engine::Random::Range(0.0f, 1000.0f);
    engine::Random::Seed(9);
    platform::ParticleSystem particles(Art());
    particles.Notice(*dirt, {0, 0});
    for (int i = 0; i < 30; ++i) particles.Advance(1 / 60.0f, -0.5f);
    EXPECT_EQ(engine::Random::Range(0.0f, 1000.0f), expected);
}

TEST_F(ParticleSystemTest, ClodsFlyUpComeToRestOnTheGroundAndFade) {
    platform::ParticleSystem particles(Art());
    const float ground = -0.5f;
    particles.Notice(*dirt, {0, 0});
    float highest = 0;
    for (int i = 0; i < 40; ++i) {
        particles.Advance(1 / 60.0f, ground);
        for (const platform::Particle& p : particles.Particles()) {
            highest = std::max(highest, p.position.y);
            EXPECT_GE(p.position.y, ground - 1e-4f);
        }
    }
    EXPECT_GT(highest, 0.3f);  // thrown up first
    ASSERT_FALSE(particles.Particles().empty());
    // The clods down on the ground lie still there.
    int landed = 0;
    for (const platform::Particle& p : particles.Particles()) {
        if (p.position.y > ground) continue;
        ++landed;
        EXPECT_EQ(p.velocity.x, 0);
        EXPECT_EQ(p.velocity.y, 0);
    }
    EXPECT_GT(landed, 0);
    for (int i = 0; i < 60; ++i) particles.Advance(1 / 60.0f, ground);
    EXPECT_TRUE(particles.Particles().empty());  // lived out (0.9 s at most +30 %)
}

}  // namespace
