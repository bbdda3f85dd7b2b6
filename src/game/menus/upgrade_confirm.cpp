/*
 * Puts a question between pressing an upgrade and buying it. Ask remembers the key, fills the
 * panel and enables Yes according to the stored points; Answer hides the panel and, on a yes,
 * passes the remembered key to the upgrade tree. Ask has to come first, since without a remembered
 * key Answer only closes.
 */
#include "game/menus/upgrade_confirm.h"

#include <array>
#include <utility>

#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/world.h"
#include "game/menus/campaign_menu.h"
#include "game/menus/player_pref_names.h"

namespace game {
namespace {

// In chain order, as the tree stands.
constexpr std::array<std::pair<std::string_view, const char*>, 11> kEffects = {{
    {"Helmet", "Opens Officers in this chain."},
    {"Officer", "Opens Targeting in this chain."},
    {"Target", "Completes this chain."},
    {"Rifle", "Opens Machine guns in this chain."},
    {"Machinegun", "Opens Marksmen in this chain."},
    {"Marksman", "Completes this chain."},
    {"Health", "Opens Drill in this chain."},
    {"Soldier", "In campaign battles every unit button recharges 1 second faster."},
    {"Grenade", "Opens Artillery in this chain."},
    {"Artillery", "Opens Tanks in this chain."},
    {"Tank", "Completes this chain."},
}};

}  // namespace

std::string UpgradeEffect(std::string_view key) {
    // The table's keys must match the stored upgrade names exactly, or the panel has no effect to
    // describe.
    for (const auto& [k, text] : kEffects) {
        if (k != key) continue;
        // Only the drill reaches the battle; a player is never promised more.
        if (key == PlayerPrefNames::Soldier.name) return text;
        // For "Helmet" the player reads "Opens Officers in this chain. No change in battle."
        return std::string(text) + " No change in battle.";
    }
    return "";
}

void UpgradeConfirm::Ask(const std::string& key, const std::string& label) {
    // Replaces a key left from an earlier question, so the answer concerns the upgrade shown last.
    asked = key;
    const int points = World().Store().Get(PlayerPrefNames::UpgradePoints);
    const bool affordable = points >= kUpgradeCost;
    if (engine::UiText* t = title.Get()) t->text = label;
    if (engine::UiText* t = effect.Get()) t->text = UpgradeEffect(key);
    if (engine::UiText* t = question.Get()) {
        t->text = affordable ? "Buy " + label + " for 1 point?"
                             : std::string(
                                   "Costs 1 point: you have none. Every second level won "
                                   "brings one.");
    }
    // Set on every call, so a Yes greyed out earlier works again once a point is there.
    if (engine::UiButton* b = yes.Get()) b->interactable = affordable;
    if (engine::Canvas* c = canvas.Get()) c->Show();
}

void UpgradeConfirm::Answer(bool buy) {
    if (engine::Canvas* c = canvas.Get()) c->Hide();
    if (buy && !asked.empty()) {
        if (MenuUpgradeHandler* t = tree.Get()) t->UpgadeButtonPressed(asked);
    }
    // Cleared after No as well, so a second Answer without a new Ask cannot buy.
    asked.clear();
}

}  // namespace game
