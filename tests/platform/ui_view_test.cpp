// The screen's controls through the window's scaling: a click lands on the button drawn under it
// whatever the window's shape, and a click a button takes never becomes a battlefield tap. The
// renderer draws a shown end screen over the battle.
#include "platform/ui_view.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "game/battle/game_variables.h"
#include "platform/art/art_library.h"
#include "platform/renderer.h"
#include "scenes/battle_field.h"
#include "scenes/end_screens.h"

namespace {

class EndScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        runtime.GetWorld().random.Seed(5);
        runtime.GetWorld().UseStore(&store);
        runtime.RegisterScene("Ui", [this](engine::Scene& scene) {
            game::BattleField field = game::BuildBattleField(scene, 20);
            auto* gv = field.game->GetComponent<game::GameVariables>();
            for (engine::Canvas* c : {gv->winMenu.Get(), gv->looseMenu.Get()}) {
                scene.Destroy(c->Owner());
            }
            // Only "Restart" is wired: "Menu" stays greyed.
            screens = game::BuildEndScreens(scene, *gv, {[this] { ++restarts; }, nullptr, nullptr});
        });
        runtime.LoadScene("Ui");
        runtime.Step();
    }
    engine::Scene& Scene() { return *runtime.ActiveScene(); }
    engine::ScreenRect ButtonRect(const char* name) {
        for (engine::GameObject* o : engine::DrawOrder(screens.win->Owner())) {
            if (o->Name() == name) return o->GetComponent<engine::RectTransform>()->Rect();
        }
        ADD_FAILURE() << "no button " << name;
        return {};
    }

    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Runtime runtime;
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    game::EndScreens screens;
    int restarts = 0;
};

struct WindowCase {
    int width, height;
};

TEST_F(EndScreenTest, ClickPressesTheButtonDrawnUnderItAtEveryWindowShape) {
    screens.win->Show();
    const engine::ScreenRect restart = ButtonRect("Restart");
    for (const WindowCase w : {WindowCase{1280, 720}, WindowCase{1920, 1080},
                               WindowCase{1024, 1024}, WindowCase{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
        const platform::UiView view = platform::UiView::Fit(w.width, w.height);
        const engine::ScreenRect drawn = view.ToWindow(restart);
        // The reference screen fits inside the window, centred.
        EXPECT_GE(view.offsetX, 0);
        EXPECT_GE(view.offsetY, 0);
        EXPECT_NEAR(view.offsetX * 2 + 1280 * view.scale, w.width, 0.01f);
        EXPECT_NEAR(view.offsetY * 2 + 720 * view.scale, w.height, 0.01f);

        const int before = restarts;
        // Just inside the drawn button's far corner: pressed.
        EXPECT_TRUE(platform::PressUiAt(Scene(), view,
                                        {drawn.x + drawn.width - 2, drawn.y + drawn.height - 2}));
        EXPECT_EQ(restarts, before + 1);
        // Just outside it: nothing takes the click, which goes on to the battlefield.
        EXPECT_FALSE(platform::PressUiAt(Scene(), view, {drawn.x - 3, drawn.y + drawn.height / 2}));
        EXPECT_EQ(restarts, before + 1);
    }
}

TEST_F(EndScreenTest, HiddenScreensAndGreyedButtonsLetTheClickThrough) {
    const platform::UiView view = platform::UiView::Fit(1920, 1080);
    screens.win->Show();
    const engine::ScreenRect restart = view.ToWindow(ButtonRect("Restart"));
    const engine::ScreenRect menu = view.ToWindow(ButtonRect("Menu"));
    screens.win->Hide();
    EXPECT_FALSE(platform::PressUiAt(Scene(), view, restart.Center()));
    screens.win->Show();
    EXPECT_EQ(platform::UiButtonAt(Scene(), view, menu.Center()), nullptr);
    EXPECT_NE(platform::UiButtonAt(Scene(), view, restart.Center()), nullptr);
    screens.win->Hide();
    EXPECT_EQ(platform::UiButtonAt(Scene(), view, restart.Center()), nullptr);
    EXPECT_EQ(restarts, 0);
}

TEST_F(EndScreenTest, ShownScreenIsDrawnOverTheBattle) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_RGBA8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    const platform::ArtLibrary art = platform::ArtLibrary::Build();
    {
        platform::Renderer renderer(sdl, art);
        engine::Camera camera;
        platform::FitCamera(camera, 960, 540);
        const auto pixel = [&](int x, int y) {
            return static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
        };
        // Inside the panel's left edge, clear of its texts and buttons.
        const engine::Vec2 at = platform::UiView::Fit(960, 540).ToWindow({340, 350, 1, 1}).Center();
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        renderer.DrawFrame(Scene(), camera);
        const uint32_t battle = pixel(x, y);
        screens.win->Show();
        renderer.DrawFrame(Scene(), camera);
        const uint32_t panel = pixel(x, y);
        EXPECT_NE(panel, battle);
        // The panel is dark: its red, green and blue all below the battle's sky and mud.
        const auto brightness = [](uint32_t p) {
            return (p >> 24 & 0xff) + (p >> 16 & 0xff) + (p >> 8 & 0xff);
        };
        EXPECT_LT(brightness(panel), brightness(battle));
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace
