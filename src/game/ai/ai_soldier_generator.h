#pragma once
// Decides which ordinary group the computer creates next (a weighted draw that favours kinds it
// has few of per trench), refuses repeated groups, sends riflemen after heavy fighting, and
// creates the two special slots' units as soon as their buttons are ready.
#include <vector>

#include "engine/component.h"
#include "engine/world.h"
#include "game/ai/ai_values.h"

namespace game {

class AISoldierGenerator : public engine::Component {
  public:
    static inline engine::CurrentPointer<AISoldierGenerator> current;

    AIValues::Soldiers _nextGroup = AIValues::Soldiers::None;
    // Newest first.
    std::vector<AIValues::Soldiers> _generatedGroups;
    float probabilityRiflemen = 0, probabilityMachinegunner = 0, probabilityMarksman = 0,
          probabilityOfficer = 0, probabilityCumulative = 0;
    float modifierRiflemen = 0, modifierMachinegunner = 0, modifierMarksman = 0,
          modifierOfficer = 0;
    float maxProbRiflemen = 0, maxProbMachinegunner = 0, maxProbMarksman = 0, maxProbOfficer = 0;
    bool _hasChanged = false;
    float timer = 0;

    void StartGenerator();
    void CreateGroup(AIValues::Soldiers kind);
    void ChooseNextGroup();
    void CreateSpecials();

    void Awake() override { current = this; }
    void OnRemoved() override {
        if (current == this) current = nullptr;
    }
    void Update() override;
};

}  // namespace game
