#pragma once
// The main menu's start-up: first-run defaults, clearing what a networked game left behind, the
// privacy screen and the rating timer.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/audio_player.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace game {

// A notice on a screen that tells the player what went wrong: a battle the campaign cannot start,
// a stored level that is no campaign level, progress that could not be saved. Its OK button hides
// it; while it is up the controls beneath take no clicks (the screen sees to that).
class MenuNotice : public engine::Component {
  public:
    // What fits one line of the notice's panel at its font size.
    static constexpr std::size_t kLineLength = 56;
    engine::Handle<engine::Canvas> canvas;
    engine::Handle<engine::UiText> text;

    // Shows the message broken into lines that fit; a "\n" in it starts a new paragraph.
    void Show(const std::string& message);
    void Hide();
    bool IsShown() const;
};

// The text broken at spaces into lines of at most `width` characters (a longer word gets a line
// of its own, cut where it must be); a "\n" already in the text is kept.
std::string WrapLines(const std::string& text, std::size_t width);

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
