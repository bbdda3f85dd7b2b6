/*
 * Tests the two player abilities, the artillery strike and the aircraft's strafing run, from
 * aiming to impact. Many tests go the player's way: press an ability button, tap or lay a line
 * with two fingers while the overlay is open, run frames, and then look in the scene for the
 * spawner, marker or aircraft that resulted. Others call the launch or create functions directly
 * to check planning, flight and damage without the aiming. A press or launch takes effect over
 * later frames, so the tests run some before they look.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/sprite.h"
#include "game/abilities/ability_mortar_spawner.h"
#include "game/abilities/ability_plane_marker.h"
#include "game/abilities/plane_strafing_run.h"
#include "game/abilities/plane_too_high.h"
#include "game/battle/mortar_shot.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/command/ability_overlay.h"
#include "game/command/plane_touch_line.h"
#include "game/command/player_click.h"
#include "scenes/ability_templates.h"
#include "scenes/tank_template.h"
#include "tests/game/command_fixture.h"

namespace game {
namespace {

using testing::CommandFixture;

// Objects marked for removal stay in the scene's list until the end of the frame, so they are
// skipped here and not counted as strikes, shots or aircraft still in play.
template <class T>
std::vector<T*> All(engine::Scene& scene) {
    std::vector<T*> out;
    for (engine::GameObject* o : scene.Objects()) {
        if (o->IsBeingRemoved()) continue;
        if (auto* c = o->GetComponent<T>()) out.push_back(c);
    }
    return out;
}

class AbilitiesTest : public CommandFixture {
  protected:
    AbilityOverlay& Overlay() { return *screen.overlay->GetComponent<AbilityOverlay>(); }
    PlaneTouchLine& Line() { return *screen.overlay->GetComponent<PlaneTouchLine>(); }
    // Lays the line's two ends as two fingers would, over a few frames.
    void TwoFingers(engine::Vec2 a, engine::Vec2 b) {
        // Each Frame call hands its input to one frame: touch down, three moves, a move back and
        // the lift. Put together in one frame, the fingers would not be seen moving.
        Frame([&] {
            engine::Input::PointerDown(1, ScreenOf(a), engine::Time::RealTime());
            engine::Input::PointerDown(2, ScreenOf(b), engine::Time::RealTime());
        });
        for (int i = 0; i < 3; ++i) {
            Frame([&, i] {
                const float d = static_cast<float>(i + 1);
                engine::Input::PointerMove(1, ScreenOf(a) + engine::Vec2{d, 0});
                engine::Input::PointerMove(2, ScreenOf(b) + engine::Vec2{d, 0});
            });
        }
        // The fingers drifted by up to 3 in screen x, so they go back to the exact ends before
        // lifting, and the line ends up at a and b.
        Frame([&] {
            engine::Input::PointerMove(1, ScreenOf(a));
            engine::Input::PointerMove(2, ScreenOf(b));
        });
        Frame([&] {
            engine::Input::PointerUp(1, ScreenOf(a), engine::Time::RealTime());
            engine::Input::PointerUp(2, ScreenOf(b), engine::Time::RealTime());
        });
    }
    // Plays the strafing run along the points as the overlay launches it.
    PlaneStrafingRun* Strafe(engine::Vec3 from, engine::Vec3 to) {
        LaunchStrafingRun(Scene(), from, to, FreePlaySide::Germans);
        // Until the aircraft is there, before its first frame.
        for (int frame = 0; frame < 60; ++frame) {
            Frame();
            auto runs = All<PlaneStrafingRun>(Scene());
            // Returns the first run in the scene, so a caller that strafes repeatedly has to clear
            // the earlier aircraft first. Null means that none appeared within 60 frames, which
            // callers must check.
            if (!runs.empty()) return runs.front();
        }
        return nullptr;
    }
};

TEST_F(AbilitiesTest, AnArtilleryTapPlacesTheStrikeOnTheGroundLineAndRechargesBothAbilities) {
    ASSERT_TRUE(Press("AbilityArtilleryOn").accepted);
    Frame();
    ASSERT_TRUE(screen.overlay->ActiveSelf());
    EXPECT_EQ(Overlay().instructionText->text, kArtilleryInstructions);
    // The height of the tap is not used for the strike: x = 4 is kept, while y becomes that of the
    // ground line, -13.9.
    Tap({4, -9});  // on the screen's upper half
    Frame();
    const auto strikes = All<AbilityMortarSpawner>(Scene());
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_FLOAT_EQ(strikes[0]->Owner().Position().x, 4);
    EXPECT_FLOAT_EQ(strikes[0]->Owner().Position().y, -13.9f);
    EXPECT_FALSE(screen.overlay->ActiveSelf());
    // The two abilities share their recharge, so one strike blocks both buttons.
    EXPECT_FALSE(Pressable("AbilityArtilleryOn"));
    EXPECT_FALSE(Pressable("AbilityPlaneOn"));
}

TEST_F(AbilitiesTest, AStrikeLandsWhereItWasConfirmedNotOnATapInTheSameMoment) {
    ASSERT_TRUE(Press("AbilityArtilleryOn").accepted);
    Frame();
    // The aiming tap, then a tap on a trench before the next frame.
    Frame([this] {
        // Both markers are placed in the same frame. The strike has to keep the first, although
        // the click object already holds the second when the frame goes on.
        screen.playerClick->PlaceMarker({4, -13.9f});
        screen.playerClick->PlaceMarker({-6, -13.9f});
    });
    Frame();
    const auto strikes = All<AbilityMortarSpawner>(Scene());
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_FLOAT_EQ(strikes[0]->Owner().Position().x, 4);
    // The later tap is still a trench order.
    EXPECT_FLOAT_EQ(screen.playerClick->touchPosition.x, -6);
}

TEST_F(AbilitiesTest, ATapJustBeforeTheButtonIsNoTargetThePressOnlyOpensTheAiming) {
    for (const int framesBetween : {0, 1, 2}) {
        SCOPED_TRACE(framesBetween);
        // Builds the fixture afresh for each gap, since the strike of the previous round would
        // still be in the scene and the buttons recharging.
        SetUp();
        Tap({4, -13.9f});
        for (int i = 0; i < framesBetween; ++i) Frame();
        ASSERT_TRUE(Press("AbilityArtilleryOn").accepted);
        // Long enough for a strike wrongly aimed by the earlier tap to show up.
        Run(0.2);
        EXPECT_TRUE(All<AbilityMortarSpawner>(Scene()).empty());
        EXPECT_TRUE(screen.overlay->ActiveSelf()) << "still aiming";
        Tap({-3, -9});
        Frame();
        const auto strikes = All<AbilityMortarSpawner>(Scene());
        ASSERT_EQ(strikes.size(), 1u);
        EXPECT_FLOAT_EQ(strikes[0]->Owner().Position().x, -3);
    }
}

TEST_F(AbilitiesTest, PressingArtilleryTwiceWithoutATapCancels) {
    ASSERT_TRUE(Press("AbilityArtilleryOn").accepted);
    Frame();
    // The second press finds no target, so it closes the overlay. No strike was spent, and both
    // buttons stay pressable.
    ASSERT_TRUE(Press("AbilityArtilleryOn").accepted);
    Run(0.2);
    EXPECT_FALSE(screen.overlay->ActiveSelf());
    EXPECT_TRUE(All<AbilityMortarSpawner>(Scene()).empty());
    EXPECT_TRUE(Pressable("AbilityArtilleryOn"));
    EXPECT_TRUE(Pressable("AbilityPlaneOn"));
}

TEST_F(AbilitiesTest, ANarrowTimeRangeWidensAndEveryShellFallsAtItsOwnMoment) {
    engine::GameObject& marker = CreateArtilleryStrike(Scene(), {0, -13.9f, 0});
    auto& spawner = *marker.GetComponent<AbilityMortarSpawner>();
    // Set before the spawner's first frame, which is when it plans its shells. An empty range from
    // 2 to 2 is widened to 2 to 3, leaving room for five different moments.
    spawner.timeRangeTillExplosion = {2, 2};
    spawner.spreadX = {-1, 1};
    Frame();
    EXPECT_EQ(spawner.timeRangeTillExplosion.second, 3);
    ASSERT_EQ(spawner.timerTillExplosion.size(), 5u);
    // A copy, because sorting the spawner's own list would separate the moments from the positions
    // planned with them.
    std::vector<float> t = spawner.timerTillExplosion;
    std::sort(t.begin(), t.end());
    // std::unique finds equal neighbours, so the sort above is needed. Returning the end means
    // that no two moments are the same.
    EXPECT_EQ(std::unique(t.begin(), t.end()), t.end()) << "five different moments";
    for (float v : t) {
        EXPECT_GE(v, 2);
        EXPECT_LE(v, 3);
    }
    for (const engine::Vec3& p : spawner.positions) {
        EXPECT_LE(std::fabs(p.x), 1);
        // Shells may land up to 1.35 above or below the marker's height; the small extra allows
        // for rounding.
        EXPECT_LE(std::fabs(p.y + 13.9f), 1.35f + 1e-5f);
    }
    // Just past 3 s, the latest moment a shell can have, and still before the marker's removal.
    Run(3.1);
    EXPECT_EQ(store.GetInt("ArtilleryCreated"), 1);
    int shells = 0;
    // Counts the ability's shells and leaves out mortar shots from other sources.
    for (MortarShot* s : All<MortarShot>(Scene())) shells += s->isAbility ? 1 : 0;
    EXPECT_EQ(shells, 5) << "exactly the salvo's count";
    EXPECT_FALSE(marker.IsBeingRemoved());
    // Brings the total to a little over 4.1 s.
    Run(1.0);
    EXPECT_EQ(Scene().Find("AbilityMortarMarker"), nullptr) << "removed at four seconds";
}

TEST_F(AbilitiesTest, ALineThatIsTooHighShowsTheNoticeAndRechargesNothing) {
    ASSERT_TRUE(Press("AbilityPlaneOn").accepted);
    Frame();
    EXPECT_EQ(Overlay().instructionText->text, kStrafingRunInstructions);
    // A mean height of -12 lies above the limit of -12.7 that the next test pins down.
    TwoFingers({-2, -11.75f}, {2, -12.25f});  // mean -12
    // The second press launches the laid line. The marker is created either way; the height
    // decides between the aircraft and the notice.
    ASSERT_TRUE(Press("AbilityPlaneOn").accepted);
    Run(1);
    auto* notice = Scene().FindComponent<PlaneTooHigh>();
    EXPECT_TRUE(notice->isRunning);
    EXPECT_TRUE(All<PlaneStrafingRun>(Scene()).empty());
    EXPECT_EQ(All<AbilityPlaneMarker>(Scene()).size(), 1u) << "the marker made, the notice shown";
    EXPECT_TRUE(Pressable("AbilityPlaneOn"));
    EXPECT_TRUE(Pressable("AbilityArtilleryOn"));
}

TEST_F(AbilitiesTest, AMeanHeightOfExactlyTheLimitIsTooHigh) {
    // The mean of -12.5 and -12.9 is -12.7, so the limit itself already counts as too high.
    LaunchStrafingRun(Scene(), {-2, -12.5f, 0}, {2, -12.9f, 0}, FreePlaySide::Germans);
    Run(1);
    EXPECT_TRUE(All<PlaneStrafingRun>(Scene()).empty());
    EXPECT_TRUE(Scene().FindComponent<PlaneTooHigh>()->isRunning);
}

TEST_F(AbilitiesTest, AnAimedLineLaunchesTheRunAndBothAbilitiesRecharge) {
    ASSERT_TRUE(Press("AbilityPlaneOn").accepted);
    Frame();
    // The mean height is -13.25, below the limit, so this line is flown.
    TwoFingers({-2, -13}, {2, -13.5f});
    ASSERT_TRUE(Press("AbilityPlaneOn").accepted);
    EXPECT_FALSE(Pressable("AbilityArtilleryOn"));
    EXPECT_FALSE(screen.overlay->ActiveSelf());
    Run(0.6);
    EXPECT_EQ(All<PlaneStrafingRun>(Scene()).size(), 1u);
}

TEST_F(AbilitiesTest, ARunFromTheUpperLeftPointFiresThirtyShotsInsideItsBox) {
    PlaneStrafingRun* run = Strafe({-2, -13, 0}, {2, -13.5f, 0});
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->direction, Direction::StrafeFromLeft);
    engine::GameObject* zone = run->zoneGameobject.Get();
    ASSERT_NE(zone, nullptr);
    const engine::RotatedBox box = zone->GetComponent<StrafingZone>()->Box();
    // The box is centred on the middle of the line: x is (-2 + 2) / 2 = 0 and y is (-13 - 13.5) /
    // 2 = -13.25.
    EXPECT_NEAR(box.center.x, 0, 1e-4);
    EXPECT_NEAR(box.center.y, -13.25f, 1e-4);
    EXPECT_EQ(box.size, (engine::Vec2{5, 1}));
    // Planned at creation: 2.5 units left of the centre along the line, then flying right.
    const float angle = std::atan2(-0.5f, 4.0f);
    // The line drops 0.5 over 4, about -7.1 degrees, and 2.5 is half the length of the box. The
    // start is therefore near x = -2.48, y = -12.94.
    EXPECT_NEAR(run->startPosition.x, -2.5f * std::cos(angle), 1e-3);
    EXPECT_NEAR(run->startPosition.y, -13.25f - 2.5f * std::sin(angle), 1e-3);
    // One shot leaves per frame, so the 30 shots need about half a second of the two.
    Run(2);
    EXPECT_EQ(run->shotsFired, 30);
    EXPECT_EQ(store.GetInt("PlaneCreated"), 1);
}

TEST_F(AbilitiesTest, ShotPointsAreSortedAndInsideTheTurnedBox) {
    LaunchStrafingRun(Scene(), {-2, -13, 0}, {2, -13.5f, 0}, FreePlaySide::Germans);
    Run(0.5);
    // The aircraft has just planned; nothing fired yet.
    auto runs = All<PlaneStrafingRun>(Scene());
    ASSERT_EQ(runs.size(), 1u);
    const auto& points = runs[0]->shotPositions;
    ASSERT_EQ(points.size(), 30u);
    const engine::RotatedBox box = runs[0]->zoneGameobject->GetComponent<StrafingZone>()->Box();
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The turned box and the height band apply together: a point must lie inside the box and
        // also between -15.3 and -12.7.
        EXPECT_TRUE(box.Contains(points[i].XY()));
        EXPECT_GE(points[i].y, -15.3f);
        EXPECT_LE(points[i].y, -12.7f);
        if (i > 0) {
            // Equal x values are allowed, since the points are sorted but need not differ.
            EXPECT_LE(points[i - 1].x, points[i].x);
        }
    }
}

TEST_F(AbilitiesTest, ARunFromTheUpperRightPointIsMirroredAndFiresFromTheRight) {
    PlaneStrafingRun* run = Strafe({2, -13, 0}, {-2, -13.5f, 0});
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->direction, Direction::StrafeFromRight);
    EXPECT_NEAR(run->startPosition.x, 2.5f * std::cos(std::atan2(0.5f, 4.0f)), 1e-3);
    // Read before the frame, because a fired point leaves the list. The points are sorted by x, so
    // the last is the rightmost, and a run from the right must fire it first.
    const float rightmost = run->shotPositions.back().x;
    Frame();
    EXPECT_TRUE(run->Owner().GetComponent<engine::SpriteRenderer>()->flipX);
    ASSERT_EQ(run->shotsFired, 1) << "one shot a frame";
    const auto shots = All<PlaneShot>(Scene());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0]->Owner().Position().x, rightmost);
}

// The aircraft comes from the side of the line's upper end, wherever on the field the line lies:
// near the far edges of a wide field as at its centre, whichever end the aiming gave first.
TEST_F(AbilitiesTest, TheAircraftComesFromTheSideOfTheUpperEndAnywhereOnTheField) {
    struct Case {
        engine::Vec3 upper, lower;
        Direction from;
    };
    // The expected side follows from the ends alone. In the first case the upper end at x = 22 is
    // left of the lower one at 25, so the aircraft comes from the left, although the whole line
    // lies on the right of the field.
    const Case cases[] = {
        {{22, -13, 0}, {25, -15, 0}, Direction::StrafeFromLeft},
        {{-22, -13, 0}, {-25, -15, 0}, Direction::StrafeFromRight},
        {{-25, -13, 0}, {-22, -15, 0}, Direction::StrafeFromLeft},
        {{25, -13, 0}, {22, -15, 0}, Direction::StrafeFromRight},
        {{-1, -13, 0}, {1, -13.2f, 0}, Direction::StrafeFromLeft},
        {{1, -13, 0}, {-1, -13.2f, 0}, Direction::StrafeFromRight},
        // Through the world's origin: the aircraft still turns along the line.
        {{-13, -13, 0}, {-15, -15, 0}, Direction::StrafeFromRight},
    };
    for (const Case& c : cases) {
        for (const bool upperFirst : {true, false}) {
            SCOPED_TRACE(::testing::Message()
                         << "(" << c.upper.x << ", " << c.upper.y << ") to (" << c.lower.x << ", "
                         << c.lower.y << ")" << (upperFirst ? "" : ", lower end first"));
            PlaneStrafingRun* run =
                upperFirst ? Strafe(c.upper, c.lower) : Strafe(c.lower, c.upper);
            ASSERT_NE(run, nullptr);
            EXPECT_EQ(run->direction, c.from);
            const float middle = (c.upper.x + c.lower.x) / 2;
            // It starts on the upper end's side of the middle and flies towards the lower end.
            if (c.from == Direction::StrafeFromLeft) {
                EXPECT_LT(run->startPosition.x, middle);
            } else {
                EXPECT_GT(run->startPosition.x, middle);
            }
            const engine::Vec3 before = run->Owner().Position();
            Frame();
            const engine::Vec3 step = run->Owner().Position() - before;
            const engine::Vec3 line = c.lower - c.upper;
            // The dot product of the step with the line from upper to lower is positive when the
            // aircraft moves towards the lower end.
            EXPECT_GT(step.x * line.x + step.y * line.y, 0) << "it flies from upper to lower";
            // The cross product is zero when step and line are parallel, so this rules out a
            // sideways drift that the check before would let through.
            EXPECT_NEAR(step.x * line.y - step.y * line.x, 0, 1e-4) << "along the line";
            Scene().Destroy(run->Owner());
            // Gives the removal time to finish, so that the next Strafe finds its own aircraft and
            // not this one.
            Run(1);
        }
    }
}

// Lines up to 35 degrees from the horizontal are laid, steeper ones are refused: just inside and
// just outside the limit, both ways down, either finger on the upper end.
TEST_F(AbilitiesTest, TheAimingTakesLinesUpToThirtyFiveDegrees) {
    constexpr float kLength = 4;
    struct Case {
        float degrees;
        bool downToTheRight;
        bool upperFirst;
        bool flatEnough;
    };
    std::vector<Case> cases;
    // The order matters: the flat lines come first, so a laid line is in place when the refused
    // ones are tried and must leave it alone.
    for (const float degrees : {34.0f, 36.0f}) {
        for (const bool right : {true, false}) {
            for (const bool upperFirst : {true, false}) {
                cases.push_back({degrees, right, upperFirst, degrees < 35});
            }
        }
    }
    ASSERT_TRUE(Press("AbilityPlaneOn").accepted);
    Frame();
    engine::Vec2 laidFirst{0, 0}, laidSecond{0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.degrees << " degrees, down to the "
                                          << (c.downToTheRight ? "right" : "left")
                                          << (c.upperFirst ? "" : ", lower end first"));
        const float r = c.degrees * 3.14159265f / 180;
        const engine::Vec2 upper{-1, -13};
        // At 34 degrees and down to the right this is about (2.32, -15.24): 3.32 across and 2.24
        // down from the upper end.
        const engine::Vec2 lower{upper.x + (c.downToTheRight ? 1 : -1) * kLength * std::cos(r),
                                 upper.y - kLength * std::sin(r)};
        const engine::Vec2 first = c.upperFirst ? upper : lower;
        const engine::Vec2 second = c.upperFirst ? lower : upper;
        // Checks the rule by itself first; the fingers then show that the aiming applies it.
        EXPECT_EQ(FlatEnough(first, second), c.flatEnough);
        TwoFingers(first, second);
        if (c.flatEnough) {
            // Remembers the last accepted line, which is what the ends must still show after a
            // refused one.
            laidFirst = first;
            laidSecond = second;
        }
        // Laid lines follow the fingers; a refused one leaves the last laid line where it was.
        EXPECT_NEAR(Line().End(0)->Position().x, laidFirst.x, 0.05);
        EXPECT_NEAR(Line().End(0)->Position().y, laidFirst.y, 0.05);
        EXPECT_NEAR(Line().End(1)->Position().x, laidSecond.x, 0.05);
        EXPECT_NEAR(Line().End(1)->Position().y, laidSecond.y, 0.05);
    }
}

TEST_F(AbilitiesTest, TwoPointsAtOnePlaceAreNudgedAndTheRunStillFlies) {
    // Two equal points give no direction to fly in, which is why they have to be moved apart
    // before the run is planned.
    PlaneStrafingRun* run = Strafe({1, -13.5f, 0}, {1, -13.5f, 0});
    ASSERT_NE(run, nullptr);
    // Fired points leave the list, so those left and those fired add up to the 30 planned,
    // whenever the check is made.
    EXPECT_EQ(run->shotPositions.size() + static_cast<std::size_t>(run->shotsFired), 30u);
}

TEST_F(AbilitiesTest, AZoneBelowTheGroundEndsItsSamplingWithFewerShots) {
    // The zone lies around y = -20, well under the band's lower edge of -15.3, so no sample can be
    // accepted. The search for points must give up and not go on for ever.
    PlaneStrafingRun* deep = Strafe({-2, -20, 0}, {2, -20.5f, 0});
    ASSERT_NE(deep, nullptr) << "the sampling ended";
    EXPECT_TRUE(deep->shotPositions.empty());
    // A zone only partly in the band supplies what it can.
    PlaneStrafingRun* edge = Strafe({6, -15.4f, 0}, {10, -15.6f, 0});
    ASSERT_NE(edge, nullptr);
    EXPECT_LT(edge->shotPositions.size(), 30u);
}

TEST_F(AbilitiesTest, ShotsKillEitherSideTakeEightFromATankAndSpareTheInvincible) {
    Soldier& own = CreateSoldier(Scene(), SoldierClassEnum::Riflemen, UnitOwner::Player,
                                 FreePlaySide::Germans, {-6, kTrenchHeight, 0});
    Soldier& tough = CreateSoldier(Scene(), SoldierClassEnum::Riflemen, UnitOwner::Computer,
                                   FreePlaySide::British, {6, kTrenchHeight, 0});
    tough.SetInvincible(true);
    // Held in place so that both soldiers are still where the shots are created.
    own.SetCanMove(false);
    tough.SetCanMove(false);
    Tank& tank =
        CreateTank(Scene(), UnitOwner::Computer, FreePlaySide::British, {12, kTrenchHeight, 0});
    Run(0.2);
    // Read just before the shots, so the comparison does not depend on the health a tank starts
    // with.
    const float health = tank.Health();
    CreatePlaneShot(Scene(), own.Owner().Position());
    CreatePlaneShot(Scene(), tough.Owner().Position());
    CreatePlaneShot(Scene(), tank.Owner().Position());
    Run(0.1);
    EXPECT_TRUE(own.HasDied()) << "a shot kills the player's own soldier too";
    EXPECT_FALSE(tough.HasDied());
    EXPECT_FLOAT_EQ(tank.Health(), health - 8);
}

TEST_F(AbilitiesTest, TwoFingersMoveTheEndsAndTheArrowPointsFromTheUpperToTheLower) {
    ASSERT_TRUE(Press("AbilityPlaneOn").accepted);
    Frame();
    TwoFingers({-3, -13}, {3, -14});
    engine::GameObject* m1 = Line().End(0);
    engine::GameObject* m2 = Line().End(1);
    ASSERT_TRUE(m1 && m2);
    EXPECT_NEAR(m1->Position().x, -3, 0.05);
    EXPECT_NEAR(m1->Position().y, -13, 0.05);
    EXPECT_NEAR(m2->Position().x, 3, 0.05);
    EXPECT_NEAR(m2->Position().y, -14, 0.05);
    engine::GameObject* arrow = Line().arrowGo.Get();
    ASSERT_NE(arrow, nullptr);
    // Turned so that its picture, pointing up when unturned, points along the line from the upper
    // end to the lower one.
    const float turn = arrow->LocalRotation() * 3.14159265f / 180;
    // The unturned picture points along (0, 1). Turning it by an angle gives (-sin, cos) of that
    // angle.
    const engine::Vec2 pointsTo{-std::sin(turn), std::cos(turn)};
    // The line runs 6 across and 1 down, so its direction is (6, -1) divided by its length,
    // roughly (0.986, -0.164).
    EXPECT_NEAR(pointsTo.x, 6 / std::hypot(6.0f, 1.0f), 1e-3);
    EXPECT_NEAR(pointsTo.y, -1 / std::hypot(6.0f, 1.0f), 1e-3);
    EXPECT_NEAR(arrow->Position().x, 0, 0.05);
    EXPECT_TRUE(screen.overlay->ActiveSelf()) << "moving fingers never cancel";
}

TEST_F(AbilitiesTest, AVerticalLineLeavesTheEndsWhereTheyWere) {
    ASSERT_TRUE(Press("AbilityPlaneOn").accepted);
    Frame();
    // A drop of 2.5 over 0.2 is about 85 degrees, far steeper than the aiming accepts, so both
    // ends keep their starting height of 0.
    TwoFingers({0, -12}, {0.2f, -14.5f});
    EXPECT_EQ(Line().End(0)->Position().y, 0);
    EXPECT_EQ(Line().End(1)->Position().y, 0);
    EXPECT_FALSE(FlatEnough({0, -12}, {0.2f, -14.5f}));
    EXPECT_TRUE(FlatEnough({-3, -13}, {3, -14}));
    // Launching without a line does nothing and leaves the button pressable.
    ASSERT_TRUE(Press("AbilityPlaneOn").accepted);
    Run(0.6);
    EXPECT_TRUE(All<AbilityPlaneMarker>(Scene()).empty());
    EXPECT_TRUE(Pressable("AbilityPlaneOn"));
}

// One tap height in world units, and whether a tap there closes the aiming.
struct CancelCase {
    float y;
    bool cancels;
};

// GoogleTest finds this function by its name and uses it to describe the parameter in its output.
void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << "tap at height " << c.y;
}

class AimingCancelTest : public AbilitiesTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(AimingCancelTest, AQuickTapCancelsOnlyAboveTheControlStrip) {
    ASSERT_TRUE(Press("AbilityPlaneOn").accepted);
    Frame();
    // Down and up at one point with no move between them make a tap and not a swipe. The frames in
    // between let the overlay see each of the two.
    Frame([] { engine::Input::PointerDown(1, ScreenOf({1, GetParam().y}), 0); });
    Frame([] { engine::Input::PointerUp(1, ScreenOf({1, GetParam().y}), 0); });
    Frame();
    EXPECT_EQ(!screen.overlay->ActiveSelf(), GetParam().cancels);
    if (GetParam().cancels) {
        EXPECT_TRUE(Pressable("AbilityPlaneOn")) << "a cancel recharges nothing";
        EXPECT_TRUE(All<AbilityPlaneMarker>(Scene()).empty());
    }
}

// A tap at -10 is above the control strip and cancels; one at -16 falls on the strip, where it
// must leave the aiming open.
INSTANTIATE_TEST_SUITE_P(Heights, AimingCancelTest,
                         ::testing::Values(CancelCase{-10, true}, CancelCase{-16, false}));

TEST_F(AbilitiesTest, TheClickOnThePlaneButtonIsNoTapButTheNextTapCancels) {
    // Taken from the button's own rectangle, so the touch and the press hit the same spot wherever
    // the button is laid out.
    const engine::Vec2 button =
        Handler("AbilityPlaneOn").Owner().GetComponent<engine::RectTransform>()->Rect().Center();
    // The window presses the button under a finger that lifts in this frame.
    Frame([&] {
        engine::Input::PointerDown(1, button, 0);
        engine::Input::PointerUp(1, button, 0);
        engine::PressAt(Scene(), button);
    });
    ASSERT_TRUE(screen.overlay->ActiveSelf());
    // One more frame, because the touch that opened the overlay could otherwise be taken for a
    // cancelling tap a frame late.
    Frame();
    EXPECT_TRUE(screen.overlay->ActiveSelf());
    Tap({2, -11});
    Frame();
    EXPECT_FALSE(screen.overlay->ActiveSelf());
}

TEST_F(AbilitiesTest, ASwipeNeverCancelsTheAiming) {
    ASSERT_TRUE(Press("AbilityPlaneOn").accepted);
    Frame();
    Frame([] { engine::Input::PointerDown(1, ScreenOf({1, -10}), 0); });
    // The height is the one at which a plain tap cancels, so the half unit of movement is what
    // makes the difference.
    Frame([] { engine::Input::PointerMove(1, ScreenOf({1.5f, -10})); });
    Frame([] { engine::Input::PointerUp(1, ScreenOf({1.5f, -10}), 0); });
    Frame();
    EXPECT_TRUE(screen.overlay->ActiveSelf());
}

TEST_F(AbilitiesTest, TheArrowRemoverWaitsForTheOverlayToClose) {
    ASSERT_TRUE(Press("AbilityPlaneOn").accepted);
    Run(0.6);
    // Kept as a handle because it turns false when the arrow is removed, which a plain reference
    // could not show.
    const engine::ObjectHandle loose = CreateAimArrow(Scene(), {0, 0, 0}).GetHandle();
    // As long as the wait before it, giving the remover time to act while the overlay is still
    // open.
    Run(0.6);
    EXPECT_TRUE(loose) << "kept while the overlay is shown";
    screen.overlay->SetActive(false);
    Frame();
    EXPECT_FALSE(loose) << "removed once the overlay has closed";
}

}  // namespace
}  // namespace game
