#pragma once
// Changing screens: a button closes the sliding panel, waits half a second of real time, puts the
// clock back to normal speed and loads the next scene; the panel opens by itself once the new
// scene is there. Around it stand the small menu pieces: the panning background camera, the
// circle animation, two-state picture buttons, the flag pair and layer toggles.
#include <string>

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/sequence.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace game {

inline constexpr const char* kMainMenuScene = "Main Menu";

// Kept for the whole run (the world's values).
struct SceneTransitionVariables {
    struct PlaySecondTag;
    struct CameraXTag;
    static inline engine::WorldValue<PlaySecondTag, bool> playSecondAnimation;
    static inline engine::WorldValue<CameraXTag, float> cameraPositionX;
};

class SceneTransitions : public engine::Component {
  public:
    engine::Handle<engine::GameObject> panel;
    engine::Handle<engine::Animator> transitionAnim;
    std::string sceneName;
    float transitionTime = 0.5f;  // real seconds

    void Start() override;
    void StartTransition();
    void StartTransitionBack();
    void GoBackMainMenu();
    void StartMovePanels();
    void StartTransitionDebug();

  private:
    // Closes the panel, waits transitionTime real seconds, clock to 1, then loads `scene` (none
    // when empty).
    engine::Sequence Transition(std::string scene);
};

// Loads a scene by name through the runtime that owns world; logs and does nothing without one.
void LoadSceneNamed(engine::World& world, const std::string& name);

// The two halves that close over the screen while a scene loads.
class PanelTransition : public engine::Component {
  public:
    engine::Handle<engine::GameObject> loading;
    bool isOut = false;
    // Seconds the loading indicator waits before it shows.
    static constexpr double kLoadingDelay = 0.3;
    // Seconds after a load before the halves open.
    static constexpr double kOpenDelay = 0.001;
    // How far each half has slid over the screen, 0 open to 1 closed (drawn by the halves' rects).
    float closed = 1;

    void Start() override;
    void Update() override;
    void GoIn();
    void GoOut();

  private:
    engine::Sequence LoadingSignal();
    engine::Sequence OpenAfterLoad();
    void Trigger(const char* half, const char* trigger);
};

class MainMenuCamera : public engine::Component {
  public:
    float speed = 0.4f;  // world units per second: a slow drift over the field
    float minX = -8, maxX = 8;
    void Start() override;
    void Update() override;
};

class CircleTransition : public engine::Component {
  public:
    engine::Handle<engine::Animator> anim;
    void Start() override;
};

class ButtonTest : public engine::Component {
  public:
    enum class State { lit = 0, unlit = 1 };
    engine::Handle<engine::UiImage> lit, unlit;
    State state = State::unlit;
    void Start() override;
    void ButtonChange();
};

class FlagButtonTest : public engine::Component {
  public:
    enum class SelectedFlag { GermanFlag = 0, BritishFlag = 1 };
    engine::Handle<engine::UiImage> germanUnlit, germanLit, britishUnlit, britishLit;
    engine::Handle<FlagButtonTest> germanScript, britishScript;
    SelectedFlag selectedFlag = SelectedFlag::BritishFlag;
    void Start() override;
    void FlagClick();
    void ChangeSelectedFlagToBritish() { selectedFlag = SelectedFlag::BritishFlag; }
    void ChangeSelectedFlagToGerman() { selectedFlag = SelectedFlag::GermanFlag; }
    void FlagClickGerman() {}
    void FlagClickBritish() {}
};

class ShowRecommendTutorial : public engine::Component {
  public:
    engine::Handle<engine::Canvas> canvas;
    void Start() override;
    void SetFalse();
};

class CanvasActivator : public engine::Component {
  public:
    engine::Handle<engine::Canvas> canvas;
    void CanvasActivatorClick();
};

// The first object of a tag lives for the whole run; a later one of the same tag removes itself.
class DontDestroyOnLoad : public engine::Component {
  public:
    void Start() override;
};

}  // namespace game
