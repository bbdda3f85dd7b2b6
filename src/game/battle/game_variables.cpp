#include "game/battle/game_variables.h"

#include <string>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "game/battle/battle_events.h"
#include "game/battle/battle_record.h"
#include "game/battle/battle_types.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"
#include "game/setup/startup.h"

namespace game {

void GameVariables::Awake() {
    isGameOver = false;
    BattleEvents& events = BattleEvents::Current();
    counting.Listen(
        events, [this](const BattleEvent& e) { CountUnit(e); }, Hearing::BattleCounters);
    recording.Listen(events, &BattleRecord::ReportBattleEvent, Hearing::Record);
}

void GameVariables::OnRemoved() {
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
    isGameOver = false;
    soldiersCreated = 0;
    soldiersDead = 0;
}

void GameVariables::AddTrench(Trench* trench) {
    if (!trench) {
        engine::Log::Error("Trench was null.");
        return;
    }
    trenches.push_back(trench->HandleAs<Trench>());
}

void GameVariables::GameOver(bool isAiControlled) {
    if (isGameOver) return;
    engine::Time::SetSpeed(0);
    isGameOver = true;
    winner = isAiControlled ? BattleWinner::Computer : BattleWinner::Player;
    // The networked end of the game takes over from here on both devices.
    if (!isOnline) {
        if (GameEvents::current) GameEvents::current->GameEnded();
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
        engine::KeyValueStore& store = engine::KeyValueStore::Current();
        if (isAiControlled) {
            ShowOnly(looseMenu.Get());
        } else {
            ShowOnly(campaignWinMenu.Get());
            store.SetInt(stats::kBeatCampaign, 1);
        }
        store.SetInt(stats::kLastCampaignCreated, store.GetInt(stats::kCurrentCampaignCreated));
        store.SetInt(stats::kLastCampaignDeaths, store.GetInt(stats::kCurrentCampaignDeaths));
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
    if (level == kLastCampaignLevel) return;
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    store.SetInt(stats::kCurrentLevelID, level + 1);
    if (level <= kLastUpgradeLevel && level % 2 == 0) {
        store.Increment(stats::kUpgradePoints);
        store.SetInt(stats::kNewPointMessage, 1);
    }
}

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

GameVariables* GameVariables::Find(engine::Scene& scene) {
    engine::GameObject* game = scene.FindWithTag(tags::kGame);
    return game ? game->GetComponentInChildren<GameVariables>() : nullptr;
}

namespace stats {

void RecordUnitCreated(std::string_view sceneName, std::string_view kindKey) {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    const int overall = store.Increment(kOverallCreated);
    if (overall >= kBlackAndWhiteThreshold) store.SetInt(kIsBlackAndWhiteUnlocked, 1);
    if (overall >= kRainbowThreshold) store.SetInt(kIsRainbowUnlocked, 1);
    if (IsCampaignScene(sceneName)) store.Increment(kCurrentCampaignCreated);
    store.Increment(kindKey);
}

}  // namespace stats
}  // namespace game
