#pragma once
// The window's saves of what the player's game remembers (settings, campaign, statistics): at
// every screen change and at quit. A save that fails is told to the player in the window, not only
// in the log, since what it would have kept is lost when the game closes.
#include <string>

#include "engine/key_value_store.h"
#include "engine/scene.h"

namespace app {

class WindowSaves {
  public:
    explicit WindowSaves(engine::KeyValueStore& store) : store(store) {}

    // Saves what changed. A failure shows its notice in the scene (when there is one), once until
    // a save succeeds again: the store keeps what changed and the next screen change retries.
    // At quit the notice shows whatever was told before: it is the last moment to learn of it.
    bool Save(engine::Scene* scene, bool quitting = false);
    // The notice of a failed save is up in the scene.
    static bool NoticeUp(engine::Scene& scene);
    // What the notice says for the store's last failed save.
    static std::string NoticeText(const engine::KeyValueStore& store);

  private:
    engine::KeyValueStore& store;
    bool told = false;
};

}  // namespace app
