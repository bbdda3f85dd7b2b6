#pragma once
// The screens around the battles, each a scene of its own name: the main menu with the campaign
// layer, the campaign map, upgrade tree and special selection, the freeplay pages, settings and
// statistics.
#include <functional>
#include <string>

#include "engine/runtime.h"
#include "engine/scene.h"

namespace game {

inline constexpr const char* kCampaignMapScene = "Campaign Map";
inline constexpr const char* kCampaignUpgradesScene = "Campaign Upgrades";
inline constexpr const char* kCampaignSpecialsScene = "Campaign Specials";
inline constexpr const char* kFreeplayFlagScene = "Freeplay Flag";
inline constexpr const char* kFreeplayFieldScene = "Freeplay Battlefield";
inline constexpr const char* kFreeplayUnitsScene = "Freeplay Units";
inline constexpr const char* kFreeplaySpecialsScene = "Freeplay Specials";
inline constexpr const char* kSettingsScene = "Settings";
inline constexpr const char* kStatisticsScene = "Statistics";

class MenuNotice;

inline constexpr const char* kMenuNoticeName = "MenuNotice";

struct MenuHooks {
    std::function<void()> quit;              // the main menu's quit button
    std::function<void(float)> scrollSpeed;  // a new camera scrolling speed
};

// Registers every menu scene with the runtime.
void RegisterMenuScenes(engine::Runtime& runtime, const MenuHooks& hooks);

// The sliding panel every screen change closes and opens (kept across loads).
void BuildPanelTransition(engine::Scene& scene);
// What a battle reached from the menus adds: the stored look and the sliding panel.
void BuildMenuBattleExtras(engine::Scene& scene);
// The selection record, made once and kept across loads.
void EnsureButtonSelection(engine::Scene& scene);
// The notice a screen shows when something went wrong, made on the first call (menus and battles
// alike); the layers already in the scene take no clicks while it is up.
MenuNotice& EnsureMenuNotice(engine::Scene& scene);
// Starts a screen change of the active scene to `sceneName`.
void TransitionTo(engine::Scene& scene, const std::string& sceneName);

}  // namespace game
