/*
 * Counts a battle's soldiers and turns its end into a stopped clock, an end screen, saved campaign
 * progress and a record entry. Awake subscribes to the events that feed the two counters, and
 * GameOver reads those counters for the screens and the record. Offline, the screen is chosen
 * first, because SetCampaignValues takes a visible win screen as its proof of victory.
 * RecordUnitCreated stands apart and updates totals in the key-value store.
 */
#include "game/battle/game_variables.h"

#include <string>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/battle/battle_events.h"
#include "game/battle/battle_record.h"
#include "game/battle/battle_types.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"
#include "game/menus/player_pref_names.h"
#include "game/setup/startup.h"

namespace game {

void GameVariables::Awake() {
    // The flag belongs to the world, not to this component; left true, it would make GameOver
    // return at once.
    isGameOver.In(World()) = false;
    BattleEvents& events = BattleEvents::Current();
    counting.Listen(
        events, [this](const BattleEvent& e) { CountUnit(e); }, Hearing::BattleCounters);
    recording.Listen(events, &BattleRecord::ReportBattleEvent, Hearing::Record);
}

void GameVariables::OnRemoved() {
    // The counting handler holds a bare pointer to this component, so the subscription must end
    // when the component is removed.
    counting.Reset();
    recording.Reset();
}

void GameVariables::CountUnit(const BattleEvent& e) {
    if (e.IsTank()) return;
    if (e.kind != BattleEventKind::UnitStarted && e.kind != BattleEventKind::Died) return;
    // Each soldier counts for the battle he found when he started.
    const Soldier* s = e.unit->GetComponent<Soldier>();
    if (!s || s->Gv() != this) return;
    if (e.kind == BattleEventKind::UnitStarted)
        soldiersCreated += 1;
    else
        soldiersDead += 1;
}

void GameVariables::Start() {
    isOnline = IsNetworkedScene(GetScene().Name());
    isGameOver.In(World()) = false;
    // Counting listens from Awake on, so anything counted before Start is dropped here.
    soldiersCreated = 0;
    soldiersDead = 0;
}

// Order matters: MortarFire copies this list and shells the first trench in it that holds enemies.
// Duplicates are not filtered out.
void GameVariables::AddTrench(Trench* trench) {
    if (!trench) {
        engine::Log::Error("Trench was null.");
        return;
    }
    trenches.push_back(trench->HandleAs<Trench>());
}

void GameVariables::GameOver(bool isAiControlled) {
    bool& over = isGameOver.In(World());
    // Only the first call decides the winner; a second unit arriving later changes nothing and
    // adds no text to the screens.
    if (over) return;
    World().clock.SetSpeed(0);
    over = true;
    winner = isAiControlled ? BattleWinner::Computer : BattleWinner::Player;
    // The networked end of the game takes over from here on both devices.
    if (!isOnline) {
        if (GameEvents::current.In(World())) GameEvents::current.In(World())->GameEnded();
        // The screen must come before the campaign values, which are saved only if winMenu is
        // already showing.
        if (isCampaignLevel) {
            ShowEndScreenCampaign(isAiControlled);
            SetCampaignValues();
        } else {
            ShowEndScreenFreeplay(isAiControlled);
        }
    }
    BattleRecord::Report("gameOver", {{"winner", isAiControlled ? "computer" : "player"},
                                      {"soldiersCreated", soldiersCreated},
                                      {"soldiersDead", soldiersDead},
                                      {"screen", std::string(ShownScreen())}});
}

// Passing null hides all three screens, since no existing canvas equals it.
void GameVariables::ShowOnly(engine::Canvas* shown) {
    for (engine::Canvas* c : {winMenu.Get(), looseMenu.Get(), campaignWinMenu.Get()}) {
        if (c) c->SetShown(c == shown);
    }
}

void GameVariables::ShowEndScreenFreeplay(bool isAiControlled) {
    ShowOnly(isAiControlled ? looseMenu.Get() : winMenu.Get());
    SetText();
}

Startup* GameVariables::ResolveStartup() {
    if (!startup) {
        if (auto* own = Owner().GetComponent<Startup>()) startup = own->HandleAs<Startup>();
    }
    return startup.Get();
}

void GameVariables::ShowEndScreenCampaign(bool isAiControlled) {
    Startup* s = ResolveStartup();
    if (!s) {
        engine::Log::Error("The campaign battle has no startup.");
        return;
    }
    if (s->currentLevelID == kLastCampaignLevel) {
        engine::KeyValueStore& store = World().Store();
        if (isAiControlled) {
            ShowOnly(looseMenu.Get());
        } else {
            ShowOnly(campaignWinMenu.Get());
            store.Set(PlayerPrefNames::BeatCampaign, 1);
        }
        // Win or loss, finishing the last level copies the running campaign totals into the "last
        // campaign" entries.
        store.Set(PlayerPrefNames::LastCampaignCreated,
                  store.Get(PlayerPrefNames::CurrentCampaignCreated));
        store.Set(PlayerPrefNames::LastCampaignDeaths,
                  store.Get(PlayerPrefNames::CurrentCampaignDeaths));
    } else {
        ShowOnly(isAiControlled ? looseMenu.Get() : winMenu.Get());
    }
    SetText();
}

void GameVariables::SetCampaignValues() {
    Startup* s = ResolveStartup();
    engine::Canvas* win = winMenu.Get();
    if (!s || !win || !win->IsShown()) return;
    const int level = s->currentLevelID;
    // Stops the stored level from being moved past the last one.
    if (level == kLastCampaignLevel) return;
    engine::KeyValueStore& store = World().Store();
    store.Set(PlayerPrefNames::CurrentLevelID, level + 1);
    // Winning level 4 stores level 5 and earns a point; level 5 is odd and earns none; level 24 is
    // even but above 22, so it only advances the level.
    if (level <= kLastUpgradeLevel && level % 2 == 0) {
        store.Increment(PlayerPrefNames::UpgradePoints);
        store.Set(PlayerPrefNames::NewPointMessage, 1);
    }
}

// Appends rather than replaces, so it must run once per battle: with 12 created, a second call
// would leave "1212" after the label. The lines of all three screens are filled, whichever one is
// shown.
void GameVariables::SetText() {
    const std::string created = std::to_string(soldiersCreated);
    const std::string dead = std::to_string(soldiersDead);
    for (auto* t : {solCreatedWin.Get(), solCreatedLoose.Get(), solCreatedCampaignWin.Get()}) {
        if (t) t->text += created;
    }
    for (auto* t : {solDeathWin.Get(), solDeathLoose.Get(), solDeathCampaignWin.Get()}) {
        if (t) t->text += dead;
    }
}

std::string_view GameVariables::ShownScreen() const {
    auto shown = [](const engine::Handle<engine::Canvas>& h) { return h && h->IsShown(); };
    if (shown(campaignWinMenu)) return "campaignWin";
    if (shown(winMenu)) return "win";
    if (shown(looseMenu)) return "loose";
    return "";
}

// Returns null when the scene has no tagged object or that object carries no GameVariables, so
// callers must check.
GameVariables* GameVariables::Find(engine::Scene& scene) {
    engine::GameObject* game = scene.FindWithTag(tags::kGame);
    return game ? game->GetComponentInChildren<GameVariables>() : nullptr;
}

namespace stats {

void RecordUnitCreated(std::string_view sceneName, engine::IntKey kindKey) {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    const int overall = store.Increment(PlayerPrefNames::OverallCreated);
    // Reaching 5000 sets the first unlock and 10000 the second. Testing with >= writes the same 1
    // again for later units, but still unlocks if the exact count was passed earlier.
    if (overall >= kBlackAndWhiteThreshold) store.Set(PlayerPrefNames::IsBlackAndWhiteUnlocked, 1);
    if (overall >= kRainbowThreshold) store.Set(PlayerPrefNames::IsRainbowUnlocked, 1);
    if (IsCampaignScene(sceneName)) store.Increment(PlayerPrefNames::CurrentCampaignCreated);
    store.Increment(kindKey);
}

}  // namespace stats
}  // namespace game
