// Whole battles of every unit class over trenches, with the player's taps: however the fights,
// blasts and shells fall, every death is counted once and the player's soldiers never stand about.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/random.h"
#include "game/battle/battle_record.h"
#include "game/battle/encounter.h"
#include "game/battle/soldier.h"
#include "game/command/player_click.h"
#include "scenes/tank_template.h"
#include "scenes/trench_template.h"
#include "tests/game/battle_fixture.h"

namespace game {
namespace {

using testing::BattleFixture;

constexpr SoldierClassEnum kClasses[] = {
    SoldierClassEnum::Riflemen, SoldierClassEnum::Marksman, SoldierClassEnum::Machinegunner,
    SoldierClassEnum::Mortar,   SoldierClassEnum::Officer,  SoldierClassEnum::Grenadier,
    SoldierClassEnum::Assault,
};

class RandomBattlesTest : public BattleFixture {
  protected:
    void SetUp() override {
        BattleFixture::SetUp();
        listener = BattleRecord::onEvent.Subscribe([this](const nlohmann::json& e) {
            if (e["type"] == "death" && e["class"] != "Tank") deathIds.insert(e["id"].get<long>());
            if (e["type"] == "death" && e["class"] != "Tank") ++deathEvents;
        });
    }
    void TearDown() override {
        BattleRecord::onEvent.Unsubscribe(listener);
        BattleFixture::TearDown();
    }
    // Both sides' units, drawn by the battle's own generator, walking in from beyond the edges.
    void Armies() {
        for (const UnitOwner owner : {UnitOwner::Player, UnitOwner::Computer}) {
            const float side = owner == UnitOwner::Player ? -1.0f : 1.0f;
            // The player's side the stronger, so that its soldiers live to storm the trenches.
            const int groups = owner == UnitOwner::Player ? engine::Random::Range(5, 9)
                                                          : engine::Random::Range(2, 5);
            for (int group = groups; group > 0; --group) {
                const float x = side * engine::Random::Range(width - 1, width + 4);
                if (engine::Random::Range(0, 8) == 0) {
                    CreateTank(Scene(), owner,
                               owner == UnitOwner::Player ? PlayerLook() : ComputerLook(),
                               {x, kTrenchHeight, 0});
                    continue;
                }
                const SoldierClassEnum c = kClasses[engine::Random::Range(0, 7)];
                for (int i = engine::Random::Range(1, 5); i > 0; --i) {
                    soldiers.push_back(Spawn(c, owner, x + side * 0.5f * i).HandleAs<Soldier>());
                }
            }
        }
    }

    int listener = 0;
    std::set<long> deathIds;
    int deathEvents = 0;
    std::vector<engine::Handle<Soldier>> soldiers;
};

TEST_F(RandomBattlesTest, EveryDeathCountsOnceAndThePlayersSoldiersKeepGoing) {
    width = 12;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Time::Reset();
        runtime.LoadScene(sceneName);
        store = engine::KeyValueStore::InMemory();
        engine::Random::Seed(seed);
        deathIds.clear();
        deathEvents = 0;
        soldiers.clear();
        // Trenches anywhere, some close enough for their holders to fight across.
        std::vector<float> trenchXs;
        for (int i = engine::Random::Range(2, 5); i > 0; --i)
            trenchXs.push_back(engine::Random::Range(3 - width, width - 3));
        std::sort(trenchXs.begin(), trenchXs.end());
        CreateTrenches(Scene(), trenchXs);
        Armies();
        // The player sends every trench forward now and then, as a player would. A player's
        // soldier out of the trenches with no enemy in range walks: never for five seconds on end
        // does it stand where it stood.
        std::vector<float> lastX(soldiers.size(), 0);
        std::vector<int> standing(soldiers.size(), 0);
        for (int second = 0; second < 300 && Gv().winner == BattleWinner::None; ++second) {
            if (second % 12 == 11) {
                for (float x : trenchXs) PlaceClickMarker(Scene(), {x, kTrenchHeight});
            }
            Run(1);
            for (std::size_t i = 0; i < soldiers.size(); ++i) {
                const Soldier* s = soldiers[i].Get();
                if (!s || s->HasDied() || s->IsAIControlled()) continue;
                const float x = s->Owner().Position().x;
                const bool idle = x == lastX[i] && !s->IsInTrench() &&
                                  s->SoldierClassProp() != SoldierClassEnum::Mortar &&
                                  !(s->GetEncounter() && s->GetEncounter()->HasEnemies());
                standing[i] = idle ? standing[i] + 1 : 0;
                lastX[i] = x;
                if (standing[i] == 5) {
                    ADD_FAILURE() << SoldierClassName(s->SoldierClassProp()) << " standing at " << x
                                  << " since " << second - 4 << " s";
                }
            }
        }
        const int dead = Gv().soldiersDead;
        EXPECT_LE(dead, Gv().soldiersCreated);
        EXPECT_EQ(deathEvents, dead);
        EXPECT_EQ(static_cast<int>(deathIds.size()), dead);
        EXPECT_EQ(store.GetInt("OverallDeaths"), dead);
        int byClass = 0;
        for (const char* key :
             {"RiflemenDeaths", "MarksmanDeaths", "MachinegunnerDeaths", "MortarDeaths",
              "OfficerDeaths", "GrenadierDeaths", "AssaultDeaths"}) {
            byClass += store.GetInt(key);
        }
        EXPECT_EQ(byClass, dead);
    }
}

}  // namespace
}  // namespace game
