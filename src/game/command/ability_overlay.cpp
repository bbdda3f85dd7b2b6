#include "game/command/ability_overlay.h"

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/world.h"
#include "game/abilities/ability_plane_marker.h"
#include "game/battle/battle_record.h"
#include "game/battle/battle_types.h"
#include "game/command/button_handler.h"
#include "game/command/plane_touch_line.h"
#include "game/command/player_click.h"

namespace game {

void AbilityOverlay::Start() {
    Prepare();
}

void AbilityOverlay::Prepare() {
    if (started) return;
    const engine::Camera& camera = World().input.camera;
    const float h = camera.halfHeight;
    const float a = camera.screenHeight > 0
                        ? static_cast<float>(camera.screenWidth) / camera.screenHeight
                        : 1.0f;
    if (auto* box = Owner().GetComponent<engine::BoxVolume>()) {
        // The camera's view, five units more on each side and half a unit above and below.
        box->SetSize({2 * h * a + 10, 2 * h + 1});
    }
    specialButtons.clear();
    for (engine::GameObject* o : GetScene().FindAllWithTag(kCreateButtonAbilityTag)) {
        specialButtons.push_back(o->GetHandle());
    }
    started = true;
    FollowCamera();
}

void AbilityOverlay::FollowCamera() {
    const engine::Camera& camera = World().input.camera;
    Owner().SetPosition({camera.position.x, camera.position.y, 0});
}

void AbilityOverlay::OnEnable() {
    FollowCamera();
    // A tap from before the aiming opened is no target: its marker may still stand where the
    // field was tapped, and the overlay would take it at once.
    if (engine::GameObject* tap = GetScene().FindWithTag(kPlayerClickAbilityTag))
        tap->SetPosition(kPlayerClick.parkingPoint);
    if (engine::GameObject* look = overlayLook.Get()) look->SetActive(true);
}

void AbilityOverlay::OnDisable() {
    if (engine::GameObject* look = overlayLook.Get()) look->SetActive(false);
}

void AbilityOverlay::LateUpdate() {
    FollowCamera();
    // The player may put the mouse down and use the screen (or the other way round) mid-aim.
    if (World().input.usesMouse != wordedForMouse) SwitchText();
}

void AbilityOverlay::SwitchText() {
    engine::UiText* text = instructionText.Get();
    if (!text) return;
    wordedForMouse = World().input.usesMouse;
    switch (chosenAbility) {
        case Abilitys::AirplaneStrafingRun:
            text->text = wordedForMouse ? kStrafingRunMouseInstructions : kStrafingRunInstructions;
            break;
        case Abilitys::Artillery:
            text->text = wordedForMouse ? kArtilleryMouseInstructions : kArtilleryInstructions;
            break;
    }
}

void AbilityOverlay::StartPlaneTouchLineScript(ButtonHandler* buttonHandler) {
    PlaneTouchLine* line = planeTouchLineScript.Get();
    if (!line) return;
    line->buttonHandler =
        buttonHandler ? buttonHandler->HandleAs<ButtonHandler>() : engine::Handle<ButtonHandler>();
    line->StartCheckingTouch();
}

void AbilityOverlay::ResetPlaneCounter() {
    if (PlaneTouchLine* line = planeTouchLineScript.Get()) line->StopCheckingTouch();
}

void AbilityOverlay::StartLoadingButtons() {
    // A run launched in the same moment the overlay first opened comes before its first frame.
    Prepare();
    for (const auto& h : specialButtons) {
        if (auto* b = h ? h->GetComponent<ButtonHandler>() : nullptr) {
            b->ResetLoading();
            b->ButtonClick();
        }
    }
}

// Needs the marks that PlaneTouchLine still holds, so it has to run before ResetPlaneCounter
// destroys them. Entries 0 and 1 are the ends of the line.
void AbilityOverlay::StartPlane() {
    PlaneTouchLine* line = planeTouchLineScript.Get();
    if (!line || line->clickObjects.size() < 2) return;
    engine::GameObject* m1 = line->clickObjects[0].Get();
    engine::GameObject* m2 = line->clickObjects[1].Get();
    if (!m1 || !m2) return;
    const engine::Vec3 p1 = m1->Position(), p2 = m2->Position();
    // Marks never moved from where they were made: nothing was aimed.
    if (p1.y == 0) return;
    if (!abilityPlaneMarker) return;
    engine::GameObject& marker = GetScene().Instantiate(abilityPlaneMarker, {0, 0, 0});
    abilityPlaneMarkerGameobject = marker.GetHandle();
    if (auto* m = marker.GetComponent<AbilityPlaneMarker>()) {
        m->AddPosition(p1.x, p1.y, p1.z);
        m->AddPosition(p2.x, p2.y, p2.z);
    }
    // The marker is created at either height, but the recharge depends on the mean: ends at -14
    // and -12 average -13 and recharge the buttons, while -13 and -12 average -12.5 and leave them
    // ready.
    if ((p1.y + p2.y) / 2 < kPlaneLowEnough) StartLoadingButtons();
}

void AbilityOverlay::OnOverlapBegin(engine::BoxVolume&, engine::BoxVolume& other) {
    if (!started || chosenAbility != Abilitys::Artillery) return;
    if (!other.Owner().CompareTag(kPlayerClickAbilityTag)) return;
    const engine::Vec3 at = other.Owner().Position();
    // The strike keeps the tap's x and z but takes its height from the ground line. Without a
    // template no marker appears, yet the buttons still recharge and the overlay still closes.
    if (abilityMortarMarker)
        GetScene().Instantiate(abilityMortarMarker, {at.x, kStrikeGroundLine, at.z});
    StartLoadingButtons();
    Owner().SetActive(false);
}

}  // namespace game
