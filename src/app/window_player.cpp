// The window needs the SDL layer; a headless build leaves this file empty.
#ifdef NML_HAVE_SDL

#include "app/window_player.h"

#include <string>

#include "engine/input.h"
#include "game/battle/game_variables.h"
#include "game/battle/trench.h"
#include "game/battle/trench_lock.h"
#include "game/command/ability_overlay.h"
#include "game/command/battle_buttons.h"
#include "game/command/button_handler.h"
#include "game/command/game_speed.h"
#include "game/command/plane_touch_line.h"
#include "game/command/player_click.h"
#include "game/effects/refused_press.h"
#include "game/menus/visual_options.h"
#include "scenes/battle_keys.h"

namespace app {
namespace {

// Null when the scene has no such object, or has it without the component; callers then skip the
// touch orders.
game::PlayerClick* ClickOf(engine::Scene& scene) {
    engine::GameObject* o = scene.Find("PlayerClickHandler");
    return o ? o->GetComponent<game::PlayerClick>() : nullptr;
}

// The overlay is found even while inactive, so a caller that needs it open tests ActiveSelf
// itself, as Order does.
game::AbilityOverlay* Overlay(engine::Scene& scene) {
    engine::GameObject* o = game::FindObjectAnyState(scene, game::kAbilityOverlayName);
    return o ? o->GetComponent<game::AbilityOverlay>() : nullptr;
}

game::PlaneTouchLine* Line(engine::Scene& scene) {
    game::AbilityOverlay* overlay = Overlay(scene);
    return overlay ? overlay->planeTouchLineScript.Get() : nullptr;
}

}  // namespace

// Makes the scene's click handler collect its orders in deferredOrders, which AfterStep empties,
// and sends the orders it carries out to Order for recording. A scene without a handler is left as
// it is.
void WindowPlayer::Attach(engine::Scene& scene) {
    // A click taken in the scene before must not swallow the first orders of this one.
    clickTaken = false;
    game::PlayerClick* click = ClickOf(scene);
    if (!click) return;
    click->deferOrders = true;
    // The callback holds this player and the scene by reference, so both must outlive the
    // handler's use of it.
    click->onOrder = [this, &scene](engine::Vec2 screen, engine::Vec2 world,
                                    game::TrenchLock* lock) { Order(scene, screen, world, lock); };
}

bool WindowPlayer::Click(engine::Scene& scene, const platform::UiView& view, engine::Vec2 at,
                         bool watched) {
    // The screen's controls take a click first (a slider where it is pressed).
    if (game::PressSliderAt(scene, view.ToReference(at))) {
        // The flag stays set until AfterStep, which then drops the orders this same click left
        // with the handler.
        clickTaken = true;
        return true;
    }
    if (engine::UiButton* button = platform::UiButtonAt(scene, view, at)) {
        // Set before the press, so a button that refuses still keeps the click from the field.
        clickTaken = true;
        Press(scene, *button);
        return true;
    }
    if (watched) {
        // A battle without the battle screen: a click on the field orders the trench under it
        // for one frame, or presses the lock there, as the runner's tap does.
        const engine::Vec2 world = engine::Input::ScreenToWorld(at);
        // A pressed lock gets no marker. The battle is acted on here; Order below only records and
        // traces.
        game::TrenchLock* lock = game::PressLockAt(scene, world);
        if (!lock) game::PlaceClickMarker(scene, world);
        Order(scene, at, world, lock);
    }
    // False even after a watched order, since only a control counts as taking the click.
    return false;
}

void WindowPlayer::AfterStep(engine::Scene& scene) {
    if (game::PlayerClick* click = ClickOf(scene)) {
        std::vector<engine::Vec2> orders;
        // Emptying the handler's list first means that orders dropped for a taken click do not
        // come back in a later frame, and that the loop walks a list nothing else can change.
        orders.swap(click->deferredOrders);
        if (!clickTaken) {
            for (engine::Vec2 screen : orders) click->Order(screen);
        }
    }
    clickTaken = false;
}

// Goes through the menu's own buttons, so Escape is accepted, refused and recorded as a click on
// them would be.
void WindowPlayer::TogglePause(engine::Scene& scene) {
    engine::GameObject* menu = game::FindObjectAnyState(scene, "PauseMenu");
    if (!menu) return;
    engine::GameObject* b =
        game::FindObjectAnyState(scene, menu->ActiveSelf() ? "Resume" : "PauseButton");
    if (auto* button = b ? b->GetComponent<engine::UiButton>() : nullptr) Press(scene, *button);
}

void WindowPlayer::PressKey(engine::Scene& scene, const std::string& key) {
    // A key with no button gives an empty name, and nothing happens.
    const std::string name = game::BattleButtonForKey(scene, key);
    engine::GameObject* o = name.empty() ? nullptr : scene.Find(name);
    auto* button = o ? o->GetComponent<engine::UiButton>() : nullptr;
    if (!button) return;
    // A key on a recharging button is refused as a click on it is, saying why.
    auto* handler = o->GetComponent<game::ButtonHandler>();
    // The refusal is shown only while time runs and the battle is still on. Press follows in
    // either case, and records nothing if the button does not accept.
    if (!button->interactable && handler && handler->isLoading && engine::Time::Speed() > 0 &&
        !game::GameVariables::isGameOver) {
        if (auto* refused = scene.FindComponent<game::RefusedPress>()) refused->Refuse(*handler);
    }
    Press(scene, *button);
}

// False too when the scene has no overlay or the overlay has no line.
bool WindowPlayer::Aiming(engine::Scene& scene) const {
    game::PlaneTouchLine* line = Line(scene);
    return line && line->isCheckingTouch;
}

// Works in three steps: read what the press may change, press, then record the action if it was
// accepted.
void WindowPlayer::Press(engine::Scene& scene, engine::UiButton& button) {
    const std::string name = button.Owner().Name();
    // The plane button's second press launches the line the fingers laid.
    std::optional<ScenarioAction> strafe;
    // The line's ends are read before the press, while it is still being aimed.
    game::PlaneTouchLine* line = Line(scene);
    if (name == "AbilityPlaneOn" && line && line->isCheckingTouch) {
        engine::GameObject* m1 = line->End(0);
        engine::GameObject* m2 = line->End(1);
        // If an end is missing or the first lies at y 0, no strafe is kept, and the press goes
        // unrecorded even when accepted.
        if (m1 && m2 && m1->Position().y != 0) {
            ScenarioAction a;
            a.kind = ScenarioAction::Kind::Strafe;
            a.x = m1->Position().x;
            a.y = m1->Position().y;
            a.toX = m2->Position().x;
            a.toY = m2->Position().y;
            strafe = a;
        }
    }
    if (!game::PressButton(button).accepted) return;
    ScenarioAction a;
    if (name == "PauseButton") {
        a.kind = ScenarioAction::Kind::Pause;
    } else if (name == "Resume") {
        a.kind = ScenarioAction::Kind::Resume;
    } else if (name.rfind("Create", 0) == 0 || name == "SwitchAI" || name == "SwitchWeather") {
        // The search is held to position 0, so only a name that starts with Create matches:
        // CreateX does, ReCreateX does not.
        a.kind = ScenarioAction::Kind::Press;
        a.button = name;
    } else if (name == game::kSpeedButtonName) {
        a.kind = ScenarioAction::Kind::Speed;
        const game::GameSpeed* speed = game::FindGameSpeed(scene);
        // Read after the press, so this is the speed it led to. Anything above kNormal is recorded
        // as 2, and the rest, or no speed at all, as 1.
        a.factor = speed && speed->Factor() > game::GameSpeed::kNormal ? 2 : 1;
    } else if (strafe) {
        a = *strafe;
    } else {
        // Opening or closing the overlay, restarting and leaving change nothing to replay.
        return;
    }
    // Only a battle's own presses: the option pages' toggles bear the same names.
    recorder.Add(scene, a);
}

void WindowPlayer::Order(engine::Scene& scene, engine::Vec2 screen, engine::Vec2 world,
                         game::TrenchLock* lock) {
    ScenarioAction a;
    a.x = world.x;
    a.y = world.y;
    game::AbilityOverlay* overlay = Overlay(scene);
    const bool artillery = overlay && overlay->Owner().ActiveSelf() &&
                           overlay->chosenAbility == game::Abilitys::Artillery;
    // A lock wins over artillery, and artillery over a plain tap. A lock without a trench falls
    // through to the other two.
    if (lock && lock->trench) {
        a.kind = ScenarioAction::Kind::Lock;
        a.trench = lock->trench->trenchID;
    } else if (artillery) {
        a.kind = ScenarioAction::Kind::Artillery;
    } else {
        a.kind = ScenarioAction::Kind::Tap;
    }
    recorder.Add(scene, a);
    if (trace.is_open()) {
        // One JSON object per line, with the key tap for locks and artillery as well. Frame 12 at
        // world (3, 1) and screen (400, 300) gives "frame":12, "tap":[3,1], "screen":[400,300].
        trace << "{\"frame\":" << frame << ",\"tap\":[" << world.x << "," << world.y
              << "],\"screen\":[" << screen.x << "," << screen.y << "]}\n";
    }
}

}  // namespace app

#endif  // NML_HAVE_SDL
