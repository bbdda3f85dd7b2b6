// A soldier dies once: however many blasts and bullets reach the body, the death is recorded by the
// first of them, and counted, reported and stored once.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "game/battle/battle_events.h"
#include "game/battle/battle_record.h"
#include "game/battle/encounter.h"
#include "game/battle/soldier.h"
#include "scenes/weapon_templates.h"
#include "tests/game/battle_fixture.h"

namespace game {
namespace {

using testing::BattleFixture;

// Each death is gathered from separate places: the recorded events, a signal for each side, the
// battle counters and the store. A soldier counted twice in one place shows up as a disagreement
// with the others.
class SoldierDeathTest : public BattleFixture {
  protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // The handler writes into this fixture's vectors and onEvent is reached through the class,
        // not through an object the fixture owns, so the returned number is kept for TearDown to
        // unsubscribe with.
        listener = BattleRecord::onEvent.Subscribe([this](const nlohmann::json& e) {
            if (e["type"] == "death") deaths.push_back(e);
            if (e["type"] == "shot") shots.push_back(e);
            if (e["type"] == "explosion") {
                for (const auto& name : e["killed"]) blastKills.push_back(name);
            }
        });
        engine::GameObject* game = Scene().FindWithTag(tags::kGame);
        // A fatal failure here makes the test body be skipped, so the calls through the pointer
        // below never see null.
        ASSERT_NE(game, nullptr);
        game->GetComponent<AIEvents>()->onDeathOfAISoldier.Subscribe([this] { ++aiDeaths; });
        game->GetComponent<GameEvents>()->onDeathOfPlayerSoldier.Subscribe(
            [this] { ++playerDeaths; });
    }
    void TearDown() override {
        BattleRecord::onEvent.Unsubscribe(listener);
        BattleFixture::TearDown();
    }
    // Computer riflemen standing side by side, started.
    std::vector<Soldier*> Group(int count, float x) {
        std::vector<Soldier*> group;
        for (int i = 0; i < count; ++i) {
            // Neighbours stand 0.2 apart, so five soldiers from x = 0 stand at 0, 0.2, 0.4, 0.6
            // and 0.8.
            group.push_back(&Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, x + 0.2f * i));
            group.back()->SetCanMove(false);
        }
        Run(1.0 / 60);
        return group;
    }
    // Every record of the deaths agrees with this many soldiers dead.
    void ExpectDeathsRecorded(int dead) {
        std::set<long long> ids;
        // The set collapses repeated ids: five events with ids 1, 2, 3, 3, 4 pass the size check
        // on deaths but leave only four ids here.
        for (const auto& d : deaths) ids.insert(d["id"].get<long long>());
        EXPECT_EQ(deaths.size(), static_cast<std::size_t>(dead)) << "one death event each";
        EXPECT_EQ(ids.size(), static_cast<std::size_t>(dead));
        EXPECT_EQ(Gv().soldiersDead, dead);
        EXPECT_EQ(store.GetInt("OverallDeaths"), dead);
        // This equals the overall count only while every dead soldier is a rifleman, so tests
        // using this helper must kill no other class.
        EXPECT_EQ(store.GetInt("RiflemenDeaths"), dead);
        EXPECT_EQ(aiDeaths + playerDeaths, dead);
        EXPECT_LE(Gv().soldiersDead, Gv().soldiersCreated);
    }

    int listener = 0;
    std::vector<nlohmann::json> deaths;
    std::vector<nlohmann::json> shots;
    std::vector<std::string> blastKills;
    int aiDeaths = 0;
    int playerDeaths = 0;
};

TEST_F(SoldierDeathTest, ThreeShellsLandingInOneFrameOnFiveRiflemenKillEachOnce) {
    std::vector<Soldier*> group = Group(5, 0);
    // No frame runs between the three calls, so the bursts are all in place before the next Run.
    // They lie inside the row, which spans 0 to 0.8.
    for (float x : {0.2f, 0.4f, 0.6f}) CreateMortarImpact(Scene(), {x, kTrenchHeight, 0});
    Run(0.5);
    for (const Soldier* s : group) EXPECT_TRUE(s->HasDied());
    ExpectDeathsRecorded(5);
    EXPECT_EQ(aiDeaths, 5);
    // The names from all bursts are added together, so one soldier listed by two bursts would make
    // six.
    EXPECT_EQ(blastKills.size(), 5u) << "each body counts for the burst that killed it";
}

// A body already down, reached again by every kind of weapon, in the same frame or later.
TEST_F(SoldierDeathTest, EveryWeaponReachingASoldierAlreadyDownDoesNothing) {
    struct Source {
        const char* name;
        std::function<void(Soldier&)> strike;
    };
    const auto burst = [this](engine::GameObject& (*make)(engine::Scene&, engine::Vec3)) {
        // The function pointer is captured by copy because the parameter is gone once burst
        // returns. The victim's position is read when the strike happens, so it lands on the body.
        return [this, make](Soldier& victim) { make(Scene(), victim.Owner().Position()); };
    };
    const Source sources[] = {
        {"mortar shell", burst(CreateMortarImpact)},
        {"grenade", burst(CreateGrenadeExplosion)},
        {"tank shell", burst(CreateExplosion)},
        {"another kill", [](Soldier& victim) { Soldier::Kill(victim); }},
    };
    // Counters and events are not reset between rounds, so the expected total grows by one each
    // round, up to 8 for four sources at two timings.
    int dead = 0;
    for (const Source& source : sources) {
        for (const bool sameFrame : {true, false}) {
            SCOPED_TRACE(std::string(source.name) + (sameFrame ? ", same frame" : ", later"));
            Soldier& victim = *Group(1, 0).front();
            ASSERT_TRUE(Soldier::Kill(victim));
            ++dead;
            // Without this Run the strike comes in the same frame as the kill.
            if (!sameFrame) Run(0.5);
            source.strike(victim);
            Run(0.5);
            EXPECT_FALSE(Soldier::Kill(victim)) << "nor does a kill after that";
            ExpectDeathsRecorded(dead);
            EXPECT_TRUE(blastKills.empty()) << "a burst lists only what it killed";
            // The next round spawns at the same x = 0, so this body has to be gone first. The
            // victim reference must not be used past this point.
            Run(8);  // the body is gone
        }
    }
}

// A marksman's bullet kills; in the same frame more bullets and a shell reach the falling body.
TEST_F(SoldierDeathTest, ShotsAndAShellAtASoldierShotDeadInTheSameFrameRecordNothingMore) {
    Soldier& marksman = Spawn(SoldierClassEnum::Marksman, UnitOwner::Player, -12);
    marksman.SetCanMove(false);
    Soldier& victim = *Group(1, 12).front();
    Encounter& aim = *marksman.Owner().FindChild("Range")->GetComponent<Encounter>();
    // A shot may miss, so it is repeated until one kills, with 40 as the limit. ResolveShot
    // returns true for a miss too: it tells that a shot was resolved, not that it hit.
    for (int i = 0; i < 40 && !victim.HasDied(); ++i) {
        ASSERT_TRUE(aim.ResolveShot(*victim.OwnBox(), ShotWeapon::Marksman));
    }
    ASSERT_TRUE(victim.HasDied());
    ASSERT_EQ(shots.back()["hit"], true);
    // Misses were recorded as well, so the number is remembered rather than assumed to be one.
    // Shots at the fallen body must leave it unchanged.
    const std::size_t fired = shots.size();
    ASSERT_NE(victim.OwnBox(), nullptr) << "the body is still there until the frame ends";
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(aim.ResolveShot(*victim.OwnBox(), ShotWeapon::Marksman))
            << "bullets find no one to hit in a fallen body";
    }
    EXPECT_EQ(shots.size(), fired);
    CreateMortarImpact(Scene(), victim.Owner().Position());
    Run(0.5);
    ExpectDeathsRecorded(1);
    EXPECT_EQ(aiDeaths, 1);
    EXPECT_TRUE(blastKills.empty());
}

}  // namespace
}  // namespace game
