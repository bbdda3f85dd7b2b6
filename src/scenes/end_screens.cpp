/*
 * Builds the three screens that can close a battle, victory, defeat and campaign victory, all from
 * one shared panel layout. Each gets its own canvas with a title, two lines for soldier totals, a
 * strength chart and a row of buttons wired to the caller's actions. The screens are built hidden,
 * and handles to their canvases and total lines are stored in the game variables, so the battle
 * code can reach them there. The canvases are also returned to the caller.
 */
#include "scenes/end_screens.h"

#include <string>

#include "engine/game_object.h"
#include "game/battle/game_variables.h"
#include "game/stats/strength_record.h"

namespace game {
namespace {

constexpr int kEndScreenSortOrder = 50;

// The text hangs from the middle of the parent's top edge, with y growing downwards. The box is
// half again as tall as the font, so a size of 30 gets 45 units.
engine::UiText& AddText(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                        const std::string& text, float y, float fontSize) {
    engine::GameObject& o = scene.CreateObject(name, &parent);
    o.AddComponent<engine::RectTransform>(engine::Vec2{0.5f, 0}, engine::Vec2{0, y},
                                          engine::Vec2{560, fontSize * 1.5f});
    auto& t = o.AddComponent<engine::UiText>(text);
    t.fontSize = fontSize;
    return t;
}

// Buttons hang from the panel's bottom edge, hence the negative y.
void AddButton(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
               const std::string& label, float x, const std::function<void()>& action) {
    engine::GameObject& o = scene.CreateObject(name, &parent);
    auto& rect = o.AddComponent<engine::RectTransform>(engine::Vec2{0.5f, 1}, engine::Vec2{x, -60},
                                                       engine::Vec2{200, 64});
    rect.order = 1;
    o.AddComponent<engine::UiImage>("button");
    auto& b = o.AddComponent<engine::UiButton>(action);
    b.picture = "button";
    // An empty action leaves the button visible but disabled, so a caller may omit restart or
    // leave without shifting the layout.
    b.interactable = action != nullptr;
    // 32 is half the button's height of 64, which centres the label.
    AddText(scene, o, "Label", label, 32, 26);
}

struct Screen {
    engine::Canvas* canvas;
    engine::UiText* created;
    engine::UiText* dead;
};

// The next-level button needs both offersNext and a non-empty actions.next; otherwise the
// two-button row is used.
Screen BuildScreen(engine::Scene& scene, const std::string& name, const std::string& title,
                   const EndScreenActions& actions, bool offersNext = false) {
    engine::GameObject& root = scene.CreateObject(name);
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.sortOrder = kEndScreenSortOrder;
    engine::GameObject& panel = scene.CreateObject("Panel", &root);
    panel.AddComponent<engine::RectTransform>(engine::Vec2{0.5f, 0.5f}, engine::Vec2{0, 0},
                                              engine::Vec2{640, 460});
    auto& back = panel.AddComponent<engine::UiImage>("panel");
    back.color = {0.15f, 0.13f, 0.1f, 0.9f};
    AddText(scene, panel, "Title", title, 60, 48);
    engine::UiText& created = AddText(scene, panel, "SoldiersCreated", kCreatedLabel, 150, 30);
    engine::UiText& dead = AddText(scene, panel, "SoldiersDead", kDeadLabel, 200, 30);
    // Where the battle turned: both sides' units alive, second by second.
    AddText(scene, panel, "StrengthTitle", "Units alive: grey yours, khaki theirs", 238, 18);
    // Centred at 295 and 80 tall, the chart spans 255 to 335, clear of the buttons, which begin at
    // 460 - 60 - 32 = 368.
    engine::GameObject& chart = scene.CreateObject("StrengthChart", &panel);
    chart.AddComponent<engine::RectTransform>(engine::Vec2{0.5f, 0}, engine::Vec2{0, 295},
                                              engine::Vec2{520, 80});
    chart.AddComponent<engine::UiImage>().color = {0.06f, 0.05f, 0.04f, 0.9f};
    chart.AddComponent<StrengthChart>();
    // With 200-wide buttons at -210, 0 and 210, the row runs from -310 to 310, just inside the
    // panel's half width of 320.
    if (offersNext && actions.next) {
        // Three buttons fill the panel's width; the way on stands where the eye ends, right.
        AddButton(scene, panel, "Restart", "Restart", -210, actions.restart);
        AddButton(scene, panel, "Menu", "Menu", 0, actions.leave);
        AddButton(scene, panel, kNextLevelButton, "Next level", 210, actions.next);
    } else {
        AddButton(scene, panel, "Restart", "Restart", -120, actions.restart);
        AddButton(scene, panel, "Menu", "Menu", 120, actions.leave);
    }
    canvas.Hide();
    return {&canvas, &created, &dead};
}

}  // namespace

EndScreens BuildEndScreens(engine::Scene& scene, GameVariables& gv,
                           const EndScreenActions& actions) {
    // Only the victory screen passes true, so the other two never offer a next level even when the
    // action is set.
    const Screen win = BuildScreen(scene, "WinMenu", "Victory!", actions, true);
    const Screen loose = BuildScreen(scene, "LooseMenu", "Defeat", actions);
    const Screen campaign = BuildScreen(scene, "CampaignWinMenu", "The war is won!", actions);
    gv.winMenu = win.canvas->HandleAs<engine::Canvas>();
    gv.looseMenu = loose.canvas->HandleAs<engine::Canvas>();
    gv.campaignWinMenu = campaign.canvas->HandleAs<engine::Canvas>();
    gv.solCreatedWin = win.created->HandleAs<engine::UiText>();
    gv.solDeathWin = win.dead->HandleAs<engine::UiText>();
    gv.solCreatedLoose = loose.created->HandleAs<engine::UiText>();
    gv.solDeathLoose = loose.dead->HandleAs<engine::UiText>();
    gv.solCreatedCampaignWin = campaign.created->HandleAs<engine::UiText>();
    gv.solDeathCampaignWin = campaign.dead->HandleAs<engine::UiText>();
    return {win.canvas, loose.canvas, campaign.canvas};
}

}  // namespace game
