#pragma once
// A grenade's burst: for its first 0.15 s it kills every soldier of either side inside its blast
// volume and takes 15 health off tanks; it is gone after 1.5 s.
#include <string>
#include <vector>

#include "engine/box_volume.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class Audio;

class GrenadeExplosion : public engine::Component {
  public:
    engine::Handle<engine::BoxVolume> deathCollider;
    engine::Handle<Audio> audios;

    // Names of the units this burst has killed or damaged so far.
    const std::vector<std::string>& Killed() const { return killed; }

    void Start() override;
    void OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) override;

  private:
    engine::Sequence EndLethal(float seconds);
    std::vector<std::string> killed;
};

// What every blast does to a volume it touches: kills a soldier (unless invincible) or takes
// tankDamage off the tank whose hit volume it is. Returns true when a unit was hit; the unit's name
// is appended to hit.
bool BlastHit(engine::BoxVolume& other, float tankDamage, std::vector<std::string>& hit);

// Reports the burst to the battle record once its lethal time is over.
void ReportExplosion(const engine::GameObject& burst, std::string_view kind,
                     const std::vector<std::string>& killed);

}  // namespace game
