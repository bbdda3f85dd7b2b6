// A save the window's game cannot make is told to the player on the screen shown.
#include "app/window_saves.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "game/menus/main_menu.h"
#include "scenes/menu_scenes.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class WindowSavesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        runtime.RegisterScene("Screen", [this](engine::Scene& s) {
            engine::GameObject& layer = s.CreateObject("Canvas");
            layer.AddComponent<engine::Canvas>();
            engine::GameObject& o = s.CreateObject("Fight", &layer);
            o.AddComponent<engine::RectTransform>(engine::Vec2{0.5f, 0.5f}, engine::Vec2{0, 0},
                                                  engine::Vec2{200, 60});
            beneath = &o.AddComponent<engine::UiButton>([] {});
        });
        runtime.LoadScene("Screen");
        runtime.Step();
    }
    void TearDown() override { fs::remove_all(folder); }

    engine::Scene& Scene() { return *runtime.ActiveScene(); }
    game::MenuNotice* Notice() {
        engine::GameObject* o = Scene().Find(game::kMenuNoticeName);
        return o ? o->GetComponent<game::MenuNotice>() : nullptr;
    }

    fs::path folder =
        fs::temp_directory_path() / ("nml-window-saves-" + std::to_string(::getpid()));
    engine::Runtime runtime;
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    engine::UiButton* beneath = nullptr;
};

TEST_F(WindowSavesTest, AFailedSaveIsShownOnceUntilASaveSucceedsAndAlwaysAtQuit) {
    auto store = engine::KeyValueStore::OpenFile(folder / "missing" / "settings.json");
    WindowSaves saves(store);
    store.SetInt("OverallCreated", 40);

    EXPECT_FALSE(saves.Save(&Scene()));
    ASSERT_NE(Notice(), nullptr);
    EXPECT_TRUE(WindowSaves::NoticeUp(Scene()));
    const std::string& text = Notice()->text->text;
    EXPECT_NE(text.find("could not be saved"), std::string::npos) << text;
    EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
    // The notice answers first: the screen's own button takes no click while it is up.
    runtime.Step();
    EXPECT_FALSE(beneath->IsPressable());
    Notice()->Hide();
    runtime.Step();
    EXPECT_TRUE(beneath->IsPressable());

    // Told once: the next screen change that fails again says nothing new ...
    EXPECT_FALSE(saves.Save(&Scene()));
    EXPECT_FALSE(WindowSaves::NoticeUp(Scene()));
    // ... but quitting is the last moment to learn of it.
    EXPECT_FALSE(saves.Save(&Scene(), true));
    EXPECT_TRUE(WindowSaves::NoticeUp(Scene()));
    Notice()->Hide();

    // Once a save goes through, a later failure is told again.
    fs::create_directories(folder / "missing");
    EXPECT_TRUE(saves.Save(&Scene()));
    EXPECT_EQ(engine::KeyValueStore::OpenFile(folder / "missing" / "settings.json")
                  .GetInt("OverallCreated"),
              40);
    fs::remove_all(folder / "missing");
    store.SetInt("OverallCreated", 41);
    EXPECT_FALSE(saves.Save(&Scene()));
    EXPECT_TRUE(WindowSaves::NoticeUp(Scene()));
}

TEST_F(WindowSavesTest, NothingToSaveOrAStoreInMemoryShowsNothing) {
    auto memory = engine::KeyValueStore::InMemory();
    memory.SetInt("Side", 1);
    EXPECT_TRUE(WindowSaves(memory).Save(&Scene(), true));
    auto file = engine::KeyValueStore::OpenFile(folder / "missing" / "settings.json");
    EXPECT_TRUE(WindowSaves(file).Save(&Scene(), true)) << "nothing changed";
    EXPECT_EQ(Notice(), nullptr);
}

}  // namespace
}  // namespace app
