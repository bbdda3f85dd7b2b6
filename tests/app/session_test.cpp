// Sessions stepped in turn on one thread: each frame runs in the session's own world, so its
// input, its peer, its restarts and its record reach it and no other.
#include "app/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/battle_recorder.h"
#include "app/battle_runner.h"
#include "engine/clock.h"
#include "engine/component.h"
#include "engine/input.h"
#include "engine/random.h"
#include "game/battle/game_variables.h"
#include "tests/app/runner_test_helpers.h"

namespace app {
namespace {

// What a hook saw: the world it ran in and the frames that world's clock had stepped.
struct Seen {
    engine::World* world;
    long long clockFrames;
    std::string hook;
};

class NotingInput : public SessionInput {
  public:
    explicit NotingInput(std::vector<Seen>& seen, bool tap = false) : seen(seen), tap(tap) {}
    void BeforeStep(Session& session) override {
        engine::Input::BeginFrame(engine::Time::RealTime());
        if (tap) {
            // A quick press and release at one point: a tap this frame.
            engine::Input::PointerDown(1, {100, 100}, engine::Time::RealTime());
            engine::Input::PointerUp(1, {100, 100}, engine::Time::RealTime());
        }
        Note(session, "input");
    }
    void AfterStep(Session& session) override { Note(session, "inputAfter"); }

  private:
    void Note(Session& session, const char* hook) {
        seen.push_back({&engine::World::Current(), session.GetWorld().clock.FrameCount(), hook});
    }
    std::vector<Seen>& seen;
    bool tap;
};

class NotingPeer : public SessionPeer {
  public:
    explicit NotingPeer(std::vector<Seen>& seen) : seen(seen) {}
    void Step(Session& session) override {
        seen.push_back({&engine::World::Current(), session.GetWorld().clock.FrameCount(), "peer"});
    }
    void AfterStep(Session& session) override {
        seen.push_back(
            {&engine::World::Current(), session.GetWorld().clock.FrameCount(), "peerAfter"});
    }

  private:
    std::vector<Seen>& seen;
};

// Counts the frames in which its world's hand tapped.
class TapCounter : public engine::Component {
  public:
    int taps = 0;
    void Update() override {
        if (engine::Input::Tapped()) ++taps;
    }
};

TapCounter& FieldWithTapCounter(Session& session) {
    TapCounter* counter = nullptr;
    session.GetRuntime().RegisterScene("Field", [&counter](engine::Scene& scene) {
        counter = &scene.CreateObject("Counter").AddComponent<TapCounter>();
    });
    session.GetRuntime().LoadScene("Field");
    return *counter;
}

TEST(Sessions, EachFrameRunsItsHooksInItsOwnWorldAroundItsOwnStep) {
    Session a("a"), b("b");
    std::vector<Seen> seenA, seenB;
    NotingInput inputA(seenA), inputB(seenB);
    NotingPeer peerA(seenA), peerB(seenB);
    a.SetInput(&inputA);
    a.SetPeer(&peerA);
    b.SetInput(&inputB);
    b.SetPeer(&peerB);
    a.Step();
    b.Step();
    b.Step();
    a.Step();
    b.Step();
    EXPECT_EQ(a.Frames(), 2);
    EXPECT_EQ(b.Frames(), 3);
    EXPECT_EQ(a.GetWorld().clock.FrameCount(), 2);
    EXPECT_EQ(b.GetWorld().clock.FrameCount(), 3);
    // The input fills the frame and the peer takes it in before the step; both look after it.
    const std::vector<std::pair<std::string, long long>> order = {
        {"input", 0}, {"peer", 0}, {"inputAfter", 1}, {"peerAfter", 1}};
    for (auto [session, seen, frames] : {std::tuple{&a, &seenA, 2}, std::tuple{&b, &seenB, 3}}) {
        ASSERT_EQ(seen->size(), order.size() * frames) << session->Name();
        for (std::size_t i = 0; i < seen->size(); ++i) {
            const Seen& s = (*seen)[i];
            EXPECT_EQ(s.world, &session->GetWorld()) << session->Name() << " " << s.hook;
            EXPECT_EQ(s.hook, order[i % order.size()].first) << session->Name() << " " << i;
            EXPECT_EQ(s.clockFrames,
                      order[i % order.size()].second + static_cast<long long>(i / order.size()))
                << session->Name() << " " << s.hook;
        }
    }
}

// The session made first is not the thread's current world: its input still reaches it alone.
TEST(Sessions, ATapOfOneSessionsInputReachesThatSessionAlone) {
    Session window("window");
    TapCounter& windowTaps = FieldWithTapCounter(window);
    Session beside("beside");
    TapCounter& besideTaps = FieldWithTapCounter(beside);
    std::vector<Seen> seen;
    NotingInput hand(seen, true);
    window.SetInput(&hand);
    for (int i = 0; i < 3; ++i) {
        window.Step();
        beside.Step();
    }
    EXPECT_EQ(windowTaps.taps, 3);
    EXPECT_EQ(besideTaps.taps, 0);
    engine::World::Scope scope(beside.GetWorld());
    EXPECT_EQ(engine::Input::TouchCount(), 0);
}

// A battle begun again in one session starts that session's clock and generator afresh; the
// other session's clock and draws go on untouched.
TEST(Sessions, BeginningABattleResetsOnlyThatSessionsClockAndGenerator) {
    Session a("a"), b("b");
    a.GetWorld().random.Seed(1);
    b.GetWorld().random.Seed(2);
    for (int i = 0; i < 120; ++i) {
        a.Step();
        b.Step();
    }
    engine::RandomGenerator bAsItWas = b.GetWorld().random;
    const double bTime = b.GetWorld().clock.GameTime();
    ASSERT_GT(bTime, 1.9);
    a.GetWorld().random.NextBits();
    a.BeginBattle(7);
    EXPECT_EQ(a.GetWorld().clock.GameTime(), 0);
    engine::RandomGenerator seven;
    seven.Seed(7);
    EXPECT_EQ(a.GetWorld().random.NextBits(), seven.NextBits());
    EXPECT_EQ(b.GetWorld().clock.GameTime(), bTime);
    EXPECT_EQ(b.GetWorld().random.NextBits(), bAsItWas.NextBits());
}

// The record that follows a session is written when its battle ends, and a battle left before
// its end is written as far as it went.
class SessionRecords : public ::testing::Test {
  protected:
    void SetUp() override {
        session.SetRecorder(&recorder);
        const Scenario s = runner_test::Parse(R"({"seed": 3, "until": 86400, "screen": true,
            "freeplay": {"activeNormalButtons": ["CreateRiflemenOn"]}})");
        ScenarioHooks hooks;
        hooks.started = [this](const Scenario& started) { recorder.Started(started, nullptr); };
        RegisterBattleScene(session.GetRuntime(), s, hooks);
        session.GetRuntime().RegisterScene("Menu", [](engine::Scene&) {});
        session.GetRuntime().OnSceneLoaded(
            [this](engine::Scene& scene) { recorder.SceneLoaded(scene); });
        session.GetRuntime().LoadScene(ScenarioSceneName(s));
    }
    void TearDown() override { std::filesystem::remove(path); }

    nlohmann::json Written() const {
        std::ifstream in(path);
        return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    }

    const std::string path = (std::filesystem::temp_directory_path() /
                              ("nml_session_record_" + std::to_string(::getpid()) + ".json"))
                                 .string();
    BattleRecorder recorder{path};
    Session session{"window"};
};

TEST_F(SessionRecords, TheRecordIsWrittenOnceTheBattleIsOver) {
    for (int i = 0; i < 90; ++i) session.Step();
    EXPECT_FALSE(recorder.Written());
    EXPECT_TRUE(Written().is_null()) << "nothing written while the battle goes on";
    {
        engine::World::Scope scope(session.GetWorld());
        game::GameVariables::isGameOver = true;
    }
    session.Step();
    EXPECT_TRUE(recorder.Written());
    const nlohmann::json record = Written();
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["seed"], 3);
    EXPECT_EQ(record["until"], 86400) << "a battle that ended replays to its own end";
}

TEST_F(SessionRecords, ABattleLeftEarlyIsWrittenAsFarAsItWent) {
    for (int i = 0; i < 90; ++i) session.Step();
    session.GetRuntime().LoadScene("Menu");
    ASSERT_TRUE(recorder.Written());
    const nlohmann::json record = Written();
    ASSERT_TRUE(record.is_object());
    EXPECT_NEAR(record["until"].get<double>(), 1.5, 1e-6) << "the game time it reached";
    // The window closing writes nothing more over it.
    std::filesystem::remove(path);
    EXPECT_TRUE(recorder.Finish());
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace app
