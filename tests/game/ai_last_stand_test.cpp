// The computer pushed back to the trench at its own edge: the longer it stays pinned there, the
// longer its ordinary units take, and a trench won back further out undoes it again.
#include "game/ai/ai_last_stand.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/setup/selected_buttons.h"
#include "tests/game/ai_fixture.h"

namespace game {
namespace {

using testing::AIFixture;
using C = SoldierClassEnum;

TEST(AILastStandTest, TheExtraWaitGrowsWithTheTimePinnedAndFallsWithTheTimeFree) {
    struct Case {
        double pinned, free;  // seconds pinned, then seconds holding a trench further out
        float extraWait;
    };
    const Case cases[] = {
        {0, 0, 0},    {30, 0, 0},  {45, 0, 3},  {60, 0, 6},   {90, 0, 12},
        {900, 0, 12}, {90, 30, 6}, {90, 60, 0}, {90, 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pinned << " pinned, " << c.free << " free");
        AILastStand stand;
        stand.Advance(false, AILastStand::kLongBattle);
        stand.Advance(true, c.pinned);
        stand.Advance(false, c.free);
        EXPECT_NEAR(stand.ExtraWait(), c.extraWait, 1e-4);
    }
    // Time free never banks credit against the next stand.
    AILastStand stand;
    stand.Advance(false, 500);
    stand.Advance(true, 45);
    EXPECT_NEAR(stand.ExtraWait(), 3, 1e-4);
}

TEST(AILastStandTest, PastTwelveMinutesTheComputerTiresWhereverItStands) {
    struct Case {
        double free;  // battle seconds without being pinned
        float extraWait;
    };
    const Case cases[] = {{719, 0}, {720, 0}, {735, 3}, {750, 6}, {780, 12}, {2000, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.free);
        AILastStand stand;
        stand.Advance(false, c.free);
        EXPECT_EQ(stand.PinnedSeconds(), 0);
        EXPECT_NEAR(stand.ExtraWait(), c.extraWait, 1e-4);
    }
    // Pinned and tired at once, the longer of the two waits holds: 45 s pinned alone gives 3 s,
    // 20 s past the twelfth minute 4 s.
    AILastStand stand;
    stand.Advance(false, 695);
    stand.Advance(true, 45);
    EXPECT_NEAR(stand.ExtraWait(), 4, 1e-4);
}

TEST(AILastStandTest, OnlyTheTimePinnedInALongBattleCounts) {
    AILastStand stand;
    stand.Advance(true, AILastStand::kLongBattle - 1);
    EXPECT_EQ(stand.PinnedSeconds(), 0);
    EXPECT_EQ(stand.ExtraWait(), 0);
    stand.Advance(true, 1);
    EXPECT_EQ(stand.PinnedSeconds(), 0);
    stand.Advance(true, 45);
    EXPECT_NEAR(stand.PinnedSeconds(), 45, 1e-9);
    EXPECT_NEAR(stand.ExtraWait(), 3, 1e-4);
}

class AILastStandFixture : public AIFixture, public ::testing::WithParamInterface<bool> {
  protected:
    bool FromRight() const { return GetParam(); }
    void SetUp() override {
        AIFixture::SetUp();
        CreateSelectionRecord(Scene(),
                              FromRight() ? "AttackDirectionRightOff" : "AttackDirectionLeftOff");
    }
    // Trenches listed from the player's edge towards the computer's.
    std::vector<Trench*> FromPlayersEdge(const std::vector<float>& xs) {
        std::vector<Trench*> t = MakeTrenches(xs);
        if (FromRight()) std::reverse(t.begin(), t.end());
        return t;
    }
};

TEST_P(AILastStandFixture, PinnedIsHoldingNothingButTheTrenchAtItsOwnEdge) {
    enum Holder { Nobody, Player, Computer };
    struct Case {
        const char* what;
        Holder holders[3];  // from the player's edge
        bool pinned;
    };
    const Case cases[] = {
        {"only its last trench", {Player, Nobody, Computer}, true},
        {"its last trench, the player's men far off", {Nobody, Nobody, Computer}, true},
        {"a trench further out as well", {Player, Computer, Computer}, false},
        {"a trench further out only", {Player, Computer, Nobody}, false},
        {"none, the player next to its last", {Nobody, Player, Nobody}, true},
        {"none, the player in its last", {Nobody, Nobody, Player}, true},
        {"none, the player far off", {Player, Nobody, Nobody}, false},
        {"none, nobody anywhere", {Nobody, Nobody, Nobody}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runtime.LoadScene("FreeplayLevelTemplate");
        CreateSelectionRecord(Scene(),
                              FromRight() ? "AttackDirectionRightOff" : "AttackDirectionLeftOff");
        std::vector<Trench*> t = FromPlayersEdge({-8, 0, 8});
        for (int i = 0; i < 3; ++i) {
            if (c.holders[i] == Player) Fill(*t[i], 3, C::Riflemen, UnitOwner::Player);
            if (c.holders[i] == Computer) Fill(*t[i], 3, C::Riflemen, UnitOwner::Computer);
        }
        Values().Assess();
        EXPECT_EQ(PinnedToLastTrench(Values()), c.pinned);
    }
}

TEST_P(AILastStandFixture, PinnedToItsLastTrenchForLongTheComputerWaitsLongerForItsUnits) {
    // The ordinary units recharge in three seconds. Pinned to the trench at its edge, the
    // computer waits three seconds for the first five and a half minutes (five of battle, half
    // a minute pinned), then longer and longer until fifteen; holding the middle trench too, it
    // never waits more than three.
    struct Case {
        bool holdsTheMiddle;
        double lastWait;  // seconds from the last unit made to the next ready
    };
    for (const Case c : {Case{false, 15}, Case{true, 3}}) {
        SCOPED_TRACE(c.holdsTheMiddle);
        runtime.LoadScene("FreeplayLevelTemplate");
        CreateSelectionRecord(Scene(),
                              FromRight() ? "AttackDirectionRightOff" : "AttackDirectionLeftOff");
        std::vector<Trench*> t = FromPlayersEdge({-8, 0, 8});
        Fill(*t[0], 3, C::Riflemen, UnitOwner::Player);
        if (c.holdsTheMiddle) Fill(*t[1], 3, C::Riflemen, UnitOwner::Computer);
        Fill(*t[2], 3, C::Riflemen, UnitOwner::Computer);
        AIButtonTimers& timers = *AIButtonTimers::current;
        timers.timerRiflemen = TimerModel(SoldierClassesEnum::Riflemen, 3);
        timers.timerMachinegunner = TimerModel(SoldierClassesEnum::Machinegunner, 3);
        timers.timerMarksman = TimerModel(SoldierClassesEnum::Marksman, 3);
        timers.timerOfficer = TimerModel(SoldierClassesEnum::Officer, 3);
        struct Wait {
            double from, seconds;  // battle seconds when the unit was made, and the wait
        };
        std::vector<Wait> waits;
        const double start = engine::Time::GameTime();
        while (engine::Time::GameTime() - start < 600) {
            timers.UseNormalButtons();
            const double from = engine::Time::GameTime();
            while (!timers.isRiflemenReady && engine::Time::GameTime() - from < 60) Run(1.0 / 60);
            waits.push_back({from - start, engine::Time::GameTime() - from});
        }
        ASSERT_GE(waits.size(), 20u);
        for (std::size_t i = 0; i < waits.size(); ++i) {
            SCOPED_TRACE(waits[i].from);
            // Nothing before five and a half minutes, never shorter than the wait before.
            if (waits[i].from + waits[i].seconds < 330) {
                EXPECT_NEAR(waits[i].seconds, 3, 0.1);
            }
            if (i > 0) {
                EXPECT_GE(waits[i].seconds, waits[i - 1].seconds - 0.05);
            }
        }
        EXPECT_NEAR(waits.back().seconds, c.lastWait, 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(BothDirections, AILastStandFixture, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "PlayerFromTheRight" : "PlayerFromTheLeft";
                         });

}  // namespace
}  // namespace game
