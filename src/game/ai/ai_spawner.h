#pragma once
// Creates the computer's units: at random inside its spawn box, computer-controlled, with the
// computer's look, formed into one group per batch.
#include <array>
#include <optional>
#include <vector>

#include "engine/box_volume.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/ai/ai_button_timers.h"
#include "game/battle/battle_types.h"

namespace game {

class SelectedButtons;

class AISpawner : public engine::Component {
  public:
    enum class SpawnPositionEnum { Right = 0, Left = 1 };

    static inline engine::CurrentPointer<AISpawner> current;

    // The computer's unit templates, by spawner class.
    std::array<engine::Template, 8> prefabs;
    SpawnPositionEnum spawnPosition = SpawnPositionEnum::Right;
    engine::Handle<engine::BoxVolume> leftSpawnMarker;
    engine::Handle<engine::BoxVolume> rightSpawnMarker;
    float xLeftRange = 0, xRightRange = 0, yUpRange = 0, yLowRange = 0;
    SelectedButtons* buttonSelection = nullptr;

    // Creates `number` units of the class and registers them as a new group.
    std::vector<engine::ObjectHandle> SpawnGroup(SoldierClassesEnum soldierClass, int number);
    // A random point of the current spawn box (y drawn first, then x; depth equal to y).
    engine::Vec3 SpawnPoint();

    void Awake() override { current = this; }
    void Start() override;
    void OnRemoved() override {
        if (current == this) current = nullptr;
    }

  private:
    void LookUpSelection();
    void GiveComputerSide(engine::GameObject& unit) const;
};

// The look of the computer's units: the other nation than the player's. In a campaign battle the
// stored "Side" decides (1 German, 0 British); elsewhere the selection's flag, when there is one.
std::optional<FreePlaySide> ComputerSide(const engine::Scene& scene,
                                         const SelectedButtons* selection);

}  // namespace game
