/*
 * Turns a level record into a prepared battle scene. The campaign takes the level from the level
 * file by the stored Id, freeplay builds it from the menu choices or uses a given one, and both
 * then call RunSequence. Its steps share currentLevel, buttonSelection and shownButtons, and
 * several read what an earlier step left in the scene or in the AI objects, so their order
 * matters. If the level or, in freeplay, the selection record is missing, Start logs the reason
 * and returns before the sequence touches the scene.
 */
#include "game/setup/startup.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/ai/ai_behaviour.h"
#include "game/ai/ai_button_timers.h"
#include "game/ai/ai_soldier_generator.h"
#include "game/ai/ai_values.h"
#include "game/battle/battle_record.h"
#include "game/battle/battle_types.h"
#include "game/battle/trench.h"
#include "game/menus/player_pref_names.h"
#include "game/setup/data_saver.h"
#include "game/setup/selected_buttons.h"
#include "game/sound/audio.h"

namespace game {
namespace {

using S = AIValues::Specials;

// A case-sensitive keyword test: "SizeSmallOff" contains "Small".
bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// Compares whole names, unlike Contains, so a name that merely includes the wanted one does not
// count.
bool ListHas(const std::vector<std::string>& list, std::string_view name) {
    for (const auto& entry : list) {
        if (entry == name) return true;
    }
    return false;
}

// The one place the startup shows or hides a battle-screen button.
void ShowButton(engine::GameObject* button, bool shown) {
    if (button) button->SetActive(shown);
}

// An index past the end gives nullptr, which ShowButton ignores, so a screen with fewer buttons
// than the level has entries is no error.
engine::GameObject* At(const std::vector<engine::ObjectHandle>& list, std::size_t i) {
    return i < list.size() ? list[i].Get() : nullptr;
}

constexpr const char* kNoSpecialButtons =
    "Exception throws probably because no special buttons were selected. \n";

}  // namespace

// --- The shared sequence --------------------------------------------------------------------

SelectedButtons* BattleStartup::FindSelection() const {
    // The tag is tried only when no object has the name.
    engine::GameObject* o = GetScene().Find(tags::kButtonSelection);
    if (!o) o = GetScene().FindWithTag(tags::kButtonSelection);
    return o ? o->GetComponent<SelectedButtons>() : nullptr;
}

std::string BattleStartup::Direction() const {
    // A campaign battle without a selection record advances as its reset direction would.
    return buttonSelection ? buttonSelection->selectedDirection : "AttackDirectionLeftOff";
}

// Takes the places of the first two "off" buttons, where SetSpecialButtons later puts the chosen
// specials. A missing slot leaves its stored position as it was.
void BattleStartup::RememberSpecialSlots() {
    if (engine::GameObject* slot = At(redOffButtons, 0)) specialButtonPos1 = slot->LocalPosition();
    if (engine::GameObject* slot = At(redOffButtons, 1)) specialButtonPos2 = slot->LocalPosition();
}

// Anything thrown here is logged and goes no further, so the battle still starts, just without its
// special buttons. It also sets buttonSelection for the rest of the sequence; if that stays null,
// Direction falls back to the left.
void BattleStartup::GuardedSpecialButtons(bool resetFreeplayChoices) {
    try {
        buttonSelection = FindSelection();
        if (!buttonSelection) throw std::runtime_error("there is no \"ButtonSelection\" object");
        if (resetFreeplayChoices) {
            // The reset belongs to Startup alone, hence the cast. It runs before the buttons are
            // shown, and a startup of another type simply skips it.
            if (auto* campaign = dynamic_cast<Startup*>(this))
                campaign->ResetSelectedButtonsFromFreeplay();
        }
        SetSpecialButtons();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(kNoSpecialButtons) + e.what());
    }
}

// Puts the chosen specials into the two slots in the order of the sorted selection list and adds
// their names to shownButtons. With the names A, B and C all found, A takes slot 1 and B slot 2; C
// then replaces B in the list, leaving A and C. The list must hold nothing but specials at this
// point, because the replacement drops its last entry.
void BattleStartup::SetSpecialButtons() {
    if (!buttonSelection) throw std::runtime_error("there is no selection record");
    bool first = true;
    int shownSpecials = 0;
    for (const std::string& name : buttonSelection->activeSpecialButtons) {
        engine::GameObject* button = nullptr;
        for (const auto& h : redButtons) {
            if (h && h->Name() == name) {
                button = h.Get();
                break;
            }
        }
        // A name with no matching button is skipped before first changes, so it uses up no slot
        // and the next name can still take slot 1.
        if (!button) continue;
        button->SetLocalPosition(first ? specialButtonPos1 : specialButtonPos2);
        ShowButton(At(redOffButtons, first ? 0 : 1), false);
        ShowButton(button, true);
        // A later one takes the second slot over from the one before.
        if (!first && shownSpecials > 1) shownButtons.pop_back();
        shownButtons.push_back(name);
        shownSpecials = first ? 1 : 2;
        first = false;
    }
}

void BattleStartup::SetTrenches() {
    for (const double x : currentLevel.TrenchPositionsX) GenerateTrench(x);
}

// Places one trench and gives it the next number, which goes into both its name and its trenchID.
// The number rises only after a trench has been made, so a missing template leaves no gap. The
// handle is added to the AI's trenchList when this world has AIValues, even if no AI is started
// later.
engine::GameObject* BattleStartup::GenerateTrench(double x) {
    engine::Log::Info("Generating Trench..");
    if (!trenchPrefab) {
        engine::Log::Error("The startup has no trench template.");
        return nullptr;
    }
    engine::GameObject& trench =
        GetScene().Instantiate(trenchPrefab, {static_cast<float>(x), kTrenchHeight, 0});
    trench.SetLocalRotation(0);
    trench.SetName("Trench_" + std::to_string(trenchNumber));
    if (Trench* t = trench.GetComponentInChildren<Trench>(true)) t->trenchID = trenchNumber;
    trenchNumber += 1;
    if (AIValues* values = AIValues::current.In(World()))
        values->trenchList.push_back(trench.GetHandle());
    return &trench;
}

// Asks the rain object and not currentLevel.IsRaining, because the campaign's SetWeather rolls the
// rain without regard to that field. SetWeather must therefore have run before the sound and the
// battle report use this.
bool BattleStartup::RainShown() const {
    const engine::GameObject* rain = weatherRain.Get();
    return rain && rain->ActiveSelf();
}

void BattleStartup::SetWeatherSound() {
    if (!RainShown()) return;
    if (Audio* a = audios.Get()) a->PlayAmbientRain();
}

void BattleStartup::PlayAmbient() {
    if (Audio* a = audioAmbience.Get()) a->PlayAmbientBattle();
}

// Shows the normal buttons the level allows and hands the finished list to showButtons. With
// PlayerUnitsNormal {1, 0, 1, 0} and one special "CreateTankOn", the list is "CreateRiflemenOn",
// "CreateMarksmanOn", "CreateTankOn". The special buttons must be done first, since showButtons is
// called here, once, with everything.
void BattleStartup::SetNormalButtons() {
    // Follows the class order of the level lists; entry i names the unit that PlayerUnitsNormal[i]
    // switches on.
    static const char* const kNames[] = {"CreateRiflemenOn", "CreateMachinegunnerOn",
                                         "CreateMarksmanOn", "CreateOfficerOn"};
    std::vector<std::string> normal;
    for (std::size_t i = 0; i < currentLevel.PlayerUnitsNormal.size(); ++i) {
        // Only the value 1 switches a unit on; any other number counts as off.
        if (currentLevel.PlayerUnitsNormal[i] != 1) continue;
        ShowButton(At(yellowButtons, i), true);
        ShowButton(At(yellowOffButtons, i), false);
        if (i < LevelClass::kNormalClasses) normal.push_back(kNames[i]);
    }
    // Normal buttons first, in their order, then the specials in their slots.
    shownButtons.insert(shownButtons.begin(), normal.begin(), normal.end());
    if (showButtons) showButtons(shownButtons);
}

// LevelWidth is half of the field: 10 gives a camera range from -10 to 10. The markers moved here
// are what SetColliders measures from, so this has to run first.
void BattleStartup::SetSize() {
    const float w = static_cast<float>(currentLevel.LevelWidth);
    cameraXLeft = -w;
    cameraXRight = w;
    if (engine::GameObject* m = leftBoundMarker.Get()) m->SetPosition({-w, kMarkerHeight, 0});
    if (engine::GameObject* m = rightBoundMarker.Get()) m->SetPosition({w, kMarkerHeight, 0});
}

// Places the spawn areas and triggers around the two edge markers, taking height and depth from
// the marker. With the left marker at -10 and a spawn area 4 wide, the spawn goes to -10 - (4 + 1)
// / 2 = -12.5, outside the field, and the mortar trigger to -9, inside it. The right side mirrors
// this. If either marker is missing, nothing is moved on either side.
void BattleStartup::SetColliders() {
    const engine::GameObject* left = leftBoundMarker.Get();
    const engine::GameObject* right = rightBoundMarker.Get();
    if (!left || !right) return;
    const engine::Vec3 l = left->Position(), r = right->Position();
    const float sl = soldierSpawnLeft ? soldierSpawnLeft->Size().x : 0;
    const float sr = soldierSpawnRight ? soldierSpawnRight->Size().x : 0;
    const auto place = [](engine::GameObject* o, float x, engine::Vec3 marker) {
        if (o) o->SetPosition({x, marker.y, marker.z});
    };
    place(soldierSpawnLeft ? &soldierSpawnLeft->Owner() : nullptr, l.x - (sl + 1) / 2, l);
    place(soldierSpawnRight ? &soldierSpawnRight->Owner() : nullptr, r.x + (sr + 1) / 2, r);
    place(mortarTriggerLeft.Get(), l.x + 1, l);
    place(mortarTriggerRight.Get(), r.x - 1, r);
    // Half a unit less in the sum puts the end trigger a quarter unit nearer the field than the
    // spawn area: -12.25 against -12.5 in the example above.
    place(endLeftTrigger.Get(), l.x - (sl + 0.5f) / 2, l);
    place(endRightTrigger.Get(), r.x + (sr + 0.5f) / 2, r);
}

// Lists the units the computer may use. The loop index is cast straight to the enum, so the enum
// order must match the level lists. A soldier and its timer addition are pushed together and share
// one index. Entries are appended without clearing, so a second run would list them twice. The
// level needs at least 4 normal and 6 special entries; a level handed to freeplay directly must
// meet that as well.
void BattleStartup::SetAIButtons() {
    AIValues* values = AIValues::current.In(World());
    if (!values) return;
    for (std::size_t i = 0; i < LevelClass::kNormalClasses; ++i) {
        if (currentLevel.AiUnitsNormal[i] != 1) continue;
        values->aiAvailableSoldiers.push_back(static_cast<AIValues::Soldiers>(i));
        values->aiAvailableSoldiersTimers.push_back(
            static_cast<float>(currentLevel.AiUnitsNormalTimerAdditions[i]));
    }
    for (std::size_t j = 0; j < LevelClass::kSpecialClasses; ++j) {
        if (currentLevel.AiUnitsSpecial[j] == 1)
            values->aiAvailableSpecials.push_back(static_cast<S>(j));
    }
}

// Passes the level's numbers to the AI objects, skipping those this world does not have. Bonus is
// a number of seconds added to every normal unit's wait.
void BattleStartup::SetupAIValues(float bonus) {
    AIButtonTimers* timers = AIButtonTimers::current.In(World());
    AIValues* values = AIValues::current.In(World());
    if (timers) {
        const auto& add = currentLevel.AiUnitsNormalTimerAdditions;
        // A wait of 10 s with an addition of -9 and a bonus of 3 gives 10 - 9 + 3 = 4 s.
        const auto timer = [&](SoldierClassesEnum c, float base, int i) {
            return TimerModel(c, base + static_cast<float>(add[i]) + bonus);
        };
        timers->timerRiflemen = timer(SoldierClassesEnum::Riflemen, timers->waitTimeRiflemen, 0);
        timers->timerMachinegunner =
            timer(SoldierClassesEnum::Machinegunner, timers->waitTimeMachinegunner, 1);
        timers->timerMarksman = timer(SoldierClassesEnum::Marksman, timers->waitTimeMarksman, 2);
        timers->timerOfficer = timer(SoldierClassesEnum::Officer, timers->waitTimeOfficer, 3);
    }
    if (values) {
        // The player's mortar trigger is on the side the player attacks from, while the left and
        // right triggers below keep their own sides whatever the direction.
        values->playerMortarTrigger =
            Contains(Direction(), "Right") ? mortarTriggerRight : mortarTriggerLeft;
        values->mortarTriggerLeft = mortarTriggerLeft;
        values->mortarTriggerRight = mortarTriggerRight;
    }
    // Reads aiAvailableSpecials, so SetAIButtons must have filled it by now.
    SetSpecialButtonsAI();
    if (AISoldierGenerator* g = AISoldierGenerator::current.In(World())) {
        const auto& m = currentLevel.AiUnitsNormalProbabilityModifier;
        const auto& p = currentLevel.AiUnitsNormalMaxProbability;
        g->modifierRiflemen = static_cast<float>(m[0]);
        g->modifierMachinegunner = static_cast<float>(m[1]);
        g->modifierMarksman = static_cast<float>(m[2]);
        g->modifierOfficer = static_cast<float>(m[3]);
        g->maxProbRiflemen = static_cast<float>(p[0]);
        g->maxProbMachinegunner = static_cast<float>(p[1]);
        g->maxProbMarksman = static_cast<float>(p[2]);
        g->maxProbOfficer = static_cast<float>(p[3]);
    }
}

// Only the first two available specials get a timer. From an empty list, AiUnitsSpecial {0, 1, 0,
// 1, 0, 1} makes 1, 3 and 5 available; sp1 gets 1, sp2 gets 3, and 5 gets none. With fewer than
// two, the rest is set to no value, which also clears what was there before.
void BattleStartup::SetSpecialButtonsAI() {
    AIButtonTimers* timers = AIButtonTimers::current.In(World());
    const AIValues* values = AIValues::current.In(World());
    if (!timers || !values) return;
    const auto& specials = values->aiAvailableSpecials;
    const auto fill = [&](std::size_t i) -> std::optional<SpecialButtonModel> {
        if (i >= specials.size()) return std::nullopt;
        return SpecialButtonModel(timers->MakeSpecialTimer(specials[i]), specials[i]);
    };
    timers->sp1 = fill(0);
    timers->sp2 = fill(1);
}

void BattleStartup::StartAI() {
    if (AIBehaviour* behaviour = AIBehaviour::current.In(World())) behaviour->StartAI();
}

// Runs the shared steps for both kinds of battle; campaign turns on the reset of the freeplay
// choices and the stored difficulty. Specials come before normal buttons, weather before its
// sound, and size before colliders, as each later step uses the result of the earlier one.
void BattleStartup::RunSequence(bool campaign) {
    RememberSpecialSlots();
    GuardedSpecialButtons(campaign);
    SetTrenches();
    SetWeather();
    SetWeatherSound();
    PlayAmbient();
    SetNormalButtons();
    SetSize();
    SetColliders();
    // The player chose to attack from the right: the two sides enter from the other edges (a
    // campaign battle has been reset to the left, unless it keeps its direction).
    if (Contains(Direction(), "Right") && soldierSpawnLeft && soldierSpawnRight) {
        // Done after SetColliders, which puts each area back on its own side. Only the two spawn
        // areas trade places; the mortar and end triggers stay where they are.
        engine::GameObject& a = soldierSpawnLeft->Owner();
        engine::GameObject& b = soldierSpawnRight->Owner();
        // A copy of the position, needed because the first area is moved before the second one
        // takes its place.
        const engine::Vec3 pa = a.Position();
        a.SetPosition(b.Position());
        b.SetPosition(pa);
    }
    // Without a computer opponent the AI lists, timers and probabilities are all left alone.
    if (shouldStartAI) {
        SetAIButtons();
        float bonus = 0;
        if (campaign) {
            engine::KeyValueStore& store = World().Store();
            // The first campaign battle without a stored difficulty writes 3, so later reads find
            // a value.
            if (!store.Has(PlayerPrefNames::CampaignDifficulty))
                store.Set(PlayerPrefNames::CampaignDifficulty, 3);
            const int d = store.Get(PlayerPrefNames::CampaignDifficulty);
            // Difficulty 1 gives the computer 3 s more waiting time, 2 gives 2 s, and other values
            // none. Freeplay leaves the bonus at 0 because GetTimerAdditions has already put the
            // same seconds into the level; adding both would count them twice.
            bonus = d == 1 ? 3.0f : d == 2 ? 2.0f : 0.0f;
        }
        SetupAIValues(bonus);
        // Comes last of the AI steps, so the behaviour starts with its units, timers and triggers
        // in place.
        StartAI();
    }
    // Set only when the whole sequence has run; a Start that returned early leaves it unchanged.
    prepared = true;
    if (BattleRecord::Listening()) {
        BattleRecord::Report("startup", {{"level", currentLevel.Id},
                                         {"width", currentLevel.LevelWidth},
                                         {"trenches", currentLevel.TrenchPositionsX},
                                         {"rain", RainShown()},
                                         {"opponent", shouldStartAI}});
    }
}

// --- The campaign ---------------------------------------------------------------------------

void Startup::ResetSelectedButtonsFromFreeplay() {
    // Puts back the menu choices a freeplay battle may have left in the surviving record. The
    // button lists are kept, as SetSpecialButtons still needs the chosen specials, and the
    // difficulty is left because the campaign reads its own from the store.
    if (!buttonSelection) return;
    buttonSelection->selectedFlag = "GermanFlagOff";
    buttonSelection->selectedWeather = "WeatherSunnyOff";
    buttonSelection->selectedSize = "SizeSmallOff";
    if (!keepsDirection) buttonSelection->selectedDirection = "AttackDirectionLeftOff";
}

void Startup::Start() {
    const std::optional<LevelClass::LevelModel> data =
        DataSaver::loadDataResources<LevelClass::LevelModel>(kLevelData);
    if (!data) {
        engine::Log::Error("The campaign battle cannot start: the level data could not be read.");
        return;
    }
    allLevelData = *data;
    currentLevelID = World().Store().Get(PlayerPrefNames::CurrentLevelID);
    // Points into allLevelData, which is a member and so outlives this call; the battle works on
    // the copy made below.
    const LevelClass::Level* level = FindLevel(allLevelData, currentLevelID);
    if (!level) {
        engine::Log::Error("The campaign battle cannot start: the level data has no level " +
                           std::to_string(currentLevelID) + ".");
        return;
    }
    currentLevel = *level;
    RunSequence(true);
}

void Startup::SetWeather() {
    engine::Log::Info(std::string("Rain is ") + (currentLevel.IsRaining ? "True" : "False"));
    // The level's wish does not decide: every campaign battle rains half of the time.
    const bool rain = World().random.Range(0.0f, 1.0f) > 0.5f;
    if (engine::GameObject* r = weatherRain.Get()) r->SetActive(rain);
}

// --- Freeplay -------------------------------------------------------------------------------

int FreeplayStartup::GetWidth(const std::string& size) {
    // Small is 10 and medium 13; a name with neither keyword gets the largest field. These are
    // half widths, and each must stay larger than the outermost trench that GetTrenchPositions
    // gives for the same name: 6 within 10, 10.5 within 13, 12 within 15.
    if (Contains(size, "Small")) return 10;
    if (Contains(size, "Medium")) return 13;
    return 15;
}

std::vector<double> FreeplayStartup::GetTrenchPositions(const std::string& size) {
    if (Contains(size, "Small")) return {-6, 6};
    if (Contains(size, "Medium")) return {-10.5, 0, 10.5};
    return {-12, -5, 5, 12};
}

// Gives 1 or 0 for each unit in class order: a list with only "CreateMarksmanOn" becomes {0, 0, 1,
// 0}.
std::vector<int> FreeplayStartup::GetNormalUnits(const std::vector<std::string>& active) {
    std::vector<int> out;
    for (const char* name :
         {"CreateRiflemenOn", "CreateMachinegunnerOn", "CreateMarksmanOn", "CreateOfficerOn"}) {
        out.push_back(ListHas(active, name) ? 1 : 0);
    }
    return out;
}

// The names must stay in this order, because SetAIButtons turns each index into a special by a
// cast.
std::vector<int> FreeplayStartup::GetSpecials(const std::vector<std::string>& active) {
    std::vector<int> out;
    for (const char* name : {"CreateGrenadierOn", "CreateAssaultOn", "CreateMortarOn",
                             "AbilityArtilleryOn", "AbilityPlaneOn", "CreateTankOn"}) {
        out.push_back(ListHas(active, name) ? 1 : 0);
    }
    return out;
}

bool FreeplayStartup::GetWeather(const std::string& weather) {
    return !Contains(weather, "Sunny");
}

// The seconds lengthen the computer's waiting times, so an easier choice slows it down. A name
// with neither keyword adds nothing.
std::vector<int> FreeplayStartup::GetTimerAdditions(const std::string& difficulty) {
    if (Contains(difficulty, "Easy")) return {3, 3, 3, 3};
    if (Contains(difficulty, "Medium")) return {2, 2, 2, 2};
    return {0, 0, 0, 0};
}

// Builds the level in memory, without the checks of ReadLevel, so the helpers have to supply
// full-length lists and trenches inside the field themselves. The computer gets the same normal
// units as the player, and its specials come from the player's choice too.
LevelClass::Level FreeplayStartup::CreateLevel(const SelectedButtons& s) {
    LevelClass::Level l;
    l.Id = 100;
    l.LevelWidth = GetWidth(s.selectedSize);
    l.TrenchPositionsX = GetTrenchPositions(s.selectedSize);
    l.PlayerUnitsNormal = GetNormalUnits(s.activeNormalButtons);
    l.AiUnitsNormal = l.PlayerUnitsNormal;
    l.AiUnitsNormalTimerAdditions = GetTimerAdditions(s.selectedDifficulty);
    // Both probability lists follow the class order; SetupAIValues copies entries 0 to 3 to
    // riflemen, machine gunners, marksmen and officers.
    l.AiUnitsNormalProbabilityModifier = {0.112, 0.8, 0.32, 0.75};
    l.AiUnitsNormalMaxProbability = {0.9, 0.8, 0.6, 0.5};
    l.AiUnitsSpecial = GetSpecials(s.activeSpecialButtons);
    l.IsRaining = GetWeather(s.selectedWeather);
    return l;
}

void FreeplayStartup::Start() {
    // Looked up here already because CreateLevel reads the record; GuardedSpecialButtons finds it
    // again during the sequence.
    buttonSelection = FindSelection();
    if (!buttonSelection) {
        engine::Log::Error("The freeplay battle cannot start: there is no \"ButtonSelection\".");
        return;
    }
    // A given level wins over the menu choices, but the selection record is still required, as the
    // specials and the direction come from it.
    currentLevel = givenLevel ? *givenLevel : CreateLevel(*buttonSelection);
    // Must happen before the sequence, since SetWeatherSound plays the rain through audios.
    if (audioWeather) audios = audioWeather;
    RunSequence(false);
}

// Unlike the campaign, freeplay follows the level's own rain setting.
void FreeplayStartup::SetWeather() {
    engine::Log::Info(std::string("Rain is ") + (currentLevel.IsRaining ? "True" : "False"));
    if (engine::GameObject* r = weatherRain.Get()) r->SetActive(currentLevel.IsRaining);
}

}  // namespace game
