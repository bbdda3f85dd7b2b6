#pragma once
// The see-through overlay over the battlefield while an ability is aimed: one tap places the
// artillery strike, a two-finger line aims the strafing run. It remembers which ability is being
// aimed; once one is launched, every ability button recharges together.
#include "engine/box_volume.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace game {

class ButtonHandler;
class PlaneTouchLine;

enum class Abilitys { Artillery = 0, AirplaneStrafingRun = 1 };

inline constexpr std::string_view kAbilityOverlayName = "Ability overlay";
// The instructions, worded for the hand in use: fingers tap and lay the line with two fingers,
// a mouse clicks and lays it with one drag (press one end, release at the other).
inline constexpr const char* kStrafingRunInstructions =
    "Drag the marker with two fingers to the desired attack position.\nTap the ability button "
    "again to start.\nTap anywhere to cancel.";
inline constexpr const char* kArtilleryInstructions =
    "Tap on the position you want to attack.\nTap the ability button again to cancel.";
inline constexpr const char* kStrafingRunMouseInstructions =
    "Drag the mouse from one end of the attack line to the other.\nClick the ability button "
    "again to start.\nClick anywhere to cancel.";
inline constexpr const char* kArtilleryMouseInstructions =
    "Click on the position you want to attack.\nClick the ability button again to cancel.";
// An artillery strike is placed on the ground line the trenches stand on, below the tapped point.
inline constexpr float kStrikeGroundLine = -13.9f;
// Runs whose mean height lies below this fly; higher lines only bring the notice.
inline constexpr float kPlaneLowEnough = -12.7f;

class AbilityOverlay : public engine::Component {
  public:
    engine::Template abilityMortarMarker;
    engine::Template abilityPlaneMarker;
    engine::Handle<PlaneTouchLine> planeTouchLineScript;
    // The instruction text on the screen's controls (shown with the overlay).
    engine::Handle<engine::UiText> instructionText;
    // The overlay's see-through look on the screen, shown and hidden with it.
    engine::ObjectHandle overlayLook;

    Abilitys chosenAbility = Abilitys::Artillery;
    std::vector<engine::ObjectHandle> specialButtons;
    engine::ObjectHandle abilityPlaneMarkerGameobject;

    void SwitchText();
    void StartPlaneTouchLineScript(ButtonHandler* buttonHandler);
    void StartPlane();
    void ResetPlaneCounter();
    void StartLoadingButtons();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) override;

  private:
    bool wordedForMouse = false;
    // Sizes the volume to the view and gathers the ability buttons, once.
    void Prepare();
    void FollowCamera();
    bool started = false;
};

}  // namespace game
