#pragma once
// The stored settings a battle opened with `play --level N` plays on: a copy of the player's, so
// neither the level asked for nor the battle's end moves the player's campaign; what else the
// battle writes (the lifetime statistics, a setting changed) goes back to the player's store.
#include "engine/key_value_store.h"

namespace app {

class LevelShortcutStore {
  public:
    explicit LevelShortcutStore(engine::KeyValueStore& player);

    // The store the battle reads and writes.
    engine::KeyValueStore& Battle() { return copy; }
    // Copies all but the campaign's progress back into the player's store (which the window
    // then saves).
    void CopyBack();

  private:
    engine::KeyValueStore& player;
    engine::KeyValueStore copy;
};

}  // namespace app
