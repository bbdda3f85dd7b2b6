/*
 * Prepares the main menu on each visit, breaks notice messages into lines and stores settings that
 * are missing. The start-up step works through the key-value store: it fills in absent keys, then
 * decides from the stored answer and a per-run flag whether the policy screen shows. That flag is
 * raised near the end, and the rating timer runs only on the visit that raises it. Notices pass
 * their message through the line breaker before their canvas appears.
 */
#include "game/menus/main_menu.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iostream>
#include <string>

#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "game/menus/player_pref_names.h"
#include "game/menus/visual_options.h"

namespace game {

namespace {
engine::KeyValueStore& Store() {
    return engine::KeyValueStore::Current();
}

int64_t Now() {
    if (StartupMainMenu::now) return StartupMainMenu::now();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// A stored moment; a text that is no number counts as long ago.
int64_t ReadMoment(const std::string& text) {
    // The whole text must be a number in range: "12x" or an empty text gives 0, not 12 or an
    // error.
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return v;
}
}  // namespace

std::string WrapLines(const std::string& text, std::size_t width) {
    // With no room on a line the cutting loop below would take nothing from a word and never end.
    if (width == 0) return text;
    std::string out;
    std::size_t lineLength = 0;
    const auto breakLine = [&] {
        out += '\n';
        lineLength = 0;
    };
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find_first_of(" \n", from), text.size());
        std::string_view word(text.data() + from, end - from);
        while (!word.empty()) {
            // The 1 is the joining space. With width 5, "ab abcdefg h" becomes "ab", "abcde", "fg
            // h": the long word starts a new line, is cut at 5, and its rest shares a line with
            // the next word.
            if (lineLength > 0 && lineLength + 1 + word.size() > width) breakLine();
            if (lineLength > 0) {
                out += ' ';
                ++lineLength;
            }
            const std::size_t take = std::min(word.size(), width - lineLength);
            out.append(word.substr(0, take));
            lineLength += take;
            word.remove_prefix(take);
            if (!word.empty()) breakLine();
        }
        if (end < text.size() && text[end] == '\n') breakLine();
        from = end + 1;
    }
    return out;
}

void MenuNotice::Show(const std::string& message) {
    if (engine::UiText* t = text.Get()) t->text = WrapLines(message, kLineLength);
    if (engine::Canvas* c = canvas.Get()) c->Show();
}

void MenuNotice::Hide() {
    if (engine::Canvas* c = canvas.Get()) c->Hide();
}

bool MenuNotice::IsShown() const {
    const engine::Canvas* c = canvas.Get();
    return c && c->IsShown();
}

void CreateFirstRunDefaults() {
    if (!Store().Has(PlayerPrefNames::Sounds)) Store().Set(PlayerPrefNames::Sounds, 1);
    if (!Store().Has(PlayerPrefNames::Ambience)) Store().Set(PlayerPrefNames::Ambience, 1);
    if (!Store().Has(PlayerPrefNames::ParticleQuality))
        Store().Set(PlayerPrefNames::ParticleQuality, kDefaultParticleQuality);
    // Called for what they store; the returned values are not needed.
    StoredBrightness();
    StoredScrollingSpeed();
}

void StartupMainMenu::Start() {
    std::cout << "Startup" << std::endl;
    // Takes the flag's old value: false on the run's first visit, true on later ones.
    justStarted = hasStartedThisRun;
    if (!Store().Has(PlayerPrefNames::ParticleQuality))
        Store().Set(PlayerPrefNames::ParticleQuality, kDefaultParticleQuality);
    if (engine::GameObject* left = GetScene().Find("NetworkManager")) GetScene().Destroy(*left);
    if (keepScreenOn) keepScreenOn();
    if (!Store().Has(PlayerPrefNames::Sounds)) {
        Store().Set(PlayerPrefNames::Sounds, 1);
        engine::Log::Info("Sounds key did not exist.");
    }
    if (!Store().Has(PlayerPrefNames::Ambience)) {
        Store().Set(PlayerPrefNames::Ambience, 1);
        if (wind) wind->volume = 0.1f;
        engine::Log::Info("Ambience key did not exist.");
    }
    const bool answered = Store().Has(PlayerPrefNames::AcceptedPolicy);
    // A missing answer shows the screen on every visit; a stored 0 shows it on the first visit of
    // a run only; other values hide it.
    const bool hidePolicy =
        answered && (hasStartedThisRun || Store().Get(PlayerPrefNames::AcceptedPolicy) != 0);
    if (policy) policy->SetShown(!hidePolicy);
    const bool firstVisit = !hasStartedThisRun;
    // Must follow the three reads above, or a stored 0 would never show the policy and the timer
    // would never run.
    hasStartedThisRun = true;
    if (firstVisit) RatingTimer();
}

void StartupMainMenu::RatingTimer() {
    const engine::TextKey& key = PlayerPrefNames::lastRatingRequestTime;
    if (!Store().Has(key)) Store().Set(key, std::to_string(Now()));
    const int64_t last = ReadMoment(Store().Get(key));
    // Exactly 172800 seconds is still too early. An unreadable moment reads as 0, so the wait
    // counts as over and only the 400 created remain to be met.
    if (Now() - last > kRatingWaitSeconds &&
        Store().Get(PlayerPrefNames::OverallCreated) >= kRatingMinimumCreated) {
        Store().Set(key, std::to_string(Now()));
    }
}

}  // namespace game
