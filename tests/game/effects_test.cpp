/*
 * Spawns effect templates into a battle scene, steps it in sixtieths of a second and reads what
 * would be drawn: depth, alpha, hue and line ends. Effects that end remove their own object, so a
 * handle is taken first and checked for turning false; component pointers must not be used after
 * that. Craters, messages and winds also react to others of their kind, so those tests spawn
 * several.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/key_value_store.h"
#include "engine/sprite.h"
#include "game/battle/tracer.h"
#include "game/effects/boost_star.h"
#include "game/effects/crater.h"
#include "game/effects/rainbow.h"
#include "game/effects/soldier_message.h"
#include "scenes/effect_templates.h"
#include "tests/game/battle_fixture.h"

namespace game {
namespace {

using testing::BattleFixture;

class EffectsTest : public BattleFixture {};

// Each crater already at the spot sets the next one back by 6, starting from 60. A frame runs
// after each spawn, so the craters arrive one at a time.
TEST_F(EffectsTest, CratersAtOneSpotStepBackInDepth) {
    std::vector<engine::GameObject*> craters;
    for (int i = 0; i < 3; ++i) {
        craters.push_back(&Scene().Instantiate(CraterTemplate(), {4, kTrenchHeight, 0}));
        Run(1.0 / 60);
    }
    std::vector<float> depths;
    for (auto* c : craters) depths.push_back(c->Position().z);
    EXPECT_EQ(depths, (std::vector<float>{60, 66, 72}));
}

TEST_F(EffectsTest, ACraterInTheOpenStaysSeventyFiveSecondsThenFadesOverThree) {
    engine::GameObject& crater = Scene().Instantiate(CraterTemplate(), {4, kTrenchHeight, 0});
    auto handle = crater.GetHandle();
    auto* sprite = crater.GetComponent<engine::SpriteRenderer>();
    // 76.5 seconds is 1.5 into the 3-second fade, hence an alpha of 0.5. The next 1.6 lead to
    // 78.1, just past the end at 78.
    Run(76.5);
    ASSERT_TRUE(handle);
    EXPECT_NEAR(sprite->color.a, 0.5f, 0.02f);
    Run(1.6);
    EXPECT_FALSE(handle) << "removed once fully faded";
}

TEST_F(EffectsTest, ATracerMovesAFractionOfItsShotEachFrameAndGoes) {
    engine::GameObject& o = Scene().Instantiate(TracerTemplate(), {0, 0, 0});
    Tracer* tracer = o.GetComponent<Tracer>();
    tracer->SetPoints({0, 0, 0}, {0.5f, 0, 0});
    tracer->SetVectorDirection({10, 0, 0});
    auto handle = o.GetHandle();
    auto* line = o.GetComponent<engine::LineRenderer>();
    Run(1.0 / 60);
    // The fraction is a static shared by the tracers, so its value is read here and just its range
    // is checked.
    const float m = Tracer::tracerMovementMultiplier;
    EXPECT_GE(m, Tracer::kMinMovement);
    EXPECT_LE(m, Tracer::kMaxMovement);
    EXPECT_NEAR(line->start.x, 10 * m, 1e-5f);
    EXPECT_NEAR(line->end.x, 0.5f + 10 * m, 1e-5f);
    Run(2.0 / 60);
    EXPECT_NEAR(line->start.x, 30 * m, 1e-5f);
    Run(0.05);
    EXPECT_FALSE(handle);
}

TEST_F(EffectsTest, BoostStarShowsWhileBoostedAndTheBoostEndsAtOnce) {
    Soldier& officer = Spawn(SoldierClassEnum::Officer, UnitOwner::Player, -6);
    // The officer is held still so that the rifleman, starting 3 units behind, passes through the
    // area and leaves it.
    officer.SetCanMove(false);
    Soldier& rifleman = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -9);
    engine::GameObject* star = rifleman.BoostStarObject().Get();
    ASSERT_NE(star, nullptr);
    EXPECT_FALSE(star->ActiveSelf());
    // The rifleman walks into the officer's area and on out of it.
    bool sawBoost = false;
    float peak = 0;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        Run(1.0 / 60);
        const bool inside = rifleman.OfficersInRange() > 0;
        // The boost must follow the officer count within the same frame, while the star may linger
        // and fade.
        EXPECT_EQ(rifleman.IsBoosted(), inside) << "frame " << frame;
        if (inside) {
            sawBoost = true;
            EXPECT_TRUE(star->ActiveSelf());
            peak = std::max(peak, star->GetComponent<engine::SpriteRenderer>()->color.a);
        }
    }
    // The comparison in the loop would also hold if the rifleman never came near the officer, so
    // this makes sure that he did.
    EXPECT_TRUE(sawBoost);
    EXPECT_GT(peak, 0.47f);
    EXPECT_LT(peak, 0.52f);
    EXPECT_FALSE(star->ActiveSelf()) << "faded out after leaving";
}

TEST_F(EffectsTest, RainbowStartsAtARandomHueAndTurnsADegreeAFrame) {
    store.SetInt("IsRainbowOn", 1);
    engine::GameObject& o = Scene().CreateObject("Sprite");
    auto& sprite = o.AddComponent<engine::SpriteRenderer>("soldier", 10);
    Rainbow& rainbow = o.AddComponent<Rainbow>();
    Run(1.0 / 60);
    ASSERT_TRUE(rainbow.isDisplayingRainbow);
    const int first = rainbow.hueDegrees;
    Run(10.0 / 60);
    // The hue runs from 0 to 360 inclusive and so wraps at 361: from 355, ten frames lead to 365 %
    // 361 = 4.
    EXPECT_EQ(rainbow.hueDegrees, (first + 10) % 361);
    EXPECT_FLOAT_EQ(sprite.hueShift, rainbow.hueDegrees / 360.0f);
    rainbow.OnRainbowSwitch();
    EXPECT_FALSE(rainbow.isDisplayingRainbow);
    EXPECT_EQ(sprite.hueShift, 0);
}

TEST_F(EffectsTest, ParallaxLayerLagsAndJumpsByItsWidth) {
    engine::GameObject& cam = Scene().CreateObject("Main Camera");
    engine::GameObject& layer = CreateParallaxLayer(Scene(), &cam, "hills", 20, 0.5f, {0, 3, 5});
    Run(1.0 / 60);
    cam.SetPosition({10, 0, -10});
    Run(1.0 / 60);
    EXPECT_FLOAT_EQ(layer.Position().x, 5);
    // The layer moves half as far as the camera: 42 x 0.5 = 21. It is then 21 behind, more than
    // its width of 20, so startpos moves on to 20. The position in this frame still comes from the
    // old startpos of 0.
    cam.SetPosition({42, 0, -10});
    Run(1.0 / 60);
    EXPECT_FLOAT_EQ(layer.Position().x, 21);
    EXPECT_FLOAT_EQ(layer.GetComponent<Parallax>()->startpos, 20);
    EXPECT_FLOAT_EQ(layer.Position().y, 3);
}

// The label must be readable: it stays opaque for most of its second, whatever the frame rate
// (it used to lose a tenth every frame, gone to the eye within ten frames), rises over the
// soldier's head and fades out at the end.
TEST_F(EffectsTest, InCombatMessageStaysReadableThenFadesAndGoesAfterItsDuration) {
    engine::GameObject& o = Scene().Instantiate(InCombatTemplate(), {1, 2, 0});
    auto handle = o.GetHandle();
    auto* message = o.GetComponent<SoldierMessage>();
    engine::GameObject* textObject = message->Text.Get();
    auto* text = textObject->GetComponent<engine::TextRenderer>();
    Run(20.0 / 60);
    EXPECT_FLOAT_EQ(text->color.a, 1) << "a third of a second on, still fully drawn";
    // The template was placed at z 0; the message sets its own depth.
    EXPECT_EQ(o.Position().z, 10);
    Run(0.25);
    EXPECT_FLOAT_EQ(text->color.a, 1);
    EXPECT_GT(textObject->Position().y, 2.2f) << "rising over the soldier";
    Run(0.2);
    EXPECT_GT(text->color.a, 0.1f);
    EXPECT_LT(text->color.a, 0.9f) << "fading over its last moments";
    Run(kInCombatDuration);
    EXPECT_FALSE(handle);
}

// A tap on a trench whose men all fight makes one label each; drawn on one spot they would be a
// smear, so only the newest shows.
TEST_F(EffectsTest, InCombatMessagesOnOneSpotShowAsOne) {
    engine::GameObject& first = Scene().Instantiate(InCombatTemplate(), {1, 2, 0});
    // Labels 0.2 apart count as one spot, while the one about 3 away does not. The older label is
    // hidden but its object still exists, as its component is read after the frame.
    engine::GameObject& second = Scene().Instantiate(InCombatTemplate(), {1.2f, 2, 0});
    engine::GameObject& apart = Scene().Instantiate(InCombatTemplate(), {4, 2, 0});
    Run(1.0 / 60);
    EXPECT_FALSE(first.GetComponent<SoldierMessage>()->Shown());
    EXPECT_TRUE(second.GetComponent<SoldierMessage>()->Shown());
    EXPECT_TRUE(apart.GetComponent<SoldierMessage>()->Shown()) << "another trench's label";
}

TEST_F(EffectsTest, ASecondWindGivesWayToTheFirst) {
    auto first = Scene().Instantiate(WindTemplate(), {}).GetHandle();
    Run(1.0 / 60);
    // Here the later arrival is the one removed, the opposite of the messages, where the newest
    // stays visible.
    auto second = Scene().Instantiate(WindTemplate(), {}).GetHandle();
    Run(1.0 / 60);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(Wind::IsBattleScene("Tutorial"));
    EXPECT_FALSE(Wind::IsBattleScene("Main Menu"));
}

}  // namespace
}  // namespace game
