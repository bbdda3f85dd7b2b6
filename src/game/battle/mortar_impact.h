#pragma once
// A shell's burst (mortar, artillery and tank shells): for its first 0.15 s it kills every soldier
// of either side inside its blast volume and takes 50 health off tanks; it is gone after 1.5 s.
#include <string>
#include <vector>

#include "engine/box_volume.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class Audio;

class MortarImpact : public engine::Component {
  public:
    engine::Handle<engine::BoxVolume> deathCollider;
    engine::Handle<Audio> audios;
    bool isMultiplayer = false;
    bool isHost = false;
    // What the battle record calls this burst: "mortar", "artillery" or "tank".
    std::string kind = "mortar";

    const std::vector<std::string>& Killed() const { return killed; }

    void Start() override;
    void OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) override;

  private:
    engine::Sequence EndLethal(float seconds);
    std::vector<std::string> killed;
};

}  // namespace game
