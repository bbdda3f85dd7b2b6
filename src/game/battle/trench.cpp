/*
 * Keeps a trench's list of soldiers and derives its count, side, control and fullness from it.
 * Overlaps add soldiers at once, while battle events take them off and Update prunes whoever no
 * longer belongs. The derived fields are recomputed only in Update, so between an overlap or event
 * and the next Update they can lag behind the list. The front entry matters most, since it decides
 * the side and who controls the trench.
 */
#include "game/battle/trench.h"

#include <algorithm>

#include "engine/box_volume.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "game/battle/game_variables.h"
#include "game/battle/object_kind.h"
#include "game/battle/soldier.h"

namespace game {

void Trench::Awake() {
    battleEvents.Listen(
        BattleEvents::Current(),
        [this](const BattleEvent& e) {
            // Events name a trench by its object, so those of other trenches are dropped before
            // the unit is looked at.
            if (e.trench != &Owner()) return;
            if (e.kind != BattleEventKind::Died && e.kind != BattleEventKind::LeftTrench) return;
            if (auto* soldier = e.unit->GetComponent<Soldier>()) RemoveSoldierFromList(soldier);
        },
        Hearing::Trenches);
}

void Trench::OnRemoved() {
    // The listener captures this component, so the subscription must not outlive it.
    battleEvents.Reset();
}

void Trench::Start() {
    engine::Scene& scene = GetScene();
    if (engine::GameObject* game = scene.FindWithTag(tags::kGame)) {
        Game = game->GetHandle();
        if (auto* gv = game->GetComponentInChildren<GameVariables>()) gv->AddTrench(this);
    }
    counter = 0;
    isTrenchLocked = false;
    showLock = false;
    // The limit is baked into both texts here, so trenchLimit has to be set before Start; a later
    // change would alter fullness but not the wording.
    backText += std::to_string(trenchLimit);
    initialText += std::to_string(trenchLimit);
    if (engine::TextRenderer* text = txtMeshGameobject.Get()) text->text = initialText;
}

void Trench::OnOverlapBegin(engine::BoxVolume&, engine::BoxVolume& other) {
    engine::GameObject& o = other.Owner();
    // Tanks roll over trenches without occupying them.
    if (IsTankHull(o)) return;
    Soldier* soldier = o.GetComponent<Soldier>();
    const bool isSoldier = IsSoldierTag(o.Tag());
    // A soldier kept out by the lock is neither listed, made to wait nor counted.
    if (isSoldier && soldier && !LockedAgainst(*soldier)) {
        soldiersInTrench.push_back(soldier->HandleAs<Soldier>());
        soldier->randomWait();
        counter += 1;
    }
    // showLock acts as a latch: once the front soldier is a player's, the icon is activated and
    // later overlaps return here.
    if (soldiersInTrench.empty() || showLock) return;
    Soldier* first = soldiersInTrench.front().Get();
    if (first && !first->IsAIControlled()) {
        ShowLock();
        showLock = true;
    }
}

void Trench::Update() {
    while (!soldiersInTrench.empty() && !soldiersInTrench.front()) {
        soldiersInTrench.erase(soldiersInTrench.begin());
    }
    // A soldier counts where his last accepted entry took him. One that only brushed this volume
    // (a trench of his own a moment before, or still climbing out of it) walks on and is not here.
    const engine::GameObject* self = &Owner();
    // An overlap lists a soldier provisionally; he stays only while alive and while his last
    // trench is this object.
    std::erase_if(soldiersInTrench, [self](const engine::Handle<Soldier>& s) {
        Soldier* soldier = s.Get();
        return !soldier || soldier->HasDied() || soldier->LastTrench().Get() != self;
    });
    soldierCount = static_cast<int>(soldiersInTrench.size());
    // Above the limit (soldiers passing through) the counter keeps its last value.
    if (trenchLimit >= soldierCount) {
        if (engine::TextRenderer* text = txtMeshGameobject.Get())
            text->text = std::to_string(soldierCount) + " " + backText;
    }
    Soldier* first = soldiersInTrench.empty() ? nullptr : soldiersInTrench.front().Get();
    if (!first) {
        // An empty trench belongs to nobody, so the side falls back to None instead of keeping its
        // last holder.
        currentSide = SoldierSide::None;
    } else if (first->Owner().CompareTag(tags::kGermanSoldier)) {
        currentSide = SoldierSide::German;
    } else {
        currentSide = SoldierSide::British;
    }
    isAIControlled = first && first->IsAIControlled();
    // With a limit of 10, a count of 12 is also full, although the text above was left alone.
    isTrenchFull = soldierCount >= trenchLimit;
}

bool Trench::LockedAgainst(const Soldier& soldier) const {
    // A rule set from outside replaces the default entirely, so isTrenchLocked is then not
    // consulted here.
    if (lockedAgainst) return lockedAgainst(soldier);
    return isTrenchLocked && !soldier.IsAIControlled();
}

void Trench::RemoveSoldierFromList(Soldier* soldier) {
    auto it =
        std::find_if(soldiersInTrench.begin(), soldiersInTrench.end(),
                     [soldier](const engine::Handle<Soldier>& s) { return s.Get() == soldier; });
    if (it != soldiersInTrench.end()) soldiersInTrench.erase(it);
    counter -= 1;
}

int Trench::CountWithTag(std::string_view tag) const {
    return static_cast<int>(std::count_if(
        soldiersInTrench.begin(), soldiersInTrench.end(),
        [tag](const engine::Handle<Soldier>& s) { return s && s.Get()->Owner().CompareTag(tag); }));
}

int Trench::AmountOfBritishSoldiersInTrench() const {
    return CountWithTag(tags::kBritishSoldier);
}

int Trench::AmountOfGermanSoldiersInTrench() const {
    return CountWithTag(tags::kGermanSoldier);
}

void Trench::ShowLock() {
    if (engine::GameObject* icon = trenchLock.Get()) icon->SetActive(true);
}

}  // namespace game
