#pragma once
// The computer opponent's assessment of the battlefield; for now the list of its own units.
#include <algorithm>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/world.h"

namespace game {

class AIValues : public engine::Component {
  public:
    static inline engine::CurrentPointer<AIValues> current;

    std::vector<engine::ObjectHandle> aiSoldiers;
    // The battle's trenches in creation order, as the startup hands them over.
    std::vector<engine::ObjectHandle> trenchList;

    void Remove(engine::GameObject* soldier) {
        aiSoldiers.erase(
            std::remove_if(aiSoldiers.begin(), aiSoldiers.end(),
                           [soldier](const engine::ObjectHandle& h) { return h.Get() == soldier; }),
            aiSoldiers.end());
    }

    void Awake() override { current = this; }
    void OnRemoved() override {
        if (current == this) current = nullptr;
    }
};

}  // namespace game
