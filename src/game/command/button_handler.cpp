/*
 * Takes a battle-screen button through press, recharge and relighting, and carries the overlay,
 * pause, restart and switch actions. CreateGermanToRight spawns units and then calls ButtonClick,
 * which greys the button; Update fills the bar, fades the lit face in and finishes with
 * MakeButtonInteractable. The flags isLoadingLoadingBar, isFadingButtonIn and stopLoading decide
 * which of those steps advance in a frame. Start has to run before a press, since it gathers the
 * buttons that recharge together, the game object and the side selection. The record of pressable
 * states is shared, and ShowPauseMenu fills it on opening and empties it on closing.
 */
#include "game/command/button_handler.h"

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/ai/ai.h"
#include "game/battle/battle_types.h"
#include "game/battle/game_variables.h"
#include "game/battle/object_kind.h"
#include "game/battle/opponent.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/command/ability_overlay.h"
#include "game/command/swipe_move.h"
#include "game/menus/player_pref_names.h"
#include "game/setup/selected_buttons.h"

namespace game {
namespace {

// The size test comes first because substr throws when its start lies past the end, which the
// unsigned subtraction would cause for a short string.
bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Sets the whole colour, so a tint on the lit face is lost; the greyed face has just its alpha
// changed elsewhere.
void SetFace(engine::UiImage* image, float opacity) {
    if (image) image->color = {1, 1, 1, opacity};
}

}  // namespace

ButtonHandler* FindButtonHandler(engine::Scene& scene, std::string_view name) {
    engine::GameObject* o = scene.Find(name);
    return o ? o->GetComponent<ButtonHandler>() : nullptr;
}

engine::UiButton* ButtonHandler::Button() const {
    return Owner().GetComponent<engine::UiButton>();
}

bool ButtonHandler::IsMortarButton() const {
    return EndsWith(prefabName, "Mortar");
}

void ButtonHandler::Awake() {
    // Every button empties the shared pause record once before its first frame.
    buttonsInteractable->clear();
}

void ButtonHandler::Start() {
    stopLoading = false;
    buttonsInteractable->clear();
    engine::Scene& scene = GetScene();
    isOnline = IsNetworkedScene(scene.Name());
    engine::GameObject* selection = scene.Find(tags::kButtonSelection);
    auto* record = selection ? selection->GetComponent<SelectedButtons>() : nullptr;
    if (record) {
        buttonSelection = record->HandleAs<SelectedButtons>();
    } else {
        engine::Log::Error("No ButtonSelection object: the freeplay side rule is skipped.");
    }
    createButtons.clear();
    // The group is collected once, so a button created later does not join it. A tagged button
    // relies on finding itself in this list, because CreateGermanToRight recharges it through the
    // list and not directly.
    for (engine::GameObject* o : scene.FindAllWithTag(kCreateButtonTag)) {
        createButtons.push_back(o->GetHandle());
    }
    if (engine::GameObject* g = scene.FindWithTag(tags::kGame)) {
        game = g->GetHandle();
        if (auto* gv = g->GetComponentInChildren<GameVariables>()) {
            gameVariables = gv->HandleAs<GameVariables>();
        }
    }
    // Fallback for a bar the scene did not set: the first child of the first child, if it has an
    // image. Both emptiness tests are needed, since front() on an empty list is undefined.
    if (!loadingBar && !Owner().Children().empty() &&
        !Owner().Children().front()->Children().empty()) {
        if (auto* bar =
                Owner().Children().front()->Children().front()->GetComponent<engine::UiImage>())
            loadingBar = bar->HandleAs<engine::UiImage>();
    }
    // A match at position 0 makes this a prefix test, so numbered or suffixed level names count
    // too. The default loading time of 1 drops to 0 here, which Update handles by filling the bar
    // at once.
    if (scene.Name().rfind("CampaignLevelTemplate", 0) == 0 &&
        World().Store().Get(PlayerPrefNames::Soldier) == 1) {
        loadingTime -= 1;
    }
}

// Soldiers are not filtered by HasDied, so one who has died but still carries the tag is in the
// list; Update makes that check itself.
std::vector<engine::GameObject*> ButtonHandler::PlayerMortars() const {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* o : GetScene().FindAllWithTag(tags::kGermanSoldier)) {
        if (IsTankHull(*o)) continue;
        auto* s = o->GetComponent<Soldier>();
        if (s && s->SoldierClassProp() == SoldierClassEnum::Mortar) out.push_back(o);
    }
    return out;
}

void ButtonHandler::CreateGermanToRight() {
    if (GameVariables::isGameOver.In(World())) return;
    engine::Scene& scene = GetScene();
    // Asked before the new unit exists, so the first mortar recharges normally. With one already
    // on the field, the press freezes the recharge until Update sees a loss.
    if (IsMortarButton() && !PlayerMortars().empty()) stopLoading = true;

    engine::BoxVolume* box = leftSpawnMarker.Get();
    if (box) {
        const engine::Vec3 p = box->Owner().Position();
        const engine::Vec2 o = box->Offset(), s = box->Size();
        const bool campaign = scene.Name().find("Campaign") != std::string::npos;
        const bool freeplay =
            buttonSelection && !campaign && scene.Name().find("Multiplayer") == std::string::npos;
        for (int i = 0; i < SoldierSpawnCount; ++i) {
            // The box is centred on its position plus offset in height: position 2, offset 1 and
            // size 4 give a range from 1 to 5. Both random draws come before the template test, so
            // a pass uses two numbers even when nothing spawns.
            const float y = World().random.Range(p.y + o.y - s.y / 2, p.y + o.y + s.y / 2);
            const float x = World().random.Range(p.x - s.x / 2, p.x + s.x / 2);
            if (!GermanSoldierPrefabToRight) continue;
            // The height is also used as the depth, so depth follows how far up the field a unit
            // stands.
            engine::GameObject& unit = scene.Instantiate(GermanSoldierPrefabToRight, {x, y, y});
            Tank* tank = unit.GetComponent<Tank>();
            Soldier* soldier = tank ? nullptr : unit.GetComponent<Soldier>();
            if (!tank && !soldier) continue;
            // The player's unit, in the look of the side the player fights for.
            FreePlaySide side = FreePlaySide::None;
            // Campaign scenes read the stored side, where 0 is German and 1 British; another value
            // leaves None. Freeplay reads the chosen flag's name instead, and a multiplayer scene
            // keeps None.
            if (campaign) {
                const int stored = World().Store().Get(PlayerPrefNames::Side);
                if (stored == 0) side = FreePlaySide::Germans;
                if (stored == 1) side = FreePlaySide::British;
            }
            if (freeplay) {
                const std::string& flag = buttonSelection->selectedFlag;
                if (flag.find("German") != std::string::npos) {
                    side = FreePlaySide::Germans;
                } else if (flag.find("British") != std::string::npos) {
                    side = FreePlaySide::British;
                }
            }
            if (tank) {
                tank->GiveToPlayer();
                tank->SetLook(side);
            } else {
                soldier->GiveToPlayer();
                soldier->SetLook(side);
            }
        }
    }
    // A tagged button restarts the whole group. ResetLoading comes before ButtonClick because
    // another member may be half filled or fading in, and its old progress would otherwise carry
    // over. An untagged button recharges alone.
    if (Owner().CompareTag(kCreateButtonTag)) {
        for (const auto& h : createButtons) {
            if (auto* other = h ? h->GetComponent<ButtonHandler>() : nullptr) {
                other->ResetLoading();
                other->ButtonClick();
            }
        }
    } else {
        ButtonClick();
    }
}

// Sets the recharge going and shows the greyed face; the progress itself is made in Update. While
// stopLoading holds, the flags set here simply wait.
void ButtonHandler::ButtonClick() {
    isLoading = true;
    isLoadingLoadingBar = true;
    if (auto* b = Button()) b->interactable = false;
    SetFace(imageButtonOn.Get(), 0);
    if (engine::UiImage* off = imageButtonOff.Get()) off->color.a = 1;
    // The greyed face becomes a sibling of the button, so the two can be ordered against each
    // other. MakeButtonInteractable undoes this by making it a child again.
    if (engine::GameObject* off = ButtonOff.Get()) {
        off->SetActive(true);
        // The greyed face and its bar go behind the lit face, which fades in over them.
        if (engine::GameObject* container = Owner().Parent()) off->SetParent(container, true);
        if (auto* r = off->GetComponent<engine::RectTransform>()) r->order = 1;
        if (auto* r = Owner().GetComponent<engine::RectTransform>()) r->order = 2;
    }
}

void ButtonHandler::ResetLoading() {
    isLoadingLoadingBar = true;
    if (engine::UiImage* bar = loadingBar.Get()) bar->fillAmount = 0;
    timeElapsedSinceLoading = 0;
    isFadingButtonIn = false;
    alpha = 0;
    SetFace(imageButtonOn.Get(), 0);
}

// Called by Update once the fade is complete. It empties the bar for the next recharge, hides the
// greyed face and takes it back under the button before presses are accepted.
void ButtonHandler::MakeButtonInteractable() {
    if (engine::UiImage* bar = loadingBar.Get()) bar->fillAmount = 0;
    if (auto* r = Owner().GetComponent<engine::RectTransform>()) r->order = 3;
    if (engine::UiImage* off = imageButtonOff.Get()) off->color.a = 0;
    if (engine::GameObject* off = ButtonOff.Get()) {
        off->SetParent(&Owner(), true);
        if (auto* r = off->GetComponent<engine::RectTransform>()) r->order = 0;
    }
    isLoading = false;
    if (auto* b = Button()) b->interactable = true;
}

void ButtonHandler::Update() {
    const float dt = World().clock.DeltaTime();
    engine::UiImage* bar = loadingBar.Get();
    if (isLoadingLoadingBar && !stopLoading) {
        if (bar) {
            // A loading time of 0 (or less) fills the bar at once instead of dividing by it.
            bar->fillAmount = loadingTime > 0 ? bar->fillAmount + dt / loadingTime : 1;
        }
        timeElapsedSinceLoading += dt;
        // Starts the fade early enough to end with the bar: at a loading time of 4 it begins just
        // after 3.5 seconds and takes the last 0.5. With a loading time below 0.5 the test holds
        // from the first frame, so alpha is held near 0 until the bar is full and the fade follows
        // it.
        if (fadeInTime > loadingTime - timeElapsedSinceLoading) {
            alpha = 0;
            timeElapsedSinceLoading = 0;
            isFadingButtonIn = true;
        }
        if (!bar || bar->fillAmount >= 1) isLoadingLoadingBar = false;
    }
    if (isFadingButtonIn && !stopLoading) {
        alpha += dt / fadeInTime;
        SetFace(imageButtonOn.Get(), engine::Clamp01(alpha));
        if (alpha >= 1) {
            // The fade may finish a frame before the bar does. Without clearing this flag, the bar
            // that MakeButtonInteractable empties would start filling again.
            isLoadingLoadingBar = false;
            isFadingButtonIn = false;
            MakeButtonInteractable();
        }
    }
    // Lifts the mortar freeze once at most one mortar is left or one of them has died. It stands
    // after the loading steps, so the recharge resumes in the next frame from where it stopped.
    if (stopLoading && IsMortarButton()) {
        const std::vector<engine::GameObject*> mortars = PlayerMortars();
        bool anyDead = false;
        for (engine::GameObject* m : mortars) {
            if (auto* s = m->GetComponent<Soldier>(); s && s->HasDied()) anyDead = true;
        }
        if (mortars.size() <= 1 || anyDead) stopLoading = false;
    }
}

AbilityOverlay* ButtonHandler::Overlay() const {
    engine::GameObject* o = transparentOverlay.Get();
    return o ? o->GetComponent<AbilityOverlay>() : nullptr;
}

void ButtonHandler::SetCameraDragging(bool on) {
    engine::GameObject* g = game.Get();
    if (auto* swipe = g ? g->GetComponent<SwipeMove>() : nullptr) swipe->canMoveCamera = on;
}

// Toggles the overlay. For a plane button the first press opens the aiming and the second one
// closes it and calls StartPlane, so a close without a strike has to go through CancelPlane.
void ButtonHandler::InitiateAbilityOverlay() {
    if (GameVariables::isGameOver.In(World())) return;
    engine::GameObject* overlayObject = transparentOverlay.Get();
    if (!overlayObject) return;
    overlayObject->SetActive(!overlayObject->ActiveSelf());
    const bool shown = overlayObject->ActiveSelf();
    AbilityOverlay* overlay = Overlay();
    if (!overlay) return;
    const std::string& name = Owner().Name();
    if (name.find("Plane") != std::string::npos) {
        if (shown) {
            overlay->chosenAbility = Abilitys::AirplaneStrafingRun;
            // Passes this button along, and the camera is held still so that the aiming fingers do
            // not drag the view.
            overlay->StartPlaneTouchLineScript(this);
            SetCameraDragging(false);
        } else {
            SetCameraDragging(true);
            overlay->StartPlane();
            overlay->ResetPlaneCounter();
        }
    }
    if (name.find("Artillery") != std::string::npos) overlay->chosenAbility = Abilitys::Artillery;
    // Comes last, after the overlay has been shown or hidden and its ability chosen.
    overlay->SwitchText();
}

// Hides the overlay instead of toggling it, so a repeated cancel cannot open it again. Camera
// dragging returns even when there is no overlay.
void ButtonHandler::CancelPlane() {
    if (engine::GameObject* o = transparentOverlay.Get()) o->SetActive(false);
    SetCameraDragging(true);
    if (AbilityOverlay* overlay = Overlay()) {
        overlay->ResetPlaneCounter();
        overlay->SwitchText();
    }
}

void ButtonHandler::ShowPauseMenu() {
    engine::Canvas* canvas = pauseCanvas.Get();
    if (!canvas) return;
    canvas->SetShown(!canvas->Owner().ActiveSelf());
    const bool shown = canvas->Owner().ActiveSelf();
    // Closing the menu gives back the speed it found (normal or doubled); over an end screen the
    // clock stays stopped: only a scene change leaves the end of the battle.
    if (!isOnline) {
        if (shown) speedBeforePause = World().clock.Speed();
        World().clock.SetSpeed(shown || GameVariables::isGameOver.In(World()) ? 0.0f
                                                                              : speedBeforePause);
    }
    if (shown) {
        for (const auto& h : buttons) {
            engine::UiButton* b = h.Get();
            // A missing button still adds an entry, false, so that entry i keeps belonging to
            // button i. Three buttons that are lit, recharging and lit are recorded as true,
            // false, true.
            buttonsInteractable->push_back(b && b->interactable);
            if (b) b->interactable = false;
        }
    } else {
        // Bounded by both lists, so closing without a matching record leaves the remaining buttons
        // as they are.
        for (std::size_t i = 0; i < buttons.size() && i < buttonsInteractable->size(); ++i) {
            if (engine::UiButton* b = buttons[i].Get())
                b->interactable = buttonsInteractable.Get()[i];
        }
        buttonsInteractable->clear();
    }
}

void ButtonHandler::RestartGame() {
    // A restart from the pause menu finds the clock stopped at 0, so the speed is set before the
    // reload is requested.
    World().clock.SetSpeed(1);
    // Calling an empty std::function throws, so a scene that set no restart is skipped.
    if (restart) restart();
}

void ButtonHandler::SwitchAI() {
    // Whichever opponents play this battle: the computer, a scripted level, later the peer.
    Opponents::Current().Switch();
}

void ButtonHandler::SwitchWeather() {
    // Flips each object from its own state, so objects that start out mixed stay mixed. The list
    // holds pointers to avoid copying the two vectors.
    for (const auto& list : {&rain, &waterDroplets}) {
        for (const auto& h : *list) {
            if (engine::GameObject* o = h.Get()) o->SetActive(!o->ActiveSelf());
        }
    }
}

}  // namespace game
