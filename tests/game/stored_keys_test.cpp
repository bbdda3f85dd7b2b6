// The stored keys: one table with each key's text, kind and missing rule. The texts are what the
// players' saved files hold, so they never change.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/key_value_store.h"
#include "game/battle/battle_types.h"
#include "game/menus/player_pref_names.h"

namespace game {
namespace {

using P = PlayerPrefNames;

// A saved file of an earlier version of the game, with keys of every kind, reads back through the
// declared keys: their texts and kinds are those of the file.
TEST(StoredKeysTest, ASavedFileReadsThroughTheDeclaredKeys) {
    engine::KeyValueStore store = engine::KeyValueStore::FromText(R"({"format": 1, "values": {
        "BrightnesSlider": {"real": 4.5}, "ScrollingSpeed": {"real": 0.02},
        "Side": {"int": 1}, "CurrentLevelID": {"int": 12}, "lastRatingRequestTime": {"text": "77"},
        "AdUnitId": {"text": "own-unit"}, "OverallCreated": {"int": 5001},
        "MachinegunnerDeaths": {"int": 9}, "IsBlackAndWhiteUnlocked": {"int": 1},
        "SoundVolume": {"real": 0.5}, "WindowWidth": {"int": 1600}}})");
    EXPECT_EQ(store.Get(P::BrightnesSlider), 4.5f);
    EXPECT_EQ(store.Get(P::ScrollingSpeed), 0.02f);
    EXPECT_EQ(store.Get(P::Side), 1);
    EXPECT_EQ(store.Get(P::CurrentLevelID), 12);
    EXPECT_EQ(store.Get(P::lastRatingRequestTime), "77");
    EXPECT_EQ(store.Get(P::AdUnitId), "own-unit");
    EXPECT_EQ(store.Get(P::OverallCreated), 5001);
    EXPECT_EQ(store.Get(kDeathsByClass[static_cast<int>(SoldierClassEnum::Machinegunner)]), 9)
        << "machine gunners' deaths";
    EXPECT_EQ(store.Get(P::IsBlackAndWhiteUnlocked), 1);
    EXPECT_EQ(store.Get(P::SoundVolume), 0.5f);
    EXPECT_EQ(store.Get(P::WindowWidth), 1600);
}

// Each row of the table is found by its text, with the kind its constant has.
TEST(StoredKeysTest, EveryRowIsFoundByItsTextAndNoOtherTextIsAKey) {
    std::set<std::string_view> names;
    for (const StoredKeyRow& row : kStoredKeys) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name << " is declared twice";
        EXPECT_EQ(FindStoredKey(row.name), &row);
    }
    struct Case {
        std::string_view name;
        PrefKind kind;
        MissingRule missing;
    };
    for (const Case& c :
         {Case{"Sounds", PrefKind::Int, MissingRule::CreatedOnStart},
          Case{"BrightnesSlider", PrefKind::Real, MissingRule::ZeroMeansDefault},
          Case{"lastRatingRequestTime", PrefKind::Text, MissingRule::CreatedOnStart},
          Case{"AdUnitId", PrefKind::Text, MissingRule::ReadsDefault},
          Case{"CampaignDifficulty", PrefKind::Int, MissingRule::CreatedOnStart},
          Case{"PlaneCreated", PrefKind::Int, MissingRule::ReadsZero}}) {
        const StoredKeyRow* row = FindStoredKey(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->kind, c.kind) << c.name;
        EXPECT_EQ(row->missing, c.missing) << c.name;
    }
    for (std::string_view typo : {"Sound", "sounds", "BrightnessSlider", "CurrentLevelId", ""}) {
        EXPECT_EQ(FindStoredKey(typo), nullptr) << typo;
    }
}

// The defaults the readers fall back on are the keys' own.
TEST(StoredKeysTest, MissingKeysFallBackToTheirDefaults) {
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    EXPECT_EQ(store.GetOrFallback(P::AdUnitId), kDefaultAdUnitId);
    EXPECT_EQ(store.GetOrFallback(P::ServicesEnvironment), kDefaultServicesEnvironment);
    EXPECT_EQ(store.GetOrFallback(P::SoundVolume), kDefaultVolume);
    EXPECT_EQ(store.GetOrFallback(P::BrightnesSlider), kDefaultBrightness);
    EXPECT_EQ(store.GetOrFallback(P::ParticleQuality), kDefaultParticleQuality);
    EXPECT_EQ(store.GetOrFallback(P::CampaignDifficulty), kDefaultCampaignDifficulty);
    EXPECT_EQ(store.GetOrFallback(P::Sounds), 1);
    EXPECT_EQ(store.GetOrFallback(P::Side), 0);
}

}  // namespace
}  // namespace game
