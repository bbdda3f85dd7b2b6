#pragma once
// The battle's world state on the object tagged "Game": the trench registry, the two battle
// counters and the end of the battle.
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class Trench;

enum class BattleWinner { None, Player, Computer };

class GameVariables : public engine::Component {
  public:
    // One value for the whole program: the battle has ended.
    static inline bool isGameOver = false;

    bool isOnline = false;
    bool isCampaignLevel = false;
    int soldiersCreated = 0;
    int soldiersDead = 0;
    BattleWinner winner = BattleWinner::None;

    // Trench registry, in order of registration.
    std::vector<engine::Handle<Trench>> trenches;
    int TrenchCount() const { return static_cast<int>(trenches.size()); }
    const std::vector<engine::Handle<Trench>>& Trenches() const { return trenches; }
    void AddTrench(Trench* trench);

    // Ends the battle once; isAiControlled true means a computer unit arrived and the player lost.
    void GameOver(bool isAiControlled);

    void Awake() override;
    void Start() override;

    // The GameVariables of the object tagged "Game" (or its children) in the active scene.
    static GameVariables* Find(engine::Scene& scene);
};

}  // namespace game
