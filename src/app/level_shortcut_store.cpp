/*
 * Gives a battle its own copy of the player's settings, made through the text form, and later
 * writes back what is not campaign progress.
 */
#include "app/level_shortcut_store.h"

#include <algorithm>
#include <string>

#include "game/menus/player_pref_names.h"

namespace app {

LevelShortcutStore::LevelShortcutStore(engine::KeyValueStore& player)
    : player(player), copy(engine::KeyValueStore::FromText(player.ToText())) {}

void LevelShortcutStore::CopyBack() {
    const nlohmann::json values = copy.ToJson();
    for (const auto& item : values.items()) {
        const std::string& key = item.key();
        const nlohmann::json& tagged = item.value();
        const auto progress = [&key](const engine::IntKey& k) { return k.name == key; };
        // Progress keys are matched by name and skipped, so the player's own values stay as they
        // were.
        if (std::ranges::any_of(game::kCampaignProgressKeys, progress)) continue;
        // The tag names the stored type, which picks the matching setter.
        if (tagged.contains("int")) player.SetInt(key, tagged["int"].get<int>());
        if (tagged.contains("real")) player.SetFloat(key, tagged["real"].get<float>());
        if (tagged.contains("text")) player.SetString(key, tagged["text"].get<std::string>());
    }
}

}  // namespace app
