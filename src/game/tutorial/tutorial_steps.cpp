/*
 * Runs the tutorial's steps. A step is armed by Start or by having a condition set, then watches
 * for its moment in Update or in OnOverlapBegin, and hands its object lists to FireTutorialStep,
 * which hides, shows and reports. The flags on each step keep what it has already done between
 * frames. TutorialOnShow stands apart: it only runs its calls when its object is enabled.
 */
#include "game/tutorial/tutorial_steps.h"

#include <algorithm>
#include <cmath>

#include "engine/box_volume.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/battle/battle_record.h"
#include "game/battle/battle_types.h"
#include "game/battle/soldier.h"
#include "game/command/swipe_move.h"

namespace game {
namespace {

void SetShown(const engine::ObjectHandle& h, bool shown) {
    if (engine::GameObject* o = h.Get()) o->SetActive(shown);
}

engine::Camera& MainCamera() {
    return engine::Input::MainCamera();
}

}  // namespace

// Hiding comes before showing, so an object in both lists ends up shown. The report names only the
// activated objects whose handles still resolve.
void FireTutorialStep(engine::Component& step, const std::vector<engine::ObjectHandle>& deactivate,
                      const std::vector<engine::ObjectHandle>& activate) {
    for (const auto& h : deactivate) SetShown(h, false);
    nlohmann::json shown = nlohmann::json::array();
    for (const auto& h : activate) {
        SetShown(h, true);
        if (const engine::GameObject* o = h.Get()) shown.push_back(o->Name());
    }
    if (BattleRecord::Listening())
        BattleRecord::Report("tutorialStep", {{"step", step.Owner().Name()}, {"shown", shown}});
}

// The tag is read from the volume's own object, not from its parents, so that object itself must
// carry it.
bool IsPlayerUnitVolume(const engine::BoxVolume& other) {
    return other.Owner().CompareTag(tags::kGermanSoldier);
}

// ---- The camera step ----

void CameraMovingFive::Start() {
    runOnce = true;
    startPos = MainCamera().position;
}

void CameraMovingFive::Update() {
    if (!runOnce) return RestUpdate();
    const engine::Vec2 d = MainCamera().position - startPos;
    // The squared distance is compared, so less than 0.00001 units from the start counts as not
    // moved. Such frames add no time but do not clear it either: three seconds away, a return and
    // a little over two more seconds away still fire the step.
    if (d.x * d.x + d.y * d.y < 1e-10f) return;
    moved = true;
    time += World().clock.DeltaTime();
    if (time > kSecondsAway) {
        runOnce = false;
        FireTutorialStep(*this, deactivate, {activate});
    }
}

// ---- The first trigger step ----

void FourCollider::Start() {
    runOnce = true;
}

void FourCollider::OnOverlapBegin(engine::BoxVolume& /*self*/, engine::BoxVolume& other) {
    if (!runOnce || !IsPlayerUnitVolume(other)) return;
    // The soldier is looked up through the parents because the volume may sit on a child of the
    // unit's object.
    if (auto* soldier = other.Owner().GetComponentInParent<Soldier>()) soldier->SetInvincible(true);
    engine::Log::Info("Collider activated");
    for (const auto& h : deactivate) SetShown(h, false);
    for (const auto& h : activate) {
        SetShown(h, true);
        if (SwipeMove* swipe = activateSwipe.Get()) swipe->SetEnabled(true);
        if (ADCamera* keys = activateAD.Get()) keys->SetEnabled(true);
    }
    // The hiding was done above, so an empty list is passed; this call is what reports the step.
    FireTutorialStep(*this, {}, activate);
}

// ---- The second trigger step: the camera is taken to a place ----

void NineCollider::Start() {
    runOnce = true;
    hasPositon = false;
}

void NineCollider::OnOverlapBegin(engine::BoxVolume& /*self*/, engine::BoxVolume& other) {
    if (!runOnce || !IsPlayerUnitVolume(other)) return;
    // Disarmed at the first unit, so those that follow it in do not fire the step again; fired
    // then lets Update steer the camera.
    runOnce = false;
    fired = true;
    engine::Log::Info("Collider activated");
    FireTutorialStep(*this, {deactivate}, activate);
}

void NineCollider::Update() {
    if (!fired || hasPositon) return;
    // The battle camera only moves sideways (its height is the window's): it is steered along x.
    engine::Camera& camera = MainCamera();
    // Moves by at most speed each frame and lands exactly on the target. From 0 to 0.25 at speed
    // 0.1 the camera goes to 0.1, then 0.2, and then, with 0.05 left, to 0.25 itself. That exact
    // landing is what lets the equality test below end the move.
    const float to = endPos.x - camera.position.x;
    camera.position.x =
        std::abs(to) <= speed ? endPos.x : camera.position.x + std::copysign(speed, to);
    // Once the camera is there it is the player's again: held on the spot it could never be
    // scrolled to the next instruction.
    const engine::Vec3 own = Owner().Position();
    const bool ownThere =
        std::abs(own.x - endPos.x) < 0.001f && std::abs(own.y - endPos.y) < 0.001f;
    if (ownThere || camera.position.x == endPos.x) hasPositon = true;
}

// ---- The enemy step ----

void TenthCollider::Start() {
    // Only the enemies present now are listed; those that arrive later do not hold the step back.
    british.clear();
    for (engine::GameObject* o : GetScene().FindAllWithTag(tags::kBritishSoldier))
        british.push_back(o->GetHandle());
    runOnce = true;
    runOnceDeath = true;
}

void TenthCollider::Update() {
    // Only the front handle is tested and at most one is removed per frame. The order of deaths
    // does not matter: a dead unit further back waits its turn, and five gone at once take five
    // frames to clear.
    if (!british.empty() && !british.front().Get()) british.erase(british.begin());
    if (!british.empty()) return;
    // Counts from the frame the list is empty, which is the first one if the scene started with no
    // enemies.
    deathTimer += World().clock.DeltaTime();
    if (deathTimer > kSecondsAfterLast && runOnceDeath) {
        runOnceDeath = false;
        FireTutorialStep(*this, {deactivate}, activate);
    }
}

void TenthCollider::OnOverlapBegin(engine::BoxVolume& /*self*/, engine::BoxVolume& other) {
    // This flag guards only the arrival of a unit; the enemies' end has its own, so each of the
    // two can fire the step once.
    if (!runOnce || !IsPlayerUnitVolume(other)) return;
    runOnce = false;
    engine::Log::Info("Collider activated");
    FireTutorialStep(*this, {deactivate}, activate);
}

// ---- The scene's own steps ----

void TutorialCondition::Update() {
    // Calling an empty std::function throws, so it is tested first. Clearing it below before the
    // step fires is what makes the step fire only once.
    if (!condition || !condition()) return;
    condition = nullptr;
    FireTutorialStep(*this, deactivate, activate);
    RestUpdate();
}

void TutorialOnShow::OnEnable() {
    // The calls run in list order, and empty ones are skipped because calling them would throw.
    for (const auto& call : calls) {
        if (call) call();
    }
}

}  // namespace game
