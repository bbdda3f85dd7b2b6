/*
 * Fills the statistics labels from the stored counters and zeroes both on a reset. Labels are
 * looked up by the counter key's name, so a screen shows only the counters it has labels for.
 * Switching nations flips pictures and touches no counter.
 */
#include "game/menus/statistics.h"

#include <array>
#include <utility>

#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/world.h"
#include "game/menus/player_pref_names.h"

namespace game {

namespace {
using P = PlayerPrefNames;
// Created / died pairs in the order they are filled; the created label decides for both.
constexpr std::array<std::pair<engine::IntKey, engine::IntKey>, 8> kClassPairs = {{
    {P::RiflemenCreated, P::RiflemenDeaths},
    {P::MachinegunnerCreated, P::MachinegunnerDeaths},
    {P::MarksmanCreated, P::MarksmanDeaths},
    {P::OfficerCreated, P::OfficerDeaths},
    {P::GrenadierCreated, P::GrenadierDeaths},
    {P::AssaultCreated, P::AssaultDeaths},
    {P::MortarCreated, P::MortarDeaths},
    {P::TankCreated, P::TankDeaths},
}};

// Null stands both for a key without an entry and for an entry whose handle is empty, so callers
// need one test.
engine::UiText* Label(const StatisticsLabels& labels, std::string_view key) {
    auto it = labels.find(key);
    return it == labels.end() ? nullptr : it->second.Get();
}

void Show(const StatisticsLabels& labels, const engine::IntKey& key, int value) {
    if (engine::UiText* t = Label(labels, key.name)) t->text = StatisticsLabelText(key.name, value);
}

void ShowPair(const StatisticsLabels& labels, const engine::IntKey& created,
              const engine::IntKey& died) {
    if (!Label(labels, created.name)) return;
    const auto& store = engine::KeyValueStore::Current();
    Show(labels, created, store.Get(created));
    Show(labels, died, store.Get(died));
}
}  // namespace

std::string StatisticsLabelText(std::string_view key, int value) {
    const bool ability = key == P::ArtilleryCreated.name || key == P::PlaneCreated.name;
    // The word may stand anywhere in the key. A key that is neither an ability nor a death reads
    // as "Created: ", so a new kind of counter needs its own case here.
    const bool died = key.find("Deaths") != std::string_view::npos;
    return std::string(ability ? "Used: "
                       : died  ? "Deaths: "
                               : "Created: ") +
           std::to_string(value);
}

void StatisticsStartup::Start() {
    const auto& store = World().Store();
    ShowPair(labels, P::OverallCreated, P::OverallDeaths);
    for (const auto& [created, died] : kClassPairs) ShowPair(labels, created, died);
    // Abilities have no death counter, so they are shown singly.
    Show(labels, P::ArtilleryCreated, store.Get(P::ArtilleryCreated));
    Show(labels, P::PlaneCreated, store.Get(P::PlaneCreated));
    ShowPair(labels, P::CurrentCampaignCreated, P::CurrentCampaignDeaths);
    ShowPair(labels, P::LastCampaignCreated, P::LastCampaignDeaths);
}

void StatisticsResetButton::ResetAllStatistics() {
    auto& store = World().Store();
    for (const engine::IntKey& key : kStatisticsKeys) {
        // A counter without a label on this screen is skipped here but still zeroed in the store
        // below.
        Show(labels, key, 0);
        store.Set(key, 0);
    }
}

void SwitchNationsStatistics::SwitchNation() {
    for (auto* set : {&german, &british}) {
        for (auto& picture : *set) {
            // Each picture flips its own state, so the scene must start with one nation shown and
            // the other hidden; a mixed start stays mixed.
            if (picture) picture->SetActive(!picture->ActiveSelf());
        }
    }
}

}  // namespace game
