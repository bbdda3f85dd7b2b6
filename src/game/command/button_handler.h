#pragma once
// One battle-screen button: a unit button creates its group inside the player's spawn box and
// recharges (ordinary unit buttons together, a special alone); the same component carries the
// ability buttons, the pause menu, restarting and the opponent and rain switches.
#include <functional>
#include <string>
#include <vector>

#include "engine/box_volume.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace game {

class AbilityOverlay;
class GameVariables;
class SelectedButtons;

// Tags of the buttons that recharge together.
inline constexpr std::string_view kCreateButtonTag = "CreateButton";
inline constexpr std::string_view kCreateButtonAbilityTag = "CreateButtonAbility";

class ButtonHandler : public engine::Component {
  public:
    // How long the lit face takes to fade in, shared by every button.
    static constexpr float fadeInTime = 0.5f;
    // Pressable states of `buttons` while the pause menu is open (one record per battle).
    struct PauseRecordTag {};
    static inline engine::WorldValue<PauseRecordTag, std::vector<bool>> buttonsInteractable;

    // Scene values.
    engine::Template GermanSoldierPrefabToRight;
    std::string prefabName;  // the template's name: "...Mortar" holds, "...Tank..." is a tank
    int SoldierSpawnCount = 4;
    float loadingTime = 1;
    engine::Handle<engine::UiImage> imageButtonOn;
    engine::Handle<engine::UiImage> imageButtonOff;
    engine::ObjectHandle ButtonOff;
    engine::Handle<engine::UiImage> loadingBar;
    engine::ObjectHandle transparentOverlay;
    engine::Handle<engine::Canvas> pauseCanvas;
    std::vector<engine::Handle<engine::UiButton>> buttons;
    std::vector<engine::ObjectHandle> rain;
    std::vector<engine::ObjectHandle> waterDroplets;
    engine::Handle<engine::BoxVolume> leftSpawnMarker;
    // Reloads the battle; the scene sets it (the window and the runner load scenes their way).
    std::function<void()> restart;

    // Run-time state.
    bool isOnline = false;
    engine::Handle<SelectedButtons> buttonSelection;
    std::vector<engine::ObjectHandle> createButtons;
    engine::ObjectHandle game;
    engine::Handle<GameVariables> gameVariables;
    bool isLoading = false;
    bool isLoadingLoadingBar = false;
    float timeElapsedSinceLoading = 0;
    bool isFadingButtonIn = false;
    float alpha = 0;
    bool stopLoading = false;
    // The clock's speed when the pause menu opened (2 with the speed button on), for its closing.
    float speedBeforePause = 1;

    // Bound operations.
    void CreateGermanToRight();
    void ButtonClick();
    void ResetLoading();
    void MakeButtonInteractable();
    void InitiateAbilityOverlay();
    void CancelPlane();
    void ShowPauseMenu();
    void RestartGame();
    void SwitchAI();
    void SwitchWeather();

    engine::UiButton* Button() const;
    bool IsMortarButton() const;

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    AbilityOverlay* Overlay() const;
    void SetCameraDragging(bool on);
    // The living player mortar soldiers on the field.
    std::vector<engine::GameObject*> PlayerMortars() const;
};

// The ButtonHandler of the button object of that name, or nullptr.
ButtonHandler* FindButtonHandler(engine::Scene& scene, std::string_view name);

}  // namespace game
