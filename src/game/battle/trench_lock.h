#pragma once
// The lock icon over a trench: pressing it toggles whether the player's later soldiers pass through
// the trench instead of stopping. The icon follows lock changes made elsewhere.
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class Trench;

class TrenchLock : public engine::Component {
  public:
    static constexpr const char* kPictureFolder = "World/Trenches/";
    static constexpr const char* lc = "LockClosed";
    static constexpr const char* lo = "LockOpen";

    engine::Handle<Trench> trench;
    std::string lockClosed = std::string(kPictureFolder) + lc;
    std::string lockOpen = std::string(kPictureFolder) + lo;
    bool isLocked = false;
    // Told of every press with the new state (a networked battle tells the host).
    std::function<void(bool isLocked)> onChange;

    // Bound to the icon's press.
    void ChangeLock();

    void Start() override;
    void Update() override;

  private:
    void Show(const std::string& picture);
};

}  // namespace game
