/*
 * Turns a class and a number into finished units under the computer's control. SpawnGroup drives
 * it: each unit is made from the class's template at a point drawn by SpawnPoint, handed to the
 * computer, and given the nation that ComputerSide works out. The batch then goes to AIGroups as
 * handles, and the button timers are told which kind was used. The nation may depend on the
 * ButtonSelection object, which is looked up in Start and again by SpawnGroup while it is still
 * null.
 */
#include "game/ai/ai_spawner.h"

#include <string>

#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/ai/ai_groups.h"
#include "game/battle/battle_record.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/menus/player_pref_names.h"
#include "game/setup/selected_buttons.h"

namespace game {
namespace {

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// Relies on the enum's order: Officer must stay the last ordinary class, or the wrong button
// timers are reset.
bool IsOrdinary(SoldierClassesEnum c) {
    return static_cast<int>(c) <= static_cast<int>(SoldierClassesEnum::Officer);
}

std::optional<AIValues::Specials> SpecialOf(SoldierClassesEnum c) {
    switch (c) {
        case SoldierClassesEnum::Grenadier:
            return AIValues::Specials::Grenadier;
        case SoldierClassesEnum::Assault:
            return AIValues::Specials::Assault;
        case SoldierClassesEnum::Mortar:
            return AIValues::Specials::Mortar;
        case SoldierClassesEnum::Tank:
            return AIValues::Specials::Tank;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<FreePlaySide> ComputerSide(const engine::Scene& scene,
                                         const SelectedButtons* selection) {
    // The stored number maps straight to the computer's nation, while the flag further down is the
    // player's and gets reversed. A stored value other than 0 or 1 gives no side.
    if (Contains(scene.Name(), "Campaign")) {
        const int side = engine::KeyValueStore::Current().Get(PlayerPrefNames::Side);
        if (side == 1) return FreePlaySide::Germans;
        if (side == 0) return FreePlaySide::British;
        return std::nullopt;
    }
    if (!selection) return std::nullopt;
    if (Contains(selection->selectedFlag, "German")) return FreePlaySide::British;
    if (Contains(selection->selectedFlag, "British")) return FreePlaySide::Germans;
    return std::nullopt;
}

void AISpawner::Start() {
    LookUpSelection();
}

void AISpawner::LookUpSelection() {
    engine::GameObject* o = GetScene().Find("ButtonSelection");
    if (!o) o = GetScene().FindWithTag(tags::kButtonSelection);
    buttonSelection = o ? o->GetComponent<SelectedButtons>() : nullptr;
    if (!buttonSelection)
        engine::Log::Error("The computer's spawner found no \"ButtonSelection\".");
}

void AISpawner::GiveComputerSide(engine::GameObject& unit) const {
    const std::optional<FreePlaySide> side = ComputerSide(GetScene(), buttonSelection);
    // Without a side the unit keeps the look its template gave it.
    if (!side) return;
    if (auto* t = unit.GetComponent<Tank>()) t->SetLook(*side);
    if (auto* s = unit.GetComponent<Soldier>()) s->SetLook(*side);
}

// Refreshes the four range fields from the current box on every call, so moving the marker takes
// effect with the next unit. A box at y -13 with no offset and height 4 gives y from -15 to -11.
// With no marker set, the point is the origin.
engine::Vec3 AISpawner::SpawnPoint() {
    const engine::BoxVolume* box = nullptr;
    if (spawnPosition == SpawnPositionEnum::Left) box = leftSpawnMarker.Get();
    if (spawnPosition == SpawnPositionEnum::Right) box = rightSpawnMarker.Get();
    if (!box) return {0, 0, 0};
    const engine::Vec3 c = box->Owner().Position();
    const float oy = box->Offset().y;
    const float ex = box->Size().x / 2, ey = box->Size().y / 2;
    yLowRange = c.y + oy - ey;
    yUpRange = c.y + oy + ey;
    xLeftRange = c.x - ex;
    xRightRange = c.x + ex;
    const float y = World().random.Range(yLowRange, yUpRange);
    const float x = World().random.Range(xLeftRange, xRightRange);
    return {x, y, y};
}

std::vector<engine::ObjectHandle> AISpawner::SpawnGroup(SoldierClassesEnum soldierClass,
                                                        int number) {
    if (!buttonSelection) LookUpSelection();
    std::vector<engine::ObjectHandle> made;
    const int index = static_cast<int>(soldierClass);
    // Guards the array index; a class outside the templates makes no units.
    const bool known = index >= 0 && index < static_cast<int>(prefabs.size());
    if (known && prefabs[index]) {
        for (int i = 0; i < number; ++i) {
            engine::GameObject& unit = GetScene().Instantiate(prefabs[index], SpawnPoint());
            unit.SetLocalRotation(0);
            if (auto* t = unit.GetComponent<Tank>()) t->GiveToComputer();
            if (auto* s = unit.GetComponent<Soldier>()) s->GiveToComputer();
            GiveComputerSide(unit);
            made.push_back(unit.GetHandle());
        }
    } else if (known) {
        engine::Log::Error("The computer's spawner has no template for class " +
                           std::to_string(index) + ".");
    }
    // Ordinary classes share one reset, while a special resets just its own timer.
    if (AIButtonTimers* timers = AIButtonTimers::current.In(World())) {
        if (known && IsOrdinary(soldierClass)) {
            timers->UseNormalButtons();
        } else if (const auto special = SpecialOf(soldierClass)) {
            timers->ResetTimerSpecial(special);
        }
    }
    if (AIGroups* groups = AIGroups::current.In(World())) groups->AddGroup(made);
    return made;
}

}  // namespace game
