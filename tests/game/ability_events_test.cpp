// Each ability called is one event in the battle's list, saying whose it is and where it strikes;
// the statistics and the battle record take it from there.
#include <gtest/gtest.h>

#include <vector>

#include "game/abilities/ability_mortar_spawner.h"
#include "game/abilities/plane_strafing_run.h"
#include "game/ai/ai_abilities.h"
#include "game/battle/battle_event_list.h"
#include "game/battle/battle_record.h"
#include "scenes/ability_templates.h"
#include "tests/game/command_fixture.h"

namespace game::testing {
namespace {

// What a reader learnt of one ability event while hearing it.
struct Heard {
    BattleAbility which = BattleAbility::None;
    BattleSide side = BattleSide::Player;
    engine::Vec3 at, to;
    // Counts are kept in place of the lists themselves. Every value is copied while the callback
    // runs, so nothing here depends on how long the event's ability pointer stays valid.
    std::size_t impacts = 0, moments = 0;
};

// Hears each call twice: from the world's event list into `heard`, and from the battle record into
// `lines`. The tests compare the two with each other and with the counters in the store.
class AbilityEventsTest : public CommandFixture {
  protected:
    void SetUp() override {
        CommandFixture::SetUp();
        listening.Listen(BattleEvents::Of(runtime.GetWorld()), [this](const BattleEvent& e) {
            // Other kinds of event share the list, and an ability event may carry a null ability,
            // so both are dropped before the pointer is read.
            if (e.kind != BattleEventKind::AbilityCalled || !e.ability) return;
            // Inside a lambda this returns from the callback alone: the test is marked failed but
            // runs on, with nothing added to `heard`.
            ASSERT_NE(e.unit, nullptr) << "the ability's own object";
            heard.push_back({e.ability->which, e.side, e.ability->at, e.ability->to,
                             e.ability->impacts.size(), e.ability->moments.size()});
        });
        recording = BattleRecord::onEvent.Subscribe([this](const nlohmann::json& e) {
            if (e["type"] == "ability") lines.push_back(e);
        });
    }
    void TearDown() override {
        // Both callbacks capture this fixture, and onEvent is static and outlives it, so they are
        // detached before the base class takes its own state down.
        BattleRecord::onEvent.Unsubscribe(recording);
        listening.Reset();
        CommandFixture::TearDown();
    }

    BattleEventSubscription listening;
    int recording = 0;
    std::vector<Heard> heard;
    std::vector<nlohmann::json> lines;
};

TEST_F(AbilityEventsTest, ThePlayersStrikeIsOneEventCountedAndRecordedOnce) {
    ASSERT_TRUE(Press("AbilityArtilleryOn").accepted);
    Frame();
    // The tap's height is -9 but the event reports -13.9: x is kept as tapped and y is replaced by
    // the ground's.
    Tap({4, -9});
    Run(4);  // the whole salvo, and the marker gone
    // Fatal, because the lines below index the first element.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].which, BattleAbility::ArtilleryStrike);
    EXPECT_EQ(heard[0].side, BattleSide::Player);
    EXPECT_FLOAT_EQ(heard[0].at.x, 4);
    EXPECT_FLOAT_EQ(heard[0].at.y, -13.9f) << "on the ground line under the tap";
    EXPECT_EQ(heard[0].impacts, 5u);
    EXPECT_EQ(heard[0].moments, 5u);
    EXPECT_EQ(store.GetInt("ArtilleryCreated"), 1);
    EXPECT_EQ(store.GetInt("PlaneCreated"), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["which"], "artillery");
    EXPECT_EQ(lines[0]["side"], "player");
    EXPECT_EQ(lines[0]["shells"], 5);
    EXPECT_EQ(lines[0]["drops"].size(), 5u);
    EXPECT_EQ(lines[0]["x"], 4.0);
}

TEST_F(AbilityEventsTest, AStrafingRunIsOneEventWithItsLineAndShots) {
    // Called straight on the scene, with no button or tap. In this fixture the Germans are heard
    // as the player's side.
    LaunchStrafingRun(Scene(), {-2, -13, 0}, {2, -13.5f, 0}, FreePlaySide::Germans);
    Run(3);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].which, BattleAbility::StrafingRun);
    EXPECT_EQ(heard[0].side, BattleSide::Player);
    // The first point is the higher one here, -13 against -13.5, so `at` is the left end and the
    // record says fromLeft.
    EXPECT_FLOAT_EQ(heard[0].at.y, -13) << "from the upper end";
    EXPECT_FLOAT_EQ(heard[0].to.y, -13.5f);
    EXPECT_EQ(heard[0].impacts, 30u);
    EXPECT_EQ(store.GetInt("PlaneCreated"), 1);
    EXPECT_EQ(store.GetInt("ArtilleryCreated"), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["which"], "strafe");
    EXPECT_EQ(lines[0]["side"], "player");
    EXPECT_EQ(lines[0]["direction"], "fromLeft");
    EXPECT_EQ(lines[0]["shots"], 30);
}

// The computer's abilities are its own in the list; the lifetime statistics have always counted
// every strike and run of the battle, whoever called it.
TEST_F(AbilityEventsTest, TheComputersAbilitiesAreTheComputers) {
    // The computer passes a point already on the ground line, so no tap is projected. The strike
    // comes before the run, and the indexes below rely on that order.
    ComputerArtilleryStrike(Scene(), CreateArtilleryStrike, {-6, -13.9f, 0});
    ComputerStrafingRun(Scene(), CreateStrafingRunMarker, {0, 0, 0}, {-6, -13, 0}, {-2, -13.5f, 0});
    Run(1);
    ASSERT_EQ(heard.size(), 2u);
    for (const Heard& h : heard) EXPECT_EQ(h.side, BattleSide::Computer);
    EXPECT_EQ(heard[0].which, BattleAbility::ArtilleryStrike);
    EXPECT_EQ(heard[1].which, BattleAbility::StrafingRun);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["side"], "ai");
    EXPECT_EQ(lines[1]["side"], "ai");
    EXPECT_EQ(store.GetInt("ArtilleryCreated"), 1);
    EXPECT_EQ(store.GetInt("PlaneCreated"), 1);
}

TEST_F(AbilityEventsTest, ALineTooHighCallsNothingAndCountsNothing) {
    // Ends at -11.75 and -12.25 are refused, where -13 and -13.5 in the test above were flown. The
    // refusal skips the event list but still writes a record line, so `lines` can be longer than
    // `heard`.
    LaunchStrafingRun(Scene(), {-2, -11.75f, 0}, {2, -12.25f, 0}, FreePlaySide::Germans);
    Run(2);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(store.GetInt("PlaneCreated"), 0);
    ASSERT_EQ(lines.size(), 1u) << "the record still says why nothing came";
    EXPECT_EQ(lines[0]["tooHigh"], true);
}

// What counts is the event, whoever raises it (the network's abilities will raise theirs).
TEST_F(AbilityEventsTest, TheStatisticsCountTheEventsOfTheList) {
    // The fixture's listener asserts that an event has a unit, so even a hand-made event needs an
    // object.
    engine::GameObject& caller = Scene().CreateObject("Caller");
    AbilityCall strike;
    strike.which = BattleAbility::ArtilleryStrike;
    AbilityCall run;
    run.which = BattleAbility::StrafingRun;
    BattleEvent e;
    e.kind = BattleEventKind::AbilityCalled;
    e.unit = &caller;
    BattleEvents& events = BattleEvents::Of(runtime.GetWorld());
    // The same strike is raised twice on purpose: each raise counts, giving two strikes and one
    // run, though only two calls exist.
    for (const AbilityCall* call : {&strike, &strike, &run}) {
        e.ability = call;
        events.Raise(e);
    }
    // The kind is still AbilityCalled, so it is the null pointer alone that keeps the counters at
    // 2 and 1 and the record at three lines.
    e.ability = nullptr;  // an event that names no ability counts for none
    events.Raise(e);
    EXPECT_EQ(store.GetInt("ArtilleryCreated"), 2);
    EXPECT_EQ(store.GetInt("PlaneCreated"), 1);
    EXPECT_EQ(lines.size(), 3u);
}

}  // namespace
}  // namespace game::testing
