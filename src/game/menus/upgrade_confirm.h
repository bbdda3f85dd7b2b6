#pragma once
// The upgrade screen asks before it buys: a press on an upgrade opens a panel with what the
// upgrade does and what it costs, and only its Yes spends the point.
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace game {

class MenuUpgradeHandler;

// Every upgrade costs one point.
inline constexpr int kUpgradeCost = 1;

// What the upgrade of that stored key does, as the player reads it. Only the drill changes a
// battle; the others open the next upgrade of their chain, and the text says so plainly.
std::string UpgradeEffect(std::string_view key);

class UpgradeConfirm : public engine::Component {
  public:
    engine::Handle<engine::Canvas> canvas;
    engine::Handle<engine::UiText> title;
    engine::Handle<engine::UiText> effect;
    engine::Handle<engine::UiText> question;
    engine::Handle<engine::UiButton> yes;
    engine::Handle<MenuUpgradeHandler> tree;

    // Opens the panel for the upgrade of that key (label: the name the tree shows).
    void Ask(const std::string& key, const std::string& label);
    // Yes buys it (when a point is left); No, or Yes without a point, only closes.
    void Answer(bool buy);
    const std::string& Asked() const { return asked; }

  private:
    std::string asked;
};

}  // namespace game
