#pragma once
// The main menu's start-up: first-run defaults, clearing what a networked game left behind, the
// privacy screen and the rating timer.
#include <cstdint>
#include <functional>

#include "engine/audio_player.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace game {

// Stores the settings a first run lacks: sounds, ambience and particle quality; the brightness
// and scrolling speed fall back to their defaults and are stored too.
void CreateFirstRunDefaults();

class StartupMainMenu : public engine::Component {
  public:
    engine::Handle<engine::Canvas> policy;
    engine::Handle<engine::AudioPlayer> wind;
    bool justStarted = false;

    // The menu has started once in this run.
    struct StartedTag;
    static inline engine::WorldValue<StartedTag, bool> hasStartedThisRun;
    // The current moment as stored under "lastRatingRequestTime": seconds since 1970.
    static inline std::function<int64_t()> now;
    static constexpr int64_t kRatingWaitSeconds = 2 * 24 * 60 * 60;
    static constexpr int kRatingMinimumCreated = 400;
    // Keeps the screen awake in the window.
    static inline std::function<void()> keepScreenOn;

    void Start() override;

  private:
    void RatingTimer();
};

}  // namespace game
