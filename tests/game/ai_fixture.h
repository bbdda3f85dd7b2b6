/*
 * Builds a fresh battle for each test and offers helpers to populate it. SetUp puts the clock, the
 * random numbers and the key-value store into a known state, then loads a scene whose builder
 * creates the field and the opponent. Tests reach the opponent through its current pointers, add
 * trenches and soldiers to the active scene, and either fill trench lists directly or let Run step
 * the frames. TearDown undoes the global settings so that they don't reach the next test.
 */
#pragma once
// A battlefield with the computer opponent's objects (not yet started) and a few trenches, for
// the opponent's tests. Trench lists can be filled by hand so a decision can be tested without
// walking soldiers there first.
#include <gtest/gtest.h>

#include <vector>

#include "engine/animator.h"
#include "engine/clock.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "game/ai/ai_behaviour.h"
#include "game/ai/ai_button_timers.h"
#include "game/ai/ai_groups.h"
#include "game/ai/ai_soldier_generator.h"
#include "game/ai/ai_spawner.h"
#include "game/ai/ai_tactics.h"
#include "game/ai/ai_values.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"
#include "scenes/battle_field.h"
#include "scenes/level_scenes.h"
#include "scenes/trench_template.h"
#include "scenes/unit_templates.h"
#include "tests/game/soldier_test_access.h"

namespace game::testing {

class AIFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Random::Seed(5);
        engine::KeyValueStore::SetCurrent(&store);
        runtime.RegisterScene("FreeplayLevelTemplate", [this](engine::Scene& s) {
            // Runs on each LoadScene, so it uses the width set at that moment and replaces the
            // field of the previous load.
            field = BuildBattleField(s, width);
            BuildComputerOpponent(s, field);
        });
        runtime.LoadScene("FreeplayLevelTemplate");
    }
    void TearDown() override {
        // The store is a member of the fixture, so the global pointer to it must go before the
        // fixture does.
        engine::KeyValueStore::SetCurrent(nullptr);
        engine::Time::Reset();
    }
    engine::Scene& Scene() { return *runtime.ActiveScene(); }
    AIValues& Values() { return *AIValues::current; }
    void Run(double seconds) {
        // Counts 60 frames to the second and rounds to the nearest, so 1.8 seconds are 108 frames.
        const long long frames = static_cast<long long>(seconds * 60 + 0.5);
        for (long long i = 0; i < frames; ++i) runtime.Step();
    }
    std::vector<Trench*> MakeTrenches(const std::vector<float>& xs) {
        std::vector<Trench*> out;
        for (engine::GameObject* o : CreateTrenches(Scene(), xs)) out.push_back(TrenchOf(*o));
        return out;
    }
    Soldier& Make(SoldierClassEnum c, UnitOwner owner, float x = 0) {
        return CreateSoldier(Scene(), c, owner,
                             owner == UnitOwner::Player ? PlayerLook() : ComputerLook(),
                             {x, kTrenchHeight, 0});
    }
    // Lists soldiers of a class in a trench as if they had entered it.
    std::vector<Soldier*> Fill(Trench& t, int count, SoldierClassEnum c, UnitOwner owner) {
        std::vector<Soldier*> out;
        for (int i = 0; i < count; ++i) {
            Soldier& s = Make(c, owner, t.Owner().Position().x);
            SoldierTestAccess::isInTrench(s) = true;
            t.soldiersInTrench.push_back(s.HandleAs<Soldier>());
            t.soldierCount = static_cast<int>(t.soldiersInTrench.size());
            // The first soldier listed decides whose trench it is, so a later Fill for the other
            // side would not change it.
            t.isAIControlled = t.soldiersInTrench.front()->IsAIControlled();
            out.push_back(&s);
        }
        return out;
    }

    float width = 15;
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Runtime runtime;
    // Must stay below runtime: members are built in order and destroyed in reverse, so the scope
    // ends while the world still exists.
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    BattleField field;
};

}  // namespace game::testing
