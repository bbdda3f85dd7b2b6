#include "game/battle/game_variables.h"

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "game/battle/battle_events.h"
#include "game/battle/battle_record.h"
#include "game/battle/battle_types.h"
#include "game/battle/trench.h"

namespace game {

void GameVariables::Awake() {
    isGameOver = false;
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
    BattleRecord::Report("gameOver", {{"winner", isAiControlled ? "computer" : "player"},
                                      {"soldiersCreated", soldiersCreated},
                                      {"soldiersDead", soldiersDead}});
    if (isOnline) return;
    if (GameEvents::current) GameEvents::current->GameEnded();
}

GameVariables* GameVariables::Find(engine::Scene& scene) {
    engine::GameObject* game = scene.FindWithTag(tags::kGame);
    return game ? game->GetComponentInChildren<GameVariables>() : nullptr;
}

}  // namespace game
