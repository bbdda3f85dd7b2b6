#pragma once
// The battle's world state on the object tagged "Game": the trench registry, the two battle
// counters and the end of the battle (clock stopped, end screen, campaign progress).
#include <array>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/key_value_store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/battle/battle_event_list.h"

namespace game {

class Trench;
class Startup;

enum class BattleWinner { None, Player, Computer };

namespace stats {
// Created units at or past these unlock the two looks.
inline constexpr int kBlackAndWhiteThreshold = 5000;
inline constexpr int kRainbowThreshold = 10000;

// A unit (soldier or tank) of the given kind's key started in a scene of this name: the lifetime
// and campaign counters and the two unlocks.
void RecordUnitCreated(std::string_view sceneName, engine::IntKey kindKey);
}  // namespace stats

class GameVariables : public engine::Component {
  public:
    // The last campaign level; winning it completes the campaign.
    static constexpr int kLastCampaignLevel = 26;
    // Won levels up to this one (even ones) earn an upgrade point.
    static constexpr int kLastUpgradeLevel = 22;

    // The battle has ended: one flag per battle, read class-wide.
    struct GameOverTag;
    static inline engine::WorldValue<GameOverTag, bool> isGameOver;

    bool isOnline = false;
    bool isCampaignLevel = false;
    engine::Handle<Startup> startup;
    int soldiersCreated = 0;
    int soldiersDead = 0;
    BattleWinner winner = BattleWinner::None;

    // The three end screens (hidden until shown here) and the created / dead line of each; the
    // lines' scene text is a label to which the number is appended.
    engine::Handle<engine::Canvas> winMenu, looseMenu, campaignWinMenu;
    engine::Handle<engine::UiText> solCreatedWin, solDeathWin;
    engine::Handle<engine::UiText> solCreatedLoose, solDeathLoose;
    engine::Handle<engine::UiText> solCreatedCampaignWin, solDeathCampaignWin;

    // Trench registry, in order of registration.
    std::vector<engine::Handle<Trench>> trenches;
    int TrenchCount() const { return static_cast<int>(trenches.size()); }
    const std::vector<engine::Handle<Trench>>& Trenches() const { return trenches; }
    void AddTrench(Trench* trench);

    // Ends the battle once; isAiControlled true means a computer unit arrived and the player lost.
    void GameOver(bool isAiControlled);
    // Appends the two counters to the six lines.
    void SetText();
    void ShowEndScreenCampaign(bool isAiControlled);
    void ShowEndScreenFreeplay(bool isAiControlled);
    void SetCampaignValues();
    // "win", "loose", "campaignWin", or "" while none is shown.
    std::string_view ShownScreen() const;

    void Awake() override;
    void Start() override;
    void OnRemoved() override;

    // The GameVariables of the object tagged "Game" (or its children) in the active scene.
    static GameVariables* Find(engine::Scene& scene);

  private:
    // Counts this battle's soldiers made and dead.
    void CountUnit(const BattleEvent& event);
    BattleEventSubscription counting;
    BattleEventSubscription recording;
    // The scene's startup, or the one on this object.
    Startup* ResolveStartup();
    void ShowOnly(engine::Canvas* shown);
};

}  // namespace game
