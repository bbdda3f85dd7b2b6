/*
 * Ends battles and checks what the ending leaves behind: the campaign progress in the store, which
 * of the three end screens is up, and the counters written on it. Each test calls Prepare on a
 * loaded battle before ending it, because that marks the battle as campaign or freeplay and
 * attaches the screens to the current scene. The battle then ends through GameOver or by a soldier
 * reaching the edge. Results are read from the fixture's store and from the screens, so a test
 * that plays several battles has to empty the store and reload the scene in between.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "game/battle/battle_record.h"
#include "game/battle/game_variables.h"
#include "game/setup/startup.h"
#include "scenes/end_screens.h"
#include "tests/game/battle_fixture.h"

namespace game {
namespace {

using testing::BattleFixture;

class EndOfBattleTest : public BattleFixture {
  protected:
    // The level matters only for a campaign battle, where a Startup component carries it; freeplay
    // callers pass 0 and it is ignored. Call this once per loaded scene, as it adds a component
    // and a set of screens each time.
    void Prepare(bool campaign, int level) {
        Run(1.0 / 60);  // the battle's start resets its counters
        GameVariables& gv = Gv();
        gv.isCampaignLevel = campaign;
        if (campaign) {
            Startup& s = gv.Owner().AddComponent<Startup>();
            s.currentLevelID = level;
        }
        screens = BuildEndScreens(Scene(), gv);
    }
    // Adds up the three flags as 0 or 1. A result of 1 rules out a second screen being up behind
    // the expected one.
    int Shown() const {
        int n = 0;
        for (auto* c : {screens.win, screens.loose, screens.campaignWin}) n += c->IsShown();
        return n;
    }
    EndScreens screens;
};

struct CampaignCase {
    int level;
    bool won;
    int expectedLevelID;  // 0: not written
    // Also the expected NewPointMessage, since both keys get the same number here.
    int expectedPoints;
};

// A win stores level + 1. Level 22 is even and earns a point, 5 is odd and earns none, and 24 is
// even but past the limit.
TEST_F(EndOfBattleTest, CampaignWinsAdvanceTheLevelAndEarnPointsOnEvenLevelsUpTo22) {
    const std::vector<CampaignCase> cases = {{4, true, 5, 1},   {5, true, 6, 0},  {22, true, 23, 1},
                                             {24, true, 25, 0}, {4, false, 0, 0}, {13, false, 0, 0},
                                             {26, false, 0, 0}};
    for (const CampaignCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.won ? " won" : " lost"));
        // Without this the point earned in the first row would still be there in the second, which
        // expects 0.
        store.DeleteAll();
        // The speed is global and an ended battle can leave it at 0, so the next row would start
        // with time standing still.
        engine::Time::SetSpeed(1);
        runtime.LoadScene(sceneName);
        Prepare(true, c.level);
        // GameOver takes true for a defeat of the player, hence the negation.
        Gv().GameOver(!c.won);
        EXPECT_EQ(store.HasKey("CurrentLevelID"), c.expectedLevelID != 0);
        EXPECT_EQ(store.GetInt("CurrentLevelID"), c.expectedLevelID);
        EXPECT_EQ(store.GetInt("UpgradePoints"), c.expectedPoints);
        EXPECT_EQ(store.GetInt("NewPointMessage"), c.expectedPoints);
        EXPECT_EQ(Shown(), 1);
        EXPECT_TRUE((c.won ? screens.win : screens.loose)->IsShown());
    }
}

TEST_F(EndOfBattleTest, WinningTheLastLevelCompletesTheCampaign) {
    sceneName = "CampaignLevelTemplate";
    runtime.RegisterScene(sceneName, [this](engine::Scene& s) { field = BuildBattleField(s, 15); });
    runtime.LoadScene(sceneName);
    store.SetInt("CurrentLevelID", 26);
    store.SetInt("CurrentCampaignCreated", 812);
    store.SetInt("CurrentCampaignDeaths", 530);
    Prepare(true, 26);
    Gv().GameOver(false);
    EXPECT_TRUE(screens.campaignWin->IsShown());
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(store.GetInt("BeatCampaign"), 1);
    EXPECT_EQ(store.GetInt("LastCampaignCreated"), 812);
    EXPECT_EQ(store.GetInt("LastCampaignDeaths"), 530);
    // There is no level 27 to advance to, and 26 lies above the limit of 22, so no point is earned
    // either.
    EXPECT_EQ(store.GetInt("CurrentLevelID"), 26);
    EXPECT_EQ(store.GetInt("UpgradePoints"), 0);
}

TEST_F(EndOfBattleTest, LosingTheLastLevelStillCopiesTheCampaignStatistics) {
    store.SetInt("CurrentCampaignCreated", 90);
    Prepare(true, 26);
    Gv().GameOver(true);
    EXPECT_TRUE(screens.loose->IsShown());
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(store.GetInt("BeatCampaign"), 0);
    EXPECT_EQ(store.GetInt("LastCampaignCreated"), 90);
}

TEST_F(EndOfBattleTest, FreeplayScreenShowsBothCountersOnceAndReportsIt) {
    Prepare(false, 0);
    std::vector<nlohmann::json> events;
    const int listener = BattleRecord::onEvent.Subscribe([&](const nlohmann::json& e) {
        if (e["type"] == "gameOver") events.push_back(e);
    });
    Gv().soldiersCreated = 40;
    Gv().soldiersDead = 25;
    Gv().GameOver(false);
    // onEvent is static and the listener holds the local vector by reference, so it has to be
    // detached before the test returns.
    BattleRecord::onEvent.Unsubscribe(listener);
    EXPECT_TRUE(screens.win->IsShown());
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(engine::Time::Speed(), 0);
    const std::string created = std::string(kCreatedLabel) + "40";
    const std::string dead = std::string(kDeadLabel) + "25";
    // All three screens get their texts, although only the win screen is visible.
    for (auto* t :
         {Gv().solCreatedWin.Get(), Gv().solCreatedLoose.Get(), Gv().solCreatedCampaignWin.Get()})
        EXPECT_EQ(t->text, created);
    for (auto* t :
         {Gv().solDeathWin.Get(), Gv().solDeathLoose.Get(), Gv().solDeathCampaignWin.Get()})
        EXPECT_EQ(t->text, dead);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["screen"], "win");

    // A later arrival changes nothing: no second screen, no second append.
    Gv().GameOver(true);
    EXPECT_TRUE(screens.win->IsShown());
    EXPECT_FALSE(screens.loose->IsShown());
    EXPECT_EQ(Gv().solCreatedWin->text, created);
    EXPECT_EQ(Gv().winner, BattleWinner::Player);
}

TEST_F(EndOfBattleTest, AComputerSoldierAtThePlayersEdgeShowsTheDefeatScreen) {
    Prepare(false, 0);
    Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, -12);
    Run(10);
    EXPECT_TRUE(GameVariables::isGameOver);
    EXPECT_TRUE(screens.loose->IsShown());
    EXPECT_EQ(Shown(), 1);
    // The soldier is spawned after Prepare's frame has reset the counters, so it is the one unit
    // counted.
    EXPECT_EQ(Gv().solCreatedLoose->text, std::string(kCreatedLabel) + "1");
}

}  // namespace
}  // namespace game
