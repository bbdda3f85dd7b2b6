/*
 * Changes scenes behind a sliding panel and runs the small menu pieces around it. A
 * SceneTransitions sequence tells the panel to close, waits in real time, resets the clock and
 * asks the runtime for the next scene. The panel's object outlives the load, notices the new scene
 * in its own Update and opens again. What has to reach the next scene, the camera's x and the
 * second animation flag, travels in the world values of SceneTransitionVariables.
 */
#include "game/menus/scene_transitions.h"

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/menus/player_pref_names.h"

namespace game {

namespace {
// Name of the object the panel leaves in a scene it has already handled; a scene without one
// counts as newly loaded.
constexpr const char* kSceneMark = "PanelTransitionSeen";
// Real seconds the halves take to slide shut or open.
constexpr float kSlideSeconds = 0.4f;

void KeepAcrossLoads(engine::GameObject& object) {
    object.GetScene().DontDestroyOnLoad(object);
}
}  // namespace

void LoadSceneNamed(engine::World& world, const std::string& name) {
    if (engine::Runtime* runtime = engine::Runtime::Of(world)) {
        runtime->LoadScene(name);
    } else {
        engine::Log::Warning("No runtime to load the scene " + name);
    }
}

void SceneTransitions::Start() {
    if (panel) panel->SetActive(true);
}

// The name is taken by value because a coroutine keeps its own copy of such a parameter, so it
// stays valid through the waits after the caller's string is gone.
engine::Sequence SceneTransitions::Transition(std::string scene) {
    if (engine::GameObject* p = GetScene().FindWithTag("PanelTransition")) {
        if (auto* t = p->GetComponent<PanelTransition>()) t->GoIn();
    }
    // Measured in real time because a wait in game time would not end while the clock is stopped.
    // The default 0.5 seconds outlasts the 0.4 second slide, so the halves have time to meet
    // before the load.
    const double started = World().clock.RealTime();
    while (World().clock.RealTime() - started < transitionTime) co_await engine::NextFrame();
    // Done before the load so that the next scene does not begin with a stopped or altered clock.
    World().clock.SetSpeed(1);
    if (!scene.empty()) LoadSceneNamed(World(), scene);
}

void SceneTransitions::StartTransition() {
    StartSequence(Transition(sceneName));
}

void SceneTransitions::StartTransitionBack() {
    // The owner may be hidden at this point, so it is switched on before a sequence is started on
    // it.
    if (!Owner().ActiveSelf()) Owner().SetActive(true);
    // A world value, so a CircleTransition that starts in the next scene still sees it and plays
    // its second animation.
    SceneTransitionVariables::playSecondAnimation = true;
    StartSequence(Transition(sceneName));
}

void SceneTransitions::GoBackMainMenu() {
    StartSequence(Transition(kMainMenuScene));
}

void SceneTransitions::StartMovePanels() {
    SceneTransitionVariables::playSecondAnimation = true;
    StartSequence(Transition(""));
}

// Loads at once: the panel does not close, nothing waits and the clock keeps its speed.
void SceneTransitions::StartTransitionDebug() {
    LoadSceneNamed(World(), sceneName);
}

void PanelTransition::Start() {
    // The search counts this object too, so more than one means another panel already holds the
    // tag. The newcomer gives way and the kept panel goes on with its state.
    if (GetScene().FindAllWithTag(Owner().Tag()).size() > 1) {
        GetScene().Destroy(Owner());
        return;
    }
    // The root is kept rather than the owner alone, so the parents the panel hangs under survive
    // with it.
    KeepAcrossLoads(Owner().Root());
}

void PanelTransition::Update() {
    // A kept panel finds itself in a new scene after each load: one without its mark (a new
    // scene may sit where the old one was, so its address tells nothing).
    if (!GetScene().Find(kSceneMark)) {
        // The mark is set in the same step that starts the opening; without it every later frame
        // would start another OpenAfterLoad.
        GetScene().CreateObject(kSceneMark);
        StartSequence(OpenAfterLoad());
    }
    // The halves slide in real time: the clock may be stopped on an end screen.
    const float step = engine::kFrameSeconds / kSlideSeconds;
    // Moves from wherever the halves stand, so a change of direction halfway does not jump. The
    // limits keep the value within 0 to 1.
    closed = isOut ? std::max(0.0f, closed - step) : std::min(1.0f, closed + step);
    // Each half covers its side of the whole window, the bands beside the reference screen too.
    const engine::ScreenRect window = engine::WindowRect();
    for (const char* half : {"Left", "Right"}) {
        engine::GameObject* o = Owner().FindChild(half);
        auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) continue;
        const float w = window.width / 2;
        const bool left = half[0] == 'L';
        rect->toWindowEdges = true;
        rect->size = {w, window.height};
        // With a window 1920 wide, w is 960. The left half's x is -480 when closed is 1, -960 at
        // 0.5 and -1440 at 0, where it lies wholly outside; the right half mirrors it.
        rect->position.x = left ? -w / 2 - (1 - closed) * w : w / 2 + (1 - closed) * w;
        // Fully open halves are switched off, and the first closing step, which lifts closed above
        // 0, brings them back.
        o->SetActive(closed > 0);
    }
}

engine::Sequence PanelTransition::OpenAfterLoad() {
    co_await engine::WaitRealtime(kOpenDelay);
    GoOut();
}

engine::Sequence PanelTransition::LoadingSignal() {
    co_await engine::WaitRealtime(kLoadingDelay);
    // Direction is checked again after the wait: if the panel turned to open meanwhile, the
    // indicator must stay hidden.
    if (!isOut && loading) loading->SetActive(true);
}

// A missing half or animator is passed over. The slide does not depend on these triggers, since
// Update places the halves itself.
void PanelTransition::Trigger(const char* half, const char* trigger) {
    engine::GameObject* o = Owner().FindChild(half);
    if (!o) return;
    if (auto* a = o->GetComponent<engine::Animator>()) a->SetTrigger(trigger);
}

// Sets only the direction and the signals; Update does the moving over the following frames.
void PanelTransition::GoIn() {
    isOut = false;
    StartSequence(LoadingSignal());
    Trigger("Left", "LeftPanelGoRight");
    Trigger("Right", "RightPanelGoLeft");
}

void PanelTransition::GoOut() {
    // Also stops a LoadingSignal that is still waiting from showing the indicator later.
    isOut = true;
    if (loading) loading->SetActive(false);
    Trigger("Left", "LeftPanelGoLeft");
    Trigger("Right", "RightPanelGoRight");
}

void MainMenuCamera::Start() {
    engine::Vec3 p = Owner().Position();
    // Takes up the drift where the last menu camera left it; y and z stay as the scene placed
    // them.
    p.x = SceneTransitionVariables::cameraPositionX;
    Owner().SetPosition(p);
}

void MainMenuCamera::Update() {
    engine::Vec3 p = Owner().Position();
    p.x += speed * World().clock.DeltaTime();
    Owner().SetPosition(p);
    // Turned towards the inside, so a step that ends just past an edge cannot turn it twice.
    if (p.x > maxX) speed = -std::abs(speed);
    if (p.x < minX) speed = std::abs(speed);
    // Stored every frame, because a scene change can come at any moment and the next camera starts
    // from this value.
    SceneTransitionVariables::cameraPositionX = p.x;
}

void CircleTransition::Start() {
    if (!anim) {
        if (auto* own = Owner().GetComponent<engine::Animator>())
            anim = own->HandleAs<engine::Animator>();
    }
    // Fires only once StartTransitionBack or StartMovePanels has raised the flag.
    if (SceneTransitionVariables::playSecondAnimation && anim) anim->SetTrigger("Go in 2");
}

void ButtonTest::Start() {
    if (auto* own = Owner().GetComponent<engine::UiImage>())
        unlit = own->HandleAs<engine::UiImage>();
    // The last picture of the object and its children that has a parent.
    engine::UiImage* last = nullptr;
    // A stack walks the tree parent first. Children are pushed in reverse so that they come off in
    // their own order: of children A and B, A is visited first and B's picture is the one that
    // remains.
    std::vector<engine::GameObject*> todo{&Owner()};
    while (!todo.empty()) {
        engine::GameObject* o = todo.back();
        todo.pop_back();
        if (o->Parent()) {
            if (auto* image = o->GetComponent<engine::UiImage>()) last = image;
        }
        const auto& kids = o->Children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.push_back(*it);
    }
    if (last) lit = last->HandleAs<engine::UiImage>();
    state = State::unlit;
}

void ButtonTest::ButtonChange() {
    if (!lit || !unlit) {
        engine::Log::Error("Image was null in ButtonTest - " + Owner().Name());
        return;
    }
    const bool toLit = state == State::unlit;
    // Both pictures stay active and only their opacity swaps.
    unlit->SetOpacity(toLit ? 0 : 1);
    lit->SetOpacity(toLit ? 1 : 0);
    state = toLit ? State::lit : State::unlit;
}

void FlagButtonTest::Start() {
    selectedFlag = SelectedFlag::BritishFlag;
}

void FlagButtonTest::FlagClick() {
    const bool toGerman = selectedFlag == SelectedFlag::BritishFlag;
    const auto opacity = [](engine::Handle<engine::UiImage>& image, bool shown) {
        if (image) image->SetOpacity(shown ? 1 : 0);
    };
    opacity(germanLit, toGerman);
    opacity(britishUnlit, toGerman);
    opacity(germanUnlit, !toGerman);
    opacity(britishLit, !toGerman);
    const SelectedFlag now = toGerman ? SelectedFlag::GermanFlag : SelectedFlag::BritishFlag;
    // Each flag object holds its own copy of the choice, and the next click may land on either, so
    // both copies and this one must agree.
    if (germanScript) germanScript->selectedFlag = now;
    if (britishScript) britishScript->selectedFlag = now;
    selectedFlag = now;
}

void ShowRecommendTutorial::Start() {
    auto& store = World().Store();
    // A player who has won the tutorial needs no recommendation of it, even after "Remind me".
    if (store.Get(PlayerPrefNames::HasStartedBefore) != 0 ||
        store.Get(PlayerPrefNames::HasFinishedTutorial) != 0) {
        if (canvas) canvas->Hide();
        return;
    }
    if (canvas) canvas->Show();
    // Written once the canvas is shown, so the next start takes the early return above.
    store.Set(PlayerPrefNames::HasStartedBefore, 1);
    store.Set(PlayerPrefNames::AdsEnabled, 1);
}

// Undoes the mark set in Start, so the recommendation returns at the next start unless the
// tutorial has been finished by then.
void ShowRecommendTutorial::SetFalse() {
    World().Store().Set(PlayerPrefNames::HasStartedBefore, 0);
}

void CanvasActivator::CanvasActivatorClick() {
    if (canvas) canvas->SetShown(!canvas->IsShown());
}

void DontDestroyOnLoad::Start() {
    if (GetScene().FindAllWithTag(Owner().Tag()).size() >= 2) {
        GetScene().Destroy(Owner());
        return;
    }
    // Keeps the owner itself, where PanelTransition keeps its root.
    KeepAcrossLoads(Owner());
}

}  // namespace game
