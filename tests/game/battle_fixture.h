/*
 * Gives battle tests a loaded field and the means to put soldiers on it and let time pass. SetUp
 * prepares the world first and loads the scene last, because loading it builds the field. A
 * derived test that wants another width must set it before calling this SetUp.
 */
#pragma once
// A small battlefield for game tests: a runtime (with its own clock, seeded generator and
// in-memory store) and the field's edge volumes, stepped frame by frame.
#include <gtest/gtest.h>

#include "engine/key_value_store.h"
#include "engine/runtime.h"
#include "game/battle/game_variables.h"
#include "scenes/battle_field.h"
#include "scenes/unit_templates.h"

namespace game::testing {

class BattleFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        runtime.GetWorld().random.Seed(11);
        runtime.GetWorld().UseStore(&store);
        runtime.RegisterScene(sceneName,
                              [this](engine::Scene& s) { field = BuildBattleField(s, width); });
        runtime.LoadScene(sceneName);
    }
    engine::Scene& Scene() { return *runtime.ActiveScene(); }
    GameVariables& Gv() { return *GameVariables::Find(Scene()); }
    void Run(double seconds) {
        // Rounds to the nearest frame at 60 per second, so 0.1 s is 6 frames.
        const long long frames = static_cast<long long>(seconds * 60 + 0.5);
        for (long long i = 0; i < frames; ++i) runtime.Step();
    }
    Soldier& Spawn(SoldierClassEnum c, UnitOwner owner, float x) {
        return CreateSoldier(Scene(), c, owner,
                             owner == UnitOwner::Player ? PlayerLook() : ComputerLook(),
                             {x, kTrenchHeight, 0});
    }

    std::string sceneName = "FreeplayLevelTemplate";
    float width = 15;
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Runtime runtime;
    // Declared after the runtime, so the scope ends before the world it refers to is destroyed.
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    BattleField field;
};

}  // namespace game::testing
