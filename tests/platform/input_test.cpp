// Scripted mouse input through a hidden SDL window: a click reaches the engine as a tap at the
// clicked battlefield point, a left-drag scrolls the battle camera and never past the field's
// edges, and so do the A and D keys.
#include "engine/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/key_value_store.h"
#include "engine/runtime.h"
#include "game/command/swipe_move.h"
#include "platform/game_window.h"
#include "platform/renderer.h"

namespace {

class HiddenWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        platform::WindowOptions options;
        options.width = 1280;
        options.height = 720;
        options.hidden = true;
        ASSERT_TRUE(window.Open(options)) << SDL_GetError();
        platform::FitCamera(engine::Input::MainCamera(), 1280, 720);
        // The battle's scrolling: a drag and the A and D keys, between the field's edges.
        runtime.RegisterScene("Field", [this](engine::Scene& scene) {
            engine::GameObject& game = scene.CreateObject("Game");
            swipe = &game.AddComponent<game::SwipeMove>();
            swipe->xLeft = -20;
            swipe->xRight = 20;
            auto& keys = game.AddComponent<game::ADCamera>();
            keys.xLeft = -20;
            keys.xRight = 20;
        });
        runtime.LoadScene("Field");
    }

    static void Push(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = 0;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = 0;
        }
        SDL_PushEvent(&e);
    }
    // One frame: events in, then the scene's step scrolls the camera.
    void Frame() {
        time += 1.0 / 60.0;
        ASSERT_TRUE(window.PumpEvents(runtime.GetWorld(), time));
        runtime.Step();
    }

    engine::Runtime runtime;
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    platform::GameWindow window;
    game::SwipeMove* swipe = nullptr;
    double time = 0;
};

TEST_F(HiddenWindowTest, ClickIsATapAtTheWorldPointUnderIt) {
    const engine::Vec2 expected = engine::Input::ScreenToWorld({900, 400});
    Push(SDL_MOUSEBUTTONDOWN, 900, 400);
    Frame();
    EXPECT_TRUE(engine::Input::PrimaryPressed());
    EXPECT_FALSE(engine::Input::Tapped());
    Push(SDL_MOUSEBUTTONUP, 900, 400);
    Frame();
    ASSERT_TRUE(engine::Input::Tapped());
    const engine::Vec2 world = engine::Input::ScreenToWorld(engine::Input::TapPosition());
    EXPECT_FLOAT_EQ(world.x, expected.x);
    EXPECT_FLOAT_EQ(world.y, expected.y);
    EXPECT_GT(world.x, engine::Input::MainCamera().position.x);  // right of the centre
    EXPECT_EQ(engine::Input::MainCamera().position.x, 0.0f);     // a click does not scroll
    Frame();
    EXPECT_FALSE(engine::Input::Tapped());  // a tap lasts one frame
    EXPECT_EQ(engine::Input::TouchCount(), 0);
}

// The strike's aim follows a mouse that hovers, and the hints speak of the hand in use.
TEST_F(HiddenWindowTest, AHoveringMouseIsSeenAndAFingerSaysTheHandIsNoMouse) {
    engine::Input::SetUsesMouse(false);
    Push(SDL_MOUSEMOTION, 300, 200);
    Frame();
    EXPECT_EQ(engine::Input::TouchCount(), 0) << "nothing pressed";
    ASSERT_TRUE(engine::Input::PointerSeen());
    EXPECT_FLOAT_EQ(engine::Input::PointerPosition().x, 300);
    EXPECT_FLOAT_EQ(engine::Input::PointerPosition().y, 200);
    EXPECT_TRUE(engine::Input::UsesMouse());
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    finger.tfinger.fingerId = 3;
    SDL_PushEvent(&finger);
    Frame();
    EXPECT_FALSE(engine::Input::UsesMouse());
    EXPECT_FLOAT_EQ(engine::Input::PointerPosition().x, 640) << "where the finger is";
}

// Two battles in one process: the window's events reach the world it is named to feed, not the one
// made last, and its size goes into that world's settings.
TEST_F(HiddenWindowTest, EventsReachTheWorldNamedNotTheWorldMadeLast) {
    engine::Runtime other;  // made last: the thread's current world between the steps
    auto windowStore = engine::KeyValueStore::InMemory();
    auto otherStore = engine::KeyValueStore::InMemory();
    runtime.GetWorld().UseStore(&windowStore);
    other.GetWorld().UseStore(&otherStore);
    Push(SDL_MOUSEBUTTONDOWN, 900, 400);
    Frame();
    Push(SDL_MOUSEBUTTONUP, 900, 400);
    Frame();
    {
        engine::World::Scope scope(runtime.GetWorld());
        EXPECT_TRUE(engine::Input::Tapped());
        EXPECT_TRUE(engine::Input::PointerSeen());
    }
    {
        engine::World::Scope scope(other.GetWorld());
        EXPECT_FALSE(engine::Input::Tapped());
        EXPECT_FALSE(engine::Input::PointerSeen());
        EXPECT_EQ(engine::Input::TouchCount(), 0);
    }
    window.RememberSize();
    EXPECT_EQ(windowStore.GetInt("WindowWidth"), 1280);
    EXPECT_FALSE(otherStore.HasKey("WindowWidth"));
}

TEST_F(HiddenWindowTest, DragScrollsTheCameraAndIsNoTap) {
    Push(SDL_MOUSEBUTTONDOWN, 640, 400);
    Frame();
    for (int x = 620; x >= 540; x -= 20) {  // the finger moves left: the view follows right
        Push(SDL_MOUSEMOTION, x, 400);
        Frame();
    }
    EXPECT_NEAR(engine::Input::MainCamera().position.x, 100 * swipe->speed, 1e-4);
    Push(SDL_MOUSEBUTTONUP, 540, 400);
    Frame();
    EXPECT_FALSE(engine::Input::Tapped());
}

TEST_F(HiddenWindowTest, DragStopsAtTheFieldEdges) {
    const float halfWidth = engine::Input::MainCamera().HalfWidth();
    struct Case {
        int step;
        float edge;
    };
    for (const Case c : {Case{-200, 20 - halfWidth}, Case{200, -20 + halfWidth}}) {
        int x = 640;
        Push(SDL_MOUSEBUTTONDOWN, x, 400);
        Frame();
        for (int i = 0; i < 40; ++i) {
            x += c.step;
            Push(SDL_MOUSEMOTION, x, 400);
            Frame();
        }
        Push(SDL_MOUSEBUTTONUP, x, 400);
        Frame();
        EXPECT_FLOAT_EQ(engine::Input::MainCamera().position.x, c.edge);
    }
}

TEST_F(HiddenWindowTest, HeldKeysScrollWithinTheEdges) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_d;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_TRUE(engine::Input::KeyHeld("D"));
    for (int i = 0; i < 2000; ++i) Frame();
    EXPECT_FLOAT_EQ(engine::Input::MainCamera().position.x,
                    20 - engine::Input::MainCamera().HalfWidth());
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_FALSE(engine::Input::KeyHeld("D"));
}

TEST(SoldierLook, StateChoosesThePoseAndFrame) {
    EXPECT_EQ(platform::PoseOfState("TrenchStandFire"), platform::Pose::TrenchFire);
    EXPECT_EQ(platform::PoseOfState("Walk2"), platform::Pose::Walk);
    const int deathFrames = platform::PoseFrameCount(platform::Pose::Death);
    // Death holds its last frame; a walk wraps round.
    EXPECT_EQ(platform::PoseFrame(platform::Pose::Death, 3.0f, 3.6f), deathFrames - 1);
    const int walkFrames = platform::PoseFrameCount(platform::Pose::Walk);
    EXPECT_EQ(platform::PoseFrame(platform::Pose::Walk, 1.0f + 0.5f / walkFrames, 0.7f), 0);
}

// A program types faster than frames come: every key of a frame reaches the typed text, in
// order, with Backspace where it came, and the next frame starts empty.
TEST_F(HiddenWindowTest, TextTypedWithinOneFrameArrivesWholeAndInOrder) {
    const auto text = [](const char* s) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, s, sizeof e.text.text);
        SDL_PushEvent(&e);
    };
    const auto key = [](Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    };
    for (const char* c : {"1", "2", "7", ".", "0", ".", "0", ".", "0"}) text(c);
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    key(SDL_KEYDOWN, SDLK_BACKSPACE, true);  // held: its repeats take back more
    key(SDL_KEYUP, SDLK_BACKSPACE);
    text("0");
    text(".1");
    Frame();
    const std::string b(1, engine::InputState::kTypedBackspace);
    EXPECT_EQ(runtime.GetWorld().input.textTyped, "127.0.0.0" + b + b + "0.1");
    Frame();
    EXPECT_EQ(runtime.GetWorld().input.textTyped, "");
}

}  // namespace
