// The battle's list of events: who hears an event and in what order, subscribing and leaving
// while an event is delivered, the frame's list, and one list per battle.
#include "game/battle/battle_event_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"

namespace game {
namespace {

// Sets the kind alone and leaves the other fields at their defaults, which is enough for tests
// that only look at delivery.
BattleEvent Of(BattleEventKind kind) {
    BattleEvent e;
    e.kind = kind;
    return e;
}

class BattleEventListTest : public ::testing::Test {
  protected:
    engine::Runtime runtime;
    // Looks the list up by this runtime's world, so a test with a second runtime still gets the
    // right one.
    BattleEvents& Events() { return BattleEvents::Of(runtime.GetWorld()); }
    std::vector<std::string> heard;
    // Each reader appends its name when called, so the order of heard is the order of delivery.
    // The name is captured by value because the reader outlives this call.
    int Listen(std::string name, Hearing stage) {
        return Events().Subscribe([this, name](const BattleEvent&) { heard.push_back(name); },
                                  stage);
    }
};

TEST_F(BattleEventListTest, ReadersHearStageByStageAndInSubscriptionOrderWithinAStage) {
    // Subscribed out of stage order on purpose: the stage decides, then who came first.
    Listen("trench", Hearing::Trenches);
    Listen("opponent 1", Hearing::Opponents);
    Listen("later", Hearing::Later);
    Listen("statistics", Hearing::Statistics);
    Listen("opponent 2", Hearing::Opponents);
    Listen("record", Hearing::Record);
    Listen("counts", Hearing::OpponentCounts);
    Events().Raise(Of(BattleEventKind::Died));
    // The two opponents stay in the order they subscribed, though "later" and "statistics" came
    // between them.
    EXPECT_EQ(heard, (std::vector<std::string>{"statistics", "counts", "record", "opponent 1",
                                               "opponent 2", "trench", "later"}));
}

TEST_F(BattleEventListTest, EachEventIsHeardInFullBeforeTheNextAndAtOnce) {
    // Raise delivers at once, even from inside a reader. The first reader hears reachedEdge and
    // raises died, both readers hear died, and only then does the second hear reachedEdge. A
    // reader in a later stage can therefore hear a consequence before its cause.
    std::vector<std::string> order;
    Events().Subscribe(
        [&](const BattleEvent& e) {
            order.push_back("a:" + std::string(BattleEventKindName(e.kind)));
            // A reader that raises another event: it is delivered to everybody first.
            if (e.kind == BattleEventKind::ReachedEdge) Events().Raise(Of(BattleEventKind::Died));
        },
        Hearing::Opponents);
    Events().Subscribe(
        [&](const BattleEvent& e) {
            order.push_back("b:" + std::string(BattleEventKindName(e.kind)));
        },
        Hearing::Later);
    Events().Raise(Of(BattleEventKind::ReachedEdge));
    EXPECT_EQ(order,
              (std::vector<std::string>{"a:reachedEdge", "a:died", "b:died", "b:reachedEdge"}));
}

TEST_F(BattleEventListTest, LeavingAndJoiningWhileAnEventIsDelivered) {
    int second = 0, late = 0, self = 0;
    // The readers capture these ids by reference, because an id is known only after Subscribe has
    // returned. Both are set before the first Raise.
    int secondId = 0, selfId = 0;
    selfId = Events().Subscribe([&](const BattleEvent&) {
        ++self;
        Events().Unsubscribe(selfId);  // leaves while its own call runs
    });
    // Runs before the second reader, since both share the default stage and this one subscribed
    // earlier. On the second raise it unsubscribes an id that is already gone, which must do
    // nothing.
    Events().Subscribe([&](const BattleEvent&) {
        Events().Unsubscribe(secondId);  // the next reader hears nothing more, not even this
        Events().Subscribe([&](const BattleEvent&) { ++late; });
    });
    secondId = Events().Subscribe([&](const BattleEvent&) { ++second; });
    Events().Raise(Of(BattleEventKind::UnitMade));
    EXPECT_EQ(self, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(late, 0) << "a reader who joins during an event hears the next one";
    Events().Raise(Of(BattleEventKind::UnitMade));
    EXPECT_EQ(self, 1);
    // The first raise added one late reader, and the second raise calls it once. The one added
    // during the second raise hasn't heard anything yet, so the count is 1 and not 2.
    EXPECT_EQ(late, 1);
    // The second raise added one more late reader; the first late reader and it remain.
    EXPECT_EQ(Events().SubscriberCount(), 3u);
}

TEST_F(BattleEventListTest, ASubscriptionEndsWithItsHolder) {
    int count = 0;
    {
        // The inner block ends the holder's life before the second raise, so the reader hears only
        // the first and the list is left with no subscribers.
        BattleEventSubscription s;
        s.Listen(Events(), [&](const BattleEvent&) { ++count; });
        Events().Raise(Of(BattleEventKind::UnitMade));
        EXPECT_TRUE(s.Active());
    }
    Events().Raise(Of(BattleEventKind::UnitMade));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Events().SubscriberCount(), 0u);
}

TEST_F(BattleEventListTest, TheFramesListHoldsThisFramesEventsInOrder) {
    Events().Raise(Of(BattleEventKind::UnitMade));
    Events().Raise(Of(BattleEventKind::Died));
    ASSERT_EQ(Events().ThisFrame().size(), 2u);
    EXPECT_EQ(Events().ThisFrame()[0].kind, BattleEventKind::UnitMade);
    EXPECT_EQ(Events().ThisFrame()[1].kind, BattleEventKind::Died);
    // Stepping the runtime is what begins the new frame; raising events alone keeps adding to the
    // same list.
    runtime.Step();
    EXPECT_TRUE(Events().ThisFrame().empty()) << "a new frame starts an empty list";
    Events().Raise(Of(BattleEventKind::LeftTrench));
    ASSERT_EQ(Events().ThisFrame().size(), 1u);
    EXPECT_EQ(Events().ThisFrame()[0].kind, BattleEventKind::LeftTrench);
}

TEST_F(BattleEventListTest, TwoBattlesOnOneThreadNeverHearEachOther) {
    // Both runtimes live at once on this thread, so only the world passed to Of tells their lists
    // apart. The event raised here must show up neither with the other's reader nor in its frame
    // list.
    engine::Runtime other;
    int here = 0, there = 0;
    Events().Subscribe([&](const BattleEvent&) { ++here; });
    BattleEvents::Of(other.GetWorld()).Subscribe([&](const BattleEvent&) { ++there; });
    Events().Raise(Of(BattleEventKind::Died));
    EXPECT_EQ(here, 1);
    EXPECT_EQ(there, 0);
    EXPECT_EQ(BattleEvents::Of(other.GetWorld()).ThisFrame().size(), 0u);
}

TEST(BattleUnitClassTest, SoldierClassesKeepTheirNumbersAndTanksAreApart) {
    // Walks the soldier classes by number, from 0 up to and including Assault. The conversion must
    // keep the number, so that a value can be cast between the two enums, and none may land on
    // Tank.
    for (int c = 0; c <= static_cast<int>(SoldierClassEnum::Assault); ++c) {
        const BattleUnitClass u = UnitClassOf(static_cast<SoldierClassEnum>(c));
        EXPECT_EQ(static_cast<int>(u), c);
        EXPECT_NE(u, BattleUnitClass::Tank);
    }
}

}  // namespace
}  // namespace game
