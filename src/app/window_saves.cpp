/*
 * Saves the store and turns a failure into a notice in the scene, with told carried between calls
 * so that repeated failures stay quiet.
 */
#include "app/window_saves.h"

#include "engine/game_object.h"
#include "game/menus/main_menu.h"
#include "scenes/menu_scenes.h"

namespace app {

std::string WindowSaves::NoticeText(const engine::KeyValueStore& store) {
    return "Your progress and statistics could not be saved.\n" + store.SaveProblem() +
           "\nThe game tries again at the next screen; until a save succeeds, what changed is "
           "lost when the game closes.";
}

bool WindowSaves::Save(engine::Scene* scene, bool quitting) {
    if (store.SaveIfDirty()) {
        told = false;
        return true;
    }
    // Without a scene told is left alone, so an unseen failure can still be shown by the next
    // failing save.
    if ((!told || quitting) && scene) {
        game::EnsureMenuNotice(*scene).Show(NoticeText(store));
        told = true;
    }
    return false;
}

bool WindowSaves::NoticeUp(engine::Scene& scene) {
    engine::GameObject* o = scene.Find(game::kMenuNoticeName);
    const auto* notice = o ? o->GetComponent<game::MenuNotice>() : nullptr;
    return notice && notice->IsShown();
}

}  // namespace app
