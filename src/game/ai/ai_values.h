#pragma once
// The computer opponent's picture of the battlefield, recomputed every frame: how many soldiers
// each side has alive, the computer's own units, the deaths of the last ten seconds, each side's
// most forward trench, the player soldiers out attacking and the trenches the computer holds. The
// battle startup hands it what the computer may use, the trench list and the mortar areas.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/world.h"
#include "game/battle/battle_event_list.h"

namespace game {

class AIEvents;
class Trench;

class AIValues : public engine::Component {
  public:
    // Unit kinds and specials as the computer counts them (not the battle's class numbers).
    enum class Soldiers { Riflemen = 0, Machinegunner = 1, Marksman = 2, Officer = 3, None = 4 };
    enum class Specials {
        Grenadier = 0,
        Assault = 1,
        Mortar = 2,
        Artillery = 3,
        Plane = 4,
        Tank = 5
    };

    static inline engine::CurrentPointer<AIValues> current;
    // Asks for a whole count at the next update (the battle's events do this for units made,
    // started, turned on or off and tanks dead). Only this battle's: the values are the current
    // world's.
    static void PopulationChanged() {
        if (AIValues* v = current) v->recountAll = true;
    }
    // What the battle's events change in the count (heard before the opponents' own triggers).
    void HearBattleEvent(const BattleEvent& event);

    // Handed over by the battle startup.
    std::vector<Soldiers> aiAvailableSoldiers;
    std::vector<float> aiAvailableSoldiersTimers;
    std::vector<Specials> aiAvailableSpecials;
    // Every trench in order of increasing number ("Trench_0", "Trench_1", ...).
    std::vector<engine::ObjectHandle> trenchList;
    engine::ObjectHandle playerMortarTrigger;
    engine::ObjectHandle mortarTriggerLeft;
    engine::ObjectHandle mortarTriggerRight;

    // Kept by this object.
    int playerAliveSoldiers = 0;
    int aiAliveSoldiers = 0;
    std::array<float, 10> playerDeathsPerSecond{};
    std::array<float, 10> aiDeathsPerSecond{};
    int playerSecondsCounter = 0;
    int aiSecondsCounter = 0;
    float lastPlayerSoldiersAliveCount = 0;
    float lastAISoldiersAliveCount = 0;
    float playerSoldiersDeathsLastTenSeconds = 0;
    float aiSoldiersDeathsLastTenSeconds = 0;
    bool hasBattledRecently = false;
    std::vector<engine::ObjectHandle> aiSoldiers;
    std::vector<engine::ObjectHandle> playerSoldiers;
    std::vector<uint64_t> playerSoldierIds;  // the objects of playerSoldiers, to keep it
    std::vector<engine::ObjectHandle> attackingPlayerSoldiers;
    std::vector<engine::ObjectHandle> aITrenches;
    engine::ObjectHandle mostForwardTrenchAI;
    engine::ObjectHandle mostForwardTrenchPlayer;
    // Which way the computer advances, from the battle's attack direction: towards lower trench
    // numbers (it entered at the right edge) or higher ones. Its front is the trench it holds
    // nearest the player, the player's front the one nearest the computer.
    bool aiAdvancesLeft = true;
    // The step in trench numbers from a trench to the next one in the computer's advance.
    int AheadStep() const { return aiAdvancesLeft ? -1 : 1; }

    bool HasSoldier(Soldiers kind) const;
    bool HasSpecial(Specials kind) const;

    int GetFirstAITrenchSoldierNumbers() const;
    int GetFirstPlayerTrenchSoldierNumbers() const;
    void OnDeathOfAISoldier();
    void OnPlayerSoldierLeavesTrench(engine::GameObject* soldier);
    void PlayerRecentSoldierDeaths();
    void AIRecentSoldierDeaths();
    // Drops a soldier from the computer's list at once (its death).
    void Remove(engine::GameObject* soldier);
    // Recounts everything; the per-frame update.
    void Assess();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnRemoved() override;

    // The trench component of a trench object (on it or its children).
    static Trench* TrenchOf(const engine::ObjectHandle& trenchObject);

  private:
    void CountSoldiers();
    void CountEverybody();
    void CountDeaths();
    void FindFrontTrenches();
    void UpdateAITrenches();
    engine::Handle<AIEvents> events;
    BattleEventSubscription battleEvents;
    int deathListener = 0;
    int leaveListener = 0;
    // What changed since the count was taken: anything but deaths asks for a whole count.
    bool recountAll = true;
    std::vector<engine::ObjectHandle> deaths;
    // The same for the computer's list, which keeps only the living: what died since it was
    // last swept or left, or whether it must be swept whole (the list grew past sweptSize,
    // by a soldier starting or by another hand, since this object last swept it).
    bool sweepAll = true;
    std::vector<engine::ObjectHandle> deadSinceSweep;
    std::size_t sweptSize = 0;
    void SweptAiSoldiers();
};

}  // namespace game
