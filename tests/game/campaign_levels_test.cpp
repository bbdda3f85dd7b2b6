#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numeric>
#include <set>
#include <string>

#include "engine/key_value_store.h"
#include "engine/runtime.h"
#include "game/ai/ai_values.h"
#include "game/setup/data_saver.h"
#include "game/setup/startup.h"
#include "scenes/level_scenes.h"

namespace game {
namespace {

const LevelClass::LevelModel& Campaign() {
    static const LevelClass::LevelModel model =
        *DataSaver::loadDataResources<LevelClass::LevelModel>("LevelData/LevelData");
    return model;
}

int TimerTotal(const LevelClass::Level& l) {
    return std::accumulate(l.AiUnitsNormalTimerAdditions.begin(),
                           l.AiUnitsNormalTimerAdditions.begin() + 4, 0);
}
int Specials(const LevelClass::Level& l) {
    return std::accumulate(l.AiUnitsSpecial.begin(), l.AiUnitsSpecial.begin() + 6, 0);
}

TEST(CampaignLevels, TheFileIsPlainAscii) {
    std::ifstream in(std::string(NML_DATA_DIR) + "/LevelData/LevelData.json", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(text.empty());
    for (unsigned char c : text) EXPECT_LT(c, 128);
}

TEST(CampaignLevels, EveryTrenchLiesInsideItsFieldInOrder) {
    for (int id = 1; id <= 26; ++id) {
        const LevelClass::Level* l = FindLevel(Campaign(), id);
        ASSERT_NE(l, nullptr) << id;
        const auto& xs = l->TrenchPositionsX;
        ASSERT_GE(xs.size(), 2u) << id;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            // Room at each edge for the spawn and the end zone.
            EXPECT_LE(std::abs(xs[i]), l->LevelWidth - 2.5) << id;
            if (i > 0) {
                EXPECT_GT(xs[i] - xs[i - 1], 3.0) << id << ": trenches too close";
            }
        }
    }
}

TEST(CampaignLevels, TheFieldsVaryAndSomeOfThemRain) {
    std::set<int> widths;
    std::set<std::size_t> trenchCounts;
    int rainy = 0;
    for (const auto& l : Campaign().levels) {
        widths.insert(l.LevelWidth);
        trenchCounts.insert(l.TrenchPositionsX.size());
        rainy += l.IsRaining ? 1 : 0;
    }
    EXPECT_GE(widths.size(), 8u);
    EXPECT_GE(trenchCounts.size(), 4u);
    EXPECT_GT(rainy, 3);
    EXPECT_LT(rainy, 13);
}

// The opponent fields at most two specials, one per button slot: a third would never be
// spawned, and an artillery strike or strafing run left without a slot would never recharge.
TEST(CampaignLevels, EveryOpponentSpecialHasASlot) {
    for (int id = 1; id <= 26; ++id) {
        SCOPED_TRACE(id);
        EXPECT_LE(Specials(*FindLevel(Campaign(), id)), 2);
    }
}

// Within each part of the campaign the opponent never gets poorer from one level to the next,
// and while its specials stay the same its ordinary units never come slower; the second part
// begins a notch easier than the first one ended.
TEST(CampaignLevels, TheOpponentRampsUpWithinEachPart) {
    for (auto [first, last] : {std::pair{1, 18}, std::pair{19, 26}}) {
        for (int id = first + 1; id <= last; ++id) {
            SCOPED_TRACE(id);
            const LevelClass::Level& before = *FindLevel(Campaign(), id - 1);
            const LevelClass::Level& now = *FindLevel(Campaign(), id);
            EXPECT_GE(Specials(now), Specials(before));
            if (now.AiUnitsSpecial == before.AiUnitsSpecial) {
                EXPECT_LE(TimerTotal(now), TimerTotal(before));
            }
        }
    }
    EXPECT_GT(TimerTotal(*FindLevel(Campaign(), 19)), TimerTotal(*FindLevel(Campaign(), 18)));
    // The computer brings its mortar on level 11 and each ability on the level the player gets
    // it (the artillery strike on 14, the strafing run on 17), one at a time beside the mortar;
    // it has no special before the player's first on level 5.
    for (int id = 1; id <= 26; ++id) {
        SCOPED_TRACE(id);
        const LevelClass::Level& l = *FindLevel(Campaign(), id);
        EXPECT_EQ(l.AiUnitsSpecial[3] + l.AiUnitsSpecial[4], id >= 14 ? 1 : 0);
        EXPECT_EQ(l.AiUnitsSpecial[3], id >= 14 && id < 17 ? 1 : 0);
        EXPECT_EQ(l.AiUnitsSpecial[2], id >= 11 ? 1 : 0);
        EXPECT_EQ(Specials(l) > 0, id >= 5);
    }
}

TEST(CampaignLevels, EveryLevelStartsABattle) {
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Runtime runtime;
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    runtime.GetWorld().UseStore(&store);
    engine::KeyValueStore::SetCurrent(&store);
    LevelScene made;
    runtime.RegisterScene(kCampaignScene, [&made](engine::Scene& s) { made = BuildLevelScene(s); });
    for (int id = 1; id <= 26; ++id) {
        store.SetInt("CurrentLevelID", id);
        runtime.LoadScene(kCampaignScene);
        runtime.Step();
        ASSERT_TRUE(made.startup && made.startup->prepared) << id;
        EXPECT_EQ(AIValues::current->trenchList.size(),
                  FindLevel(Campaign(), id)->TrenchPositionsX.size())
            << id;
    }
    engine::KeyValueStore::SetCurrent(nullptr);
}

}  // namespace
}  // namespace game
