#pragma once
// A battle with the player's battle screen: the field, the selection record, the buttons, the
// overlay, touch orders and the camera, stepped frame by frame with the input of each frame.
#include <gtest/gtest.h>

#include <functional>

#include "engine/clock.h"
#include "engine/input.h"
#include "engine/key_value_store.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "game/ai/ai.h"
#include "game/battle/game_variables.h"
#include "game/command/battle_buttons.h"
#include "game/command/button_handler.h"
#include "game/setup/selected_buttons.h"
#include "scenes/battle_field.h"
#include "scenes/battle_screen.h"
#include "scenes/unit_templates.h"

namespace game::testing {

class CommandFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Random::Seed(5);
        engine::KeyValueStore::SetCurrent(&store);
        if (beforeLoad) beforeLoad();
        runtime.RegisterScene(sceneName, [this](engine::Scene& s) {
            field = BuildBattleField(s, width);
            record =
                CreateSelectionRecord(s, "AttackDirectionLeftOff").GetComponent<SelectedButtons>();
            if (!flag.empty()) record->selectedFlag = flag;
            BattleScreenOptions options;
            options.spawnBox = field.soldierSpawnLeft;
            options.fieldWidth = width;
            screen = BuildBattleScreen(s, field, options);
        });
        runtime.LoadScene(sceneName);
        Frame();  // every component has started
    }
    void TearDown() override {
        engine::KeyValueStore::SetCurrent(nullptr);
        engine::Input::Reset();
        engine::Time::Reset();
        GameVariables::isGameOver = false;
    }
    engine::Scene& Scene() { return *runtime.ActiveScene(); }
    GameVariables& Gv() { return *GameVariables::Find(Scene()); }
    // One frame: the hand's input first (as the window feeds it), then the step.
    void Frame(const std::function<void()>& input = nullptr) {
        runtime.Input().BeginFrame(RealTime());
        if (input) input();
        runtime.Step();
    }
    void Run(double seconds) {
        const long long frames = static_cast<long long>(seconds * 60 + 0.5);
        for (long long i = 0; i < frames; ++i) Frame();
    }
    ButtonHandler& Handler(const char* name) { return *FindButtonHandler(Scene(), name); }
    bool Pressable(const char* name) {
        return Handler(name).Owner().GetComponent<engine::UiButton>()->IsPressable();
    }
    PressResult Press(const char* name) { return PressBattleButton(Scene(), name); }
    double RealTime() { return runtime.GetWorld().clock.RealTime(); }
    static engine::Vec2 ScreenOf(engine::Vec2 world) {
        return engine::Input::MainCamera().WorldToScreen(world);
    }
    // A quick tap at a world point: down and up in one frame, delivered to this battle's hand.
    void Tap(engine::Vec2 world) {
        Frame([this, world] {
            const engine::Vec2 at = runtime.Input().camera.WorldToScreen(world);
            runtime.Input().PointerDown(1, at, RealTime());
            runtime.Input().PointerUp(1, at, RealTime());
        });
    }

    std::string sceneName = "FreeplayLevelTemplate";
    std::string flag;
    float width = 20;
    std::function<void()> beforeLoad;
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Runtime runtime;
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    BattleField field;
    BattleScreen screen;
    SelectedButtons* record = nullptr;
};

}  // namespace game::testing
