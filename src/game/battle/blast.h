#pragma once
// What every burst shares (grenades, mortar, artillery and tank shells): for its first 0.15 s it
// kills every soldier of either side inside its blast volume and damages tanks; then it reports
// what it hit, and it is gone after 1.5 s.
#include <string>
#include <string_view>
#include <vector>

#include "engine/box_volume.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class Audio;

class Blast : public engine::Component {
  public:
    static constexpr double kLethalSeconds = 0.15;
    static constexpr double kRemovalSeconds = 1.5;

    engine::Handle<engine::BoxVolume> deathCollider;
    engine::Handle<Audio> audios;

    // Names of the units this burst has killed or damaged so far.
    const std::vector<std::string>& Killed() const { return killed; }

  protected:
    // Goes off where it stands: the blast volume turns lethal, the burst plays, the depth follows
    // the height (lower bursts in front), and the lethal time and removal start.
    void Detonate(std::string clip, std::string kind);
    // Applies the blast to a volume it touches, if it is this burst's blast volume.
    void Hit(engine::BoxVolume& self, engine::BoxVolume& other, float tankDamage);
    Audio* FindAudio();

  private:
    engine::Sequence EndLethal(std::string kind);
    std::vector<std::string> killed;
};

// What a blast does to a volume it touches: kills a soldier (unless invincible) or takes
// tankDamage off the tank whose hit volume it is. Returns true when a unit was hit; the unit's name
// is appended to hit.
bool BlastHit(engine::BoxVolume& other, float tankDamage, std::vector<std::string>& hit);

}  // namespace game
