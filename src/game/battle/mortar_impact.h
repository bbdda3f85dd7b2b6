#pragma once
// A shell's burst (mortar, artillery and tank shells): lethal to both sides for 0.15 s, 50 health
// off a tank unless its template says otherwise.
#include <string>

#include "game/battle/blast.h"

namespace game {

class MortarImpact : public Blast {
  public:
    static constexpr float kShellTankDamage = 50;

    bool isMultiplayer = false;
    bool isHost = false;
    // What the battle record calls this burst: "mortar", "artillery" or "tank".
    std::string kind = "mortar";
    // What the burst takes off a tank it reaches.
    float tankDamage = kShellTankDamage;

    void Start() override;
    void OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) override;
};

}  // namespace game
