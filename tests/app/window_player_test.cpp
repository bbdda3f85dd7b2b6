// The window's hand: a click that one of the screen's controls takes never reaches the field.
#ifdef NML_HAVE_SDL

#include "app/window_player.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/battle_recorder.h"
#include "app/battle_runner.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "game/battle/game_variables.h"
#include "game/battle/trench.h"
#include "game/command/battle_buttons.h"
#include "tests/app/runner_test_helpers.h"

namespace app {
namespace {

class WindowPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::KeyValueStore::SetCurrent(&store);
        runtime.GetWorld().UseStore(&store);
        ScenarioHooks hooks;
        hooks.started = [this](const Scenario& s) { recorder.Started(s, &store); };
        const Scenario s = runner_test::Parse(R"({"until": 86400, "screen": true,
            "freeplay": {"activeNormalButtons": ["CreateRiflemenOn"]}, "opponent": false,
            "units": [{"class": "Riflemen", "x": -6.5, "count": 3}]})");
        RegisterBattleScene(runtime, s, hooks);
        runtime.LoadScene(ScenarioSceneName(s));
        engine::World::Scope scope(runtime.GetWorld());
        player.Attach(*runtime.ActiveScene());
        // The men walk into the first trench (x -6) and stay there.
        Frames(240);
    }
    void TearDown() override {
        engine::KeyValueStore::SetCurrent(nullptr);
        game::GameVariables::isGameOver = false;
    }
    engine::Scene& Scene() { return *runtime.ActiveScene(); }
    // One frame of the window's loop; with a click at a window point when given.
    void Frame(std::optional<engine::Vec2> click = std::nullopt) {
        engine::World::Scope scope(runtime.GetWorld());
        engine::Input::BeginFrame(engine::Time::RealTime());
        if (click) {
            engine::Input::PointerDown(1, *click, engine::Time::RealTime());
            engine::Input::PointerUp(1, *click, engine::Time::RealTime());
            ASSERT_TRUE(engine::Input::Tapped());
            player.Click(Scene(), platform::UiView::Fit(1280, 720), *click, false);
        }
        runtime.Step();
        player.AfterStep(Scene());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The window point of a control, and the camera moved so that the first trench's soldiers
    // stand under it.
    engine::Vec2 OverTrench(const char* control) {
        engine::World::Scope scope(runtime.GetWorld());
        engine::GameObject* o = game::FindObjectAnyState(Scene(), control);
        EXPECT_NE(o, nullptr) << control;
        if (!o) return {};
        const engine::Vec2 at = o->GetComponent<engine::RectTransform>()->Rect().Center();
        engine::Camera& camera = engine::Input::MainCamera();
        camera.screenWidth = 1280;
        camera.screenHeight = 720;
        const engine::Vec2 world = camera.ScreenToWorld(at);
        camera.position.x += -6.0f - world.x;
        camera.position.y += -13.9f - world.y;
        return at;
    }
    int InTrench() {
        engine::World::Scope scope(runtime.GetWorld());
        int n = 0;
        for (const auto& h : game::GameVariables::Find(Scene())->Trenches())
            if (h && h->trenchID == 0) n = h->soldierCount;
        return n;
    }
    std::vector<ScenarioAction::Kind> Recorded() const {
        std::vector<ScenarioAction::Kind> kinds;
        for (const ScenarioAction& a : recorder.Actions()) kinds.push_back(a.kind);
        return kinds;
    }

    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Runtime runtime;
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    BattleRecorder recorder{"unused"};
    std::ofstream trace;
    WindowPlayer player{recorder, trace};
};

using Kind = ScenarioAction::Kind;

TEST_F(WindowPlayerTest, ClickingResumeDoesNotTapTheFieldUnderIt) {
    ASSERT_EQ(InTrench(), 3);
    Frame(OverTrench("PauseButton"));
    ASSERT_EQ(Recorded(), std::vector<Kind>{Kind::Pause});
    Frames(30);
    Frame(OverTrench("Resume"));
    Frames(120);
    EXPECT_EQ(Recorded(), (std::vector<Kind>{Kind::Pause, Kind::Resume}));
    EXPECT_EQ(InTrench(), 3) << "nobody was ordered out of the trench";
}

// The same click where no control is: the field takes it, between two frames.
TEST_F(WindowPlayerTest, AClickBesideTheControlsOrdersTheTrenchUnderIt) {
    ASSERT_EQ(InTrench(), 3);
    const engine::Vec2 resume = OverTrench("Resume");
    Frame(resume);  // the pause menu is closed: nothing is there
    Frames(120);
    EXPECT_EQ(Recorded(), std::vector<Kind>{Kind::Tap});
    ASSERT_FALSE(recorder.Actions().empty());
    EXPECT_EQ(*recorder.Actions()[0].frame, 241) << "after the frame that saw the click";
    EXPECT_LT(InTrench(), 3) << "the men left the trench";
}

}  // namespace
}  // namespace app

#endif  // NML_HAVE_SDL
