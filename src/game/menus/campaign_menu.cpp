/*
 * Runs the campaign's menus on top of the key-value store: the components hold little themselves
 * and pass level, side, difficulty and upgrades to one another through stored keys. Starting a
 * campaign resets those keys, the map and the unlock displays read them in Start, and
 * LevelSelection checks the level data before it stores a level and loads the battle scene. Code
 * that shows or fights the current level goes through CampaignLevelToPlay, so a stored number out
 * of range leads to the same level everywhere.
 */
#include "game/menus/campaign_menu.h"

#include <algorithm>
#include <charconv>

#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "game/menus/freeplay_options.h"
#include "game/menus/main_menu.h"
#include "game/menus/player_pref_names.h"
#include "game/menus/scene_transitions.h"
#include "game/setup/data_saver.h"
#include "game/setup/level_class.h"
#include "game/setup/startup.h"

namespace game {

namespace {
using P = PlayerPrefNames;
engine::KeyValueStore& Store() {
    return engine::KeyValueStore::Current();
}
bool Contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}
void SetShown(engine::Handle<engine::GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}
engine::UiImage* ImageOf(engine::GameObject* o) {
    return o ? o->GetComponent<engine::UiImage>() : nullptr;
}
engine::GameObject* FirstChild(engine::GameObject* o) {
    return o && !o->Children().empty() ? o->Children().front() : nullptr;
}
constexpr const char* kCampaignLevelScene = "CampaignLevelTemplate";

// The level data's own words for a fault, without the JSON library's tag ("[json.exception...] ").
std::string Plain(std::string why) {
    // For example, "[json.exception.parse_error.101] parse error" becomes "parse error"; text
    // without the tag, or without its closing bracket and space, comes back whole.
    if (why.rfind("[json.exception.", 0) == 0) {
        if (const std::size_t end = why.find("] "); end != std::string::npos) why.erase(0, end + 2);
    }
    return why;
}
}  // namespace

// Clamps on reading and leaves the store as it is: a stored 0 or -3 gives 1, and a number past the
// last level gives kCampaignLevels.
int CampaignLevelToPlay() {
    return std::clamp(Store().Get(P::CurrentLevelID), 1, kCampaignLevels);
}

// Empty when the stored level is within range. Once the two numbers differ, Has tells a key that
// was never written from one holding a bad number, and the wording follows.
std::string StoredLevelNotice() {
    const int stored = Store().Get(P::CurrentLevelID);
    const int shown = CampaignLevelToPlay();
    if (stored == shown) return {};
    const std::string what = Store().Has(P::CurrentLevelID)
                                 ? "Your saved campaign level is " + std::to_string(stored) +
                                       ", which is not one of the campaign's levels 1 to " +
                                       std::to_string(kCampaignLevels) + "."
                                 : "Your saved campaign has no level.";
    return what + "\nThe map shows level " + std::to_string(shown) +
           ", the nearest; Attack! fights it.";
}

// An empty result means the battle can start. Otherwise the fault is logged here and the text for
// the player is returned, so callers need not log it again.
std::string CampaignBattleProblem(int level) {
    std::string why;
    const std::optional<LevelClass::LevelModel> data =
        DataSaver::PeekResource<LevelClass::LevelModel>(Startup::kLevelData, why);
    std::string problem;
    if (!data) {
        problem = "The campaign's level data cannot be read: " + Plain(why);
    } else if (!FindLevel(*data, level)) {
        problem = "The campaign's level data has no level " + std::to_string(level) + ".";
    } else {
        return {};
    }
    engine::Log::Error("The campaign battle of level " + std::to_string(level) +
                       " cannot start: " + problem);
    return "Level " + std::to_string(level) + " cannot be fought.\n" + problem;
}

// The notice may be null: the answer is the same and the fault is still in the log.
bool CheckCampaignBattle(int level, MenuNotice* notice) {
    const std::string problem = CampaignBattleProblem(level);
    if (problem.empty()) return true;
    if (notice) notice->Show(problem);
    return false;
}

void CampainCanvas::ChangeCanvas() {
    // Each canvas flips its own state, so they change places only if exactly one of them was shown
    // before.
    for (auto* c : {mainMenuCanvas.Get(), campaignCanvas.Get()}) {
        if (c) c->SetShown(!c->IsShown());
    }
}

void CampaignChooser::Choose(engine::GameObject& button) {
    ChooseAmong(buttonsToSwitch, button);
    selectedButton = button.GetHandle();
}

void NewCampaign::Start() {
    // Preselects the German side, so that StartNewCampaign finds a selection even if the player
    // clicks neither country.
    if (selectCountry && selectCountry->germanButton)
        selectCountry->selectedButton = selectCountry->germanButton;
}

// Overwrites the running campaign's progress. The choices are read from the names of the selected
// buttons, so renaming those objects changes what is stored.
void NewCampaign::StartNewCampaign() {
    auto& store = Store();
    store.Set(P::CurrentLevelID, 1);
    store.Set(P::Side, 0);
    store.Set(P::HasStartedCampaign, 0);
    store.Set(P::UpgradePoints, 0);
    store.Set(P::NewPointMessage, 0);
    for (const engine::IntKey& key : kUpgradeKeys) store.Set(key, 0);

    store.Set(P::HasStartedCampaign, 1);
    const engine::GameObject* side = selectCountry ? selectCountry->selectedButton.Get() : nullptr;
    // Side 0 is German and 1 British, as CampaignImageSelector reads it for the flags; with no
    // selection 1 is stored.
    store.Set(P::Side, side && Contains(side->Name(), "German") ? 0 : 1);

    // With no button selected, or a name holding none of the three words, the difficulty stored
    // earlier stays.
    if (const engine::GameObject* d =
            selectDifficulty ? selectDifficulty->selectedButton.Get() : nullptr) {
        if (Contains(d->Name(), "Easy")) {
            store.Set(P::CampaignDifficulty, 1);
        } else if (Contains(d->Name(), "Medium")) {
            store.Set(P::CampaignDifficulty, 2);
        } else if (Contains(d->Name(), "Hard")) {
            store.Set(P::CampaignDifficulty, 3);
        }
    }

    // The current counts must be copied before they are zeroed below, or the last campaign's
    // figures would be lost.
    store.Set(P::LastCampaignCreated, store.Get(P::CurrentCampaignCreated));
    store.Set(P::LastCampaignDeaths, store.Get(P::CurrentCampaignDeaths));
    store.Set(P::CurrentCampaignCreated, 0);
    store.Set(P::CurrentCampaignDeaths, 0);
}

void DifficultyUpdater::Start() {
    // Asks whether the key exists, not what it holds, so a difficulty already stored is never
    // replaced.
    if (Store().Has(P::CampaignDifficulty)) return;
    Store().Set(P::CampaignDifficulty, kDefaultCampaignDifficulty);
    engine::Log::Info("Difficulty had to be set.");
}

void SelectCampaignButtons::Start() {
    if (continueButton) continueButton->interactable = Store().Get(P::HasStartedCampaign) != 0;
}

// The level is stored before the wait, so it is in place when the scene loads. Passing nullopt
// leaves the stored level alone.
engine::Sequence LevelSelection::Go(std::optional<int> storeLevel) {
    if (panel) {
        panel->SetActive(true);
        if (auto* rect = panel->GetComponent<engine::RectTransform>()) rect->order = 1000;
    }
    if (transitionAnim) transitionAnim->SetTrigger("Go out 2");
    if (storeLevel) Store().Set(P::CurrentLevelID, *storeLevel);
    co_await engine::WaitRealtime(kLoadDelay);
    LoadSceneNamed(World(), kCampaignLevelScene);
}

void LevelSelection::SwitchScene() {
    // The check comes before the sequence, so a refused level is neither stored nor followed by
    // the transition.
    if (!CheckCampaignBattle(levelID, notice.Get())) return;
    StartSequence(Go(levelID));
}
void LevelSelection::SwitchToLastScene() {
    const int level = CampaignLevelToPlay();
    if (!CheckCampaignBattle(level, notice.Get())) return;
    // A stored level out of range fights the nearest one, as the map said; only then is it stored.
    const bool stored = Store().Get(P::CurrentLevelID) == level;
    StartSequence(Go(stored ? std::nullopt : std::optional<int>(level)));
}

void CampaignImageSelector::Start() {
    // A stored level out of range shows the nearest level, and says so.
    const int level = CampaignLevelToPlay();
    // The number is appended, so whatever the label already says stays in front of it.
    if (levelText) levelText->text += std::to_string(level);
    if (const std::string problem = StoredLevelNotice(); !problem.empty()) {
        engine::Log::Warning(problem);
        if (MenuNotice* n = notice.Get()) n->Show(problem);
    }
    const bool british = Store().Get(P::Side) != 0;
    SetShown(britishFlag, british);
    SetShown(germanFlag, !british);
    // Levels count from 1 and the pictures from 0, so level 3 takes entry 2. A list too short for
    // the level gives an empty picture name.
    const auto picture = [&](int l) -> std::string {
        const std::size_t i = static_cast<std::size_t>(l - 1);
        return i < levelBordersImages.size() ? levelBordersImages[i] : std::string();
    };
    if (level < kSecondMapFirstLevel) {
        SetShown(firstMap, true);
        SetShown(secondMap, false);
        if (firstMapBorders) firstMapBorders->picture = picture(level);
    } else {
        SetShown(firstMap, false);
        SetShown(secondMap, true);
        // The first map is hidden here, yet its borders are still set, to one fixed picture
        // instead of a level's own.
        if (firstMapBorders) firstMapBorders->picture = firstCampaignLastSprite;
        if (secondMapBorders) secondMapBorders->picture = picture(level);
    }
}

void CampaignWinText::Start() {
    if (text) text->text = "Congratulations!\nYou won your\nx. campaign!";
}

void CampaignStartLevelButton::ResetLevels() {
    Store().Set(P::CurrentLevelID, 1);
}

void CampaignStartLevelButton::GetCurrentLevelID() {
    engine::Log::Info(std::to_string(Store().Get(P::CurrentLevelID)));
}

void CampaignStartLevelButton::SetCurrentLevelID() {
    if (!setLvlID) return;
    const std::string& t = setLvlID->text;
    int v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be one number that fits an int: "12" is stored, while "12a", an empty
    // text or an overflowing number leaves the store unchanged.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return;
    Store().Set(P::CurrentLevelID, v);
}

void CampaignStartLevelButton::StartLevel() {
    LoadSceneNamed(World(), kCampaignLevelScene);
}

int NextUpgrade(int index) {
    // The chains end at Target (2), Marksman (5) and Tank (10).
    if (index == 2 || index == 5 || index >= 10 || index < 0) return -1;
    // This makes three chains, 0 to 2, 3 to 5 and 6 to 10; -1 stands for both a chain's end and an
    // index outside them.
    return index + 1;
}

void MenuUpgradeHandler::ShowTree() {
    if (points) points->text = std::to_string(Store().Get(P::UpgradePoints));
    // Makes the button's own image transparent and its first child's opaque, so the child's
    // picture is seen in its place.
    const auto markBought = [](engine::GameObject* o) {
        if (!o) return;
        if (auto* img = ImageOf(o)) img->SetOpacity(0);
        if (auto* img = ImageOf(FirstChild(o))) img->SetOpacity(1);
    };
    const auto open = [](engine::GameObject* o) {
        if (auto* img = ImageOf(o)) img->color = {1, 1, 1, 1};
    };
    // Rising order matters: open() whitens the next button even if it is bought, and that button's
    // own later turn marks it bought again. Upgrades not bought are skipped, so a button with no
    // bought one before it keeps the look the scene gave it.
    for (int i = 0; i < static_cast<int>(kUpgradeKeys.size()); ++i) {
        if (Store().Get(kUpgradeKeys[i]) != 1) continue;
        engine::GameObject* button = upgradeButtons[i].Get();
        if (auto* b = button ? button->GetComponent<engine::UiButton>() : nullptr)
            b->interactable = false;
        markBought(button);
        markBought(arrows[i].Get());
        const int next = NextUpgrade(i);
        if (next < 0) continue;
        engine::GameObject* nextButton = upgradeButtons[next].Get();
        if (auto* b = nextButton ? nextButton->GetComponent<engine::UiButton>() : nullptr) {
            // Bought in an earlier visit: it stays closed.
            if (Store().Get(kUpgradeKeys[next]) != 1) b->interactable = true;
        }
        open(nextButton);
        open(arrows[next].Get());
    }
}

// The name must equal a store key's name in kUpgradeKeys; an unknown one is logged and costs
// nothing.
void MenuUpgradeHandler::UpgadeButtonPressed(const std::string& name) {
    const auto upgrade = std::ranges::find(kUpgradeKeys, name, &engine::IntKey::name);
    if (upgrade == kUpgradeKeys.end()) {
        engine::Log::Error("There is no upgrade named " + name + ".");
        return;
    }
    const int p = Store().Get(P::UpgradePoints);
    if (p <= 0) return;
    Store().Set(P::UpgradePoints, p - 1);
    Store().Set(*upgrade, 1);
    // Redraws at once, so the new point count shows and the next upgrade in the chain opens
    // without reloading the menu.
    ShowTree();
}

void NewUpgradePoint::Start() {
    if (Store().Get(P::NewPointMessage) != 1) return;
    if (canvas) canvas->Show();
    // Clearing the flag makes the message appear once per point message set, not on each visit.
    Store().Set(P::NewPointMessage, 0);
}

void SpecialButtonAvailabilityCampaign::Start() {
    const int level = CampaignLevelToPlay();
    for (SpecialButtonEntry& e : specialButtonEntries) {
        // The unlocking level itself counts: an entry with unlockedLevelID 4 is closed at level 3
        // and open at 4.
        const bool open = level >= e.unlockedLevelID;
        SetShown(e.specialButton, open);
        SetShown(e.specialButtonOff, !open);
    }
}

void NewUnitOrAbility::Start() {
    const int level = CampaignLevelToPlay();
    const auto at = std::find(kSpecialArrivalLevels.begin(), kSpecialArrivalLevels.end(), level);
    if (at == kSpecialArrivalLevels.end()) return;
    // One index serves kSpecialArrivalLevels, buttonsImages and kNames, so the three must keep the
    // same order and length.
    const auto i = static_cast<std::size_t>(at - kSpecialArrivalLevels.begin());
    if (specialImage) specialImage->picture = buttonsImages[i];
    if (specialText) specialText->text = std::string(kHeading) + "\n" + kNames[i];
    if (canvas) canvas->Show();
}

}  // namespace game
