// The tutorial as a new player meets it: from the first start's recommendation through every
// instruction to the win, which is remembered; and the edge cases of its steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/battle_runner.h"
#include "app/menu_battles.h"
#include "engine/box_volume.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "game/battle/battle_record.h"
#include "game/battle/battle_types.h"
#include "game/battle/game_variables.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"
#include "game/command/battle_buttons.h"
#include "game/command/swipe_move.h"
#include "game/menus/player_pref_names.h"
#include "game/menus/scene_transitions.h"
#include "game/setup/selected_buttons.h"
#include "game/setup/startup.h"
#include "game/tutorial/tutorial_steps.h"
#include "scenes/battle_field.h"
#include "scenes/menu_scenes.h"
#include "scenes/tutorial_scene.h"
#include "scenes/unit_templates.h"

namespace app {
namespace {

using P = game::PlayerPrefNames;

// Plays the tutorial scene frame by frame on a runtime without a window and checks which
// instruction objects are active. The fixture registers the menus and battles over an in-memory
// store and notes the tutorial's events as they arrive. Tests enter through the first start, the
// menu button or a direct scene load, act through scenario actions or by moving the camera, and
// step the runtime until the next instruction appears. The later tests reach into single step
// components to pin down their timing, their list of enemies and their hold on the camera.
class TutorialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::KeyValueStore::SetCurrent(&store);
        runtime.GetWorld().UseStore(&store);
        game::RegisterMenuScenes(runtime, {});
        ScenarioError error;
        // The limit is a full day of battle time, so no test here is cut short by it.
        base =
            *ParseScenario(R"({"seed": 3, "until": 86400, "screen": true, "freeplay": {}})", error);
        RegisterMenuBattles(runtime, base, {});
        // Step names are kept in the order they fire, repeats included. The callback holds this
        // fixture, so TearDown must take it off again by the number returned here.
        listener = game::BattleRecord::onEvent.Subscribe([this](const nlohmann::json& e) {
            if (e["type"] == "tutorialStep") steps.push_back(e["step"].get<std::string>());
            if (e["type"] == "tutorialFinished") finished = true;
        });
    }
    void TearDown() override {
        game::BattleRecord::onEvent.Unsubscribe(listener);
        // The store is a member of the fixture, so the global pointer to it has to be cleared
        // before the fixture goes.
        engine::KeyValueStore::SetCurrent(nullptr);
        engine::Time::Reset();
    }
    engine::Scene& Scene() { return *runtime.ActiveScene(); }
    engine::GameObject* Find(const std::string& name) {
        // Finds inactive objects as well, which the tests need to look at or switch on steps that
        // have not begun.
        return game::FindObjectAnyState(Scene(), name);
    }
    bool Shown(const std::string& name) {
        // An object that does not exist counts as not shown, so a false result alone does not
        // prove that the name is in the scene.
        engine::GameObject* o = Find(name);
        return o && o->ActiveInHierarchy();
    }
    void Press(const std::string& name) {
        engine::GameObject* o = Find(name);
        ASSERT_NE(o, nullptr) << name;
        // Presses the point at the control's centre instead of calling the button, so the press
        // has to land there. A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(
            engine::PressAt(Scene(), o->GetComponent<engine::RectTransform>()->Rect().Center()))
            << name;
        runtime.Step();
    }
    void Await(const std::string& scene) {
        // The wait gives up at its limit without failing, so the scene name is checked afterwards.
        // The extra step gives the new scene a frame before a test looks at it.
        runtime.RunUntil([&] { return runtime.ActiveSceneName() == scene; }, 120);
        ASSERT_EQ(runtime.ActiveSceneName(), scene);
        runtime.Step();
    }
    void Run(double seconds) {
        // The game steps 60 frames a second, so Run(6.5) makes 390 steps; a fraction of a frame is
        // dropped.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) runtime.Step();
    }
    // Runs until the object is shown, doing `each` every frame; false after `seconds`.
    bool RunUntilShown(const std::string& name, double seconds,
                       const std::function<void()>& each = nullptr) {
        // The check comes before the action and the step, so an object already shown returns at
        // once with no frame run. The check after the loop covers what the last step brought.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (Shown(name)) return true;
            if (each) each();
            runtime.Step();
        }
        return Shown(name);
    }
    // The height defaults to that of the trenches, so a tap on one needs only its x.
    void Act(ScenarioAction::Kind kind, float x = 0, float y = game::kTrenchHeight, int trench = 0,
             float toX = 0, float toY = 0, const std::string& button = "") {
        ScenarioAction a;
        a.kind = kind;
        a.x = x;
        a.y = y;
        a.trench = trench;
        a.toX = toX;
        a.toY = toY;
        a.button = button;
        RunScenarioAction(Scene(), a);
    }
    // Into the tutorial from a fresh store's first main menu, as a new player comes.
    void OpenFromFirstStart() {
        // The fresh store holds no accepted policy, so the policy must be accepted before the
        // tutorial is recommended.
        runtime.LoadScene(game::kMainMenuScene);
        runtime.Step();
        Press("Accept");
        ASSERT_TRUE(Shown("FirstTimePlaying"));
        Press("PlayTutorial");
        Await(game::kTutorialScene);
    }
    // Handed out by reference, so a test can scroll the view by assigning to it as well as read
    // it.
    float& CameraX() { return engine::Input::MainCamera().position.x; }

    // Members are destroyed in reverse order: the scope on the runtime's world goes first, then
    // the runtime, then the store it was given a pointer to. Keep this order.
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Runtime runtime;
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    Scenario base;
    int listener = 0;
    std::vector<std::string> steps;
    bool finished = false;
};

TEST_F(TutorialTest, ANewPlayerIsLedFromTheFirstStartThroughEveryStepToTheWin) {
    OpenFromFirstStart();
    EXPECT_TRUE(Shown("TutorialLook"));
    EXPECT_FALSE(Shown("TutorialRiflemen"));

    // Looking around: five seconds with the view away from where it opened.
    const float opened = CameraX();
    // The view is set 3 units aside again in each frame, so it stays away for the whole step. Five
    // seconds are needed and eight allowed.
    ASSERT_TRUE(RunUntilShown("TutorialRiflemen", 8, [&] { CameraX() = opened + 3; }));
    EXPECT_FALSE(Shown("TutorialLook"));
    // The camera is held on the player's edge while the squad is made.
    engine::GameObject* world = Scene().FindWithTag(game::tags::kGame);
    EXPECT_FALSE(world->GetComponent<game::SwipeMove>()->Enabled());
    EXPECT_FALSE(world->GetComponent<game::ADCamera>()->Enabled());

    Act(ScenarioAction::Kind::Press, 0, 0, 0, 0, 0, "CreateRiflemenOn");
    ASSERT_TRUE(RunUntilShown("TutorialTakeTrench", 15));
    EXPECT_TRUE(world->GetComponent<game::SwipeMove>()->Enabled()) << "the squad came: let go";
    EXPECT_TRUE(world->GetComponent<game::ADCamera>()->Enabled());

    ASSERT_TRUE(RunUntilShown("TutorialOrder", 20)) << "the first trench taken";
    Run(2);
    // The trenches lie at -10.5, 0 and 10.5; this taps the leftmost, the one the squad has just
    // taken.
    Act(ScenarioAction::Kind::Tap, -10.5f);
    ASSERT_TRUE(RunUntilShown("TutorialLock", 15)) << "the trench ordered forward";

    Act(ScenarioAction::Kind::Lock, 0, 0, 0);
    ASSERT_TRUE(RunUntilShown("TutorialArtillery", 1));
    Act(ScenarioAction::Kind::Artillery, 10.5f);
    ASSERT_TRUE(RunUntilShown("TutorialPlane", 2));
    // The abilities share a short recharge here: the plane is ready a few seconds later.
    Run(6.5);
    // A strafe takes two points: it runs from x 8 to x 12.5, across the trench at 10.5.
    Act(ScenarioAction::Kind::Strafe, 8, -13.0f, 0, 12.5f, -13.5f);
    ASSERT_TRUE(RunUntilShown("TutorialEnemy", 10)) << "the aircraft flew";
    EXPECT_TRUE(Shown("EnemyInstructions") || Shown("WinInstructions"));

    // The fight: riflemen whenever they are ready, every trench held sent on now and then.
    int frame = 0;
    // Riflemen are asked for at frames 0, 60, 120 and so on, once a second. The trenches are
    // tapped at frames 120, 360 and 600, every four seconds from the second one. The counter lives
    // outside, so the rhythm carries on from the first wait into the loop below.
    const auto fight = [&] {
        if (frame % 60 == 0) Act(ScenarioAction::Kind::Press, 0, 0, 0, 0, 0, "CreateRiflemenOn");
        if (frame % 240 == 120) {
            for (float x : {-10.5f, 0.0f, 10.5f}) Act(ScenarioAction::Kind::Tap, x);
        }
        ++frame;
    };
    ASSERT_TRUE(RunUntilShown("WinInstructions", 240, fight));
    const game::GameVariables* gv = nullptr;
    // Allows four more minutes. The variables are looked up afresh each frame, and the break
    // leaves the pointer on the finished battle for the checks that follow.
    for (int i = 0; i < 240 * 60; ++i) {
        gv = game::GameVariables::Find(Scene());
        if (gv && gv->isGameOver) break;
        fight();
        runtime.Step();
    }
    ASSERT_TRUE(gv && gv->isGameOver);
    EXPECT_EQ(gv->winner, game::BattleWinner::Player);
    EXPECT_EQ(store.Get(P::HasFinishedTutorial), 1);
    Run(0.1);
    EXPECT_FALSE(Shown("WinInstructions")) << "the end screen stands alone";
    EXPECT_TRUE(Shown("TutorialComplete"));
    EXPECT_TRUE(finished);
    // Each step once, in order; the enemy step may fire twice (its enemies gone, and the
    // player's soldiers through), showing the same last words.
    ASSERT_GE(steps.size(), 8u);
    // The size check above keeps begin() + 8 inside the list.
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 8),
              (std::vector<std::string>{"TutorialLook", "SquadMadeMark", "FirstTrenchMark",
                                        "LeftTrenchMark", "TutorialLock", "TutorialArtillery",
                                        "TutorialPlane", "EnemyStep"}));
    for (std::size_t i = 8; i < steps.size(); ++i) EXPECT_EQ(steps[i], "EnemyStep");
    // Won once, the recommendation stops, even for a player who asked to be reminded.
    store.Set(P::HasStartedBefore, 0);
    runtime.LoadScene(game::kMainMenuScene);
    runtime.Step();
    runtime.Step();
    EXPECT_FALSE(Shown("FirstTimePlaying"));
}

TEST_F(TutorialTest, TheMainMenuOpensTheTutorialToo) {
    // With both set, the main menu opens neither on the policy nor on the recommendation, and the
    // tutorial is reached by its own button.
    store.Set(P::AcceptedPolicy, 1);
    store.Set(P::HasStartedBefore, 1);
    runtime.LoadScene(game::kMainMenuScene);
    runtime.Step();
    Press("TutorialButton");
    Await(game::kTutorialScene);
    EXPECT_TRUE(Shown("TutorialLook"));
    // Its computer side: only the enemies of the start, no computer opponent of its own.
    int enemies = 0;
    // Adds one for each tagged object that carries a Soldier; a tagged object without one is not
    // counted.
    for (engine::GameObject* o : Scene().FindAllWithTag(game::tags::kBritishSoldier))
        enemies += o->GetComponent<game::Soldier>() != nullptr;
    EXPECT_EQ(enemies, 3);
    Run(30);
    int later = 0;
    for (engine::GameObject* o : Scene().FindAllWithTag(game::tags::kBritishSoldier))
        later += o->GetComponent<game::Soldier>() != nullptr;
    EXPECT_EQ(later, 3) << "no reinforcements before the enemy step";
}

TEST_F(TutorialTest, TheCameraStepCountsOnlyTimeAwayFromTheStart) {
    OpenFromFirstStart();
    const float opened = CameraX();
    auto* step = Find("TutorialLook")->GetComponent<game::CameraMovingFive>();
    ASSERT_NE(step, nullptr);
    EXPECT_FLOAT_EQ(step->startPos.x, opened) << "the view had opened when the step began";
    // Away and back within a second, five times over: far more than five seconds pass.
    for (int round = 0; round < 5; ++round) {
        // Each round adds half a second away, and the two seconds back at the start add nothing: 5
        // times 0.5 gives the 2.5 checked below.
        CameraX() = opened + 2;
        Run(0.5);
        CameraX() = opened;
        Run(2);
    }
    EXPECT_NEAR(step->time, 2.5f, 0.05f);
    EXPECT_TRUE(Shown("TutorialLook")) << "12.5 s have passed, only 2.5 of them away";
    CameraX() = opened + 2;
    // From 2.5 the count reaches 4.9, just short of the five seconds needed; the next 0.2 takes it
    // to 5.1 and the step ends.
    Run(2.4);
    EXPECT_TRUE(Shown("TutorialLook"));
    Run(0.2);
    EXPECT_TRUE(Shown("TutorialRiflemen"));
}

TEST_F(TutorialTest, TheEnemyStepWaitsOnlyForTheEnemiesOfTheStart) {
    OpenFromFirstStart();
    auto* step = Find("EnemyStep")->GetComponent<game::TenthCollider>();
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->british.size(), 3u);
    // Soldiers that come later do not delay it.
    std::vector<game::Soldier*> later;
    // These stand on the field from now on and are still alive at the end, so a step that waited
    // for them too would not fire.
    for (int i = 0; i < 3; ++i)
        later.push_back(&game::CreateSoldier(Scene(), game::SoldierClassEnum::Riflemen,
                                             game::UnitOwner::Computer, game::ComputerLook(),
                                             {12.5f, game::kTrenchHeight, 0}));
    Run(0.1);
    EXPECT_EQ(step->british.size(), 3u);
    // A copy of the handles, so the test can follow the first three whatever the step does with
    // its own list.
    const std::vector<engine::ObjectHandle> first = step->british;
    for (const auto& h : first) game::Soldier::Kill(*h->GetComponent<game::Soldier>());
    // Their bodies go a while after death; 8 s after the last has gone the step fires.
    const auto allGone = [&] {
        // A handle gives null once its object has been destroyed, which comes some time after the
        // soldier's death.
        for (const auto& h : first)
            if (h.Get()) return false;
        return true;
    };
    runtime.RunUntil(allGone, 30 * 60);
    ASSERT_TRUE(allGone());
    // The wait is bracketed: still hidden 7.9 s after the last body went, shown at 8.1 s.
    // ActiveSelf reads the object's own switch, whereas Shown asks for active parents too, and
    // this test has not walked the tutorial that far.
    Run(7.9);
    EXPECT_FALSE(Find("WinInstructions")->ActiveSelf());
    Run(0.2);
    EXPECT_TRUE(Find("WinInstructions")->ActiveSelf());
    for (game::Soldier* s : later) EXPECT_FALSE(s->HasDied()) << "the later ones still stand";
}

TEST_F(TutorialTest, ATriggerStepWithNothingToShowLeavesTheCameraAlone) {
    OpenFromFirstStart();
    engine::GameObject* world = Scene().FindWithTag(game::tags::kGame);
    auto* swipe = world->GetComponent<game::SwipeMove>();
    auto* keys = world->GetComponent<game::ADCamera>();
    // Both controls start switched off, so finding them on later shows that the step did it.
    swipe->SetEnabled(false);
    keys->SetEnabled(false);
    // The empty pass must come first. The controls are switched off only once, before the loop,
    // and the second pass leaves them on.
    for (bool withSomething : {false, true}) {
        engine::GameObject& o = Scene().CreateObject("Mark");
        o.SetPosition({-12.4f, game::kTrenchHeight, 0});
        o.AddComponent<engine::BoxVolume>(engine::Vec2{0.4f, 6}, engine::Vec2{0, 0});
        auto& step = o.AddComponent<game::FourCollider>();
        step.activateSwipe = swipe->HandleAs<game::SwipeMove>();
        step.activateAD = keys->HandleAs<game::ADCamera>();
        if (withSomething) step.activate = {Scene().CreateObject("Shown").GetHandle()};
        // A new capture for each pass, so the first pass's message cannot stand in for the
        // second's.
        engine::LogCapture log;
        // Created at the mark's own position, so the soldier is inside its volume without having
        // to walk there.
        game::Soldier& s =
            game::CreateSoldier(Scene(), game::SoldierClassEnum::Riflemen, game::UnitOwner::Player,
                                game::PlayerLook(), {-12.4f, game::kTrenchHeight, 0});
        Run(0.2);
        EXPECT_TRUE(log.Contains("Collider activated"));
        EXPECT_TRUE(s.IsInvincible()) << "a player's soldier passing the mark is made invincible";
        EXPECT_EQ(swipe->Enabled(), withSomething);
        EXPECT_EQ(keys->Enabled(), withSomething);
        // The mark and its soldier are removed and a few frames run, so that the next pass meets
        // only its own pair.
        Scene().Destroy(o);
        Scene().Destroy(s.Owner());
        Run(0.1);
    }
}

TEST_F(TutorialTest, TheCameraIsTakenToTheTakenTrenchAndThenLetGo) {
    OpenFromFirstStart();
    // Jumps past the looking and squad steps by switching the objects directly, leaving the first
    // trench step ready for a soldier.
    Find("TutorialLook")->SetActive(false);
    Find("TutorialTakeTrench")->SetActive(true);
    Find("TutorialFirstTrench")->SetActive(true);
    // Placed one unit left of the trench at -10.5, so it has only a short way to go.
    game::Soldier& s =
        game::CreateSoldier(Scene(), game::SoldierClassEnum::Riflemen, game::UnitOwner::Player,
                            game::PlayerLook(), {-11.5f, game::kTrenchHeight, 0});
    ASSERT_TRUE(RunUntilShown("TutorialOrder", 10));
    auto* step = Find("FirstTrenchMark")->GetComponent<game::NineCollider>();
    Run(3);
    EXPECT_FLOAT_EQ(CameraX(), step->endPos.x);
    EXPECT_TRUE(step->hasPositon);
    // The player may scroll away again.
    CameraX() = 3;
    // A second of frames passes with the view left at 3; a step still steering the camera would
    // pull it back.
    Run(1);
    EXPECT_FLOAT_EQ(CameraX(), 3);
    (void)s;
}

TEST_F(TutorialTest, ThePlayersFreeplayChoicesAreLentToTheTutorialAndGivenBack) {
    store.Set(P::AcceptedPolicy, 1);
    store.Set(P::HasStartedBefore, 1);
    runtime.LoadScene(game::kFreeplayFlagScene);
    runtime.Step();
    game::SelectedButtons* kept = game::FindSelectedButtons(Scene());
    ASSERT_NE(kept, nullptr);
    // The flag and direction differ from those the tutorial uses, so a choice that was not given
    // back would show at the end.
    kept->selectedFlag = "BritishFlagOff";
    kept->selectedDirection = "AttackDirectionRightOff";
    kept->selectedSize = "SizeLargeOff";
    kept->activeNormalButtons = {"CreateMarksmanOn"};
    // On the second visit the choices in place may be the tutorial's own. If these were then saved
    // as the player's, the main menu would get the German flag back instead of the British one.
    for (int visit = 0; visit < 2; ++visit) {  // the second: the end screen's restart
        runtime.LoadScene(game::kTutorialScene);
        runtime.Step();
        const auto* startup = Scene().FindComponent<game::BattleStartup>();
        ASSERT_TRUE(startup && startup->prepared);
        // The other tests here aim their taps and strikes at these three positions.
        EXPECT_EQ(startup->currentLevel.TrenchPositionsX, (std::vector<double>{-10.5, 0, 10.5}));
        const game::SelectedButtons* r = game::FindSelectedButtons(Scene());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->selectedDirection, "AttackDirectionLeftOff") << visit;
        EXPECT_EQ(r->selectedFlag, "GermanFlagOff") << visit;
    }
    runtime.LoadScene(game::kMainMenuScene);
    runtime.Step();
    // Looked up again instead of using the earlier pointer, since several scenes have been loaded
    // in between.
    const game::SelectedButtons* back = game::FindSelectedButtons(Scene());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->selectedFlag, "BritishFlagOff");
    EXPECT_EQ(back->selectedDirection, "AttackDirectionRightOff");
    EXPECT_EQ(back->selectedSize, "SizeLargeOff");
    EXPECT_EQ(back->activeNormalButtons, (std::vector<std::string>{"CreateMarksmanOn"}));
}

}  // namespace
}  // namespace app
