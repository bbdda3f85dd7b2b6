/*
 * Starts the tutorial battle's ambience, and stores the tutorial as finished when the battle ends
 * with the player as winner. TutorialFinished subscribes to the game-ended event in Start and must
 * give the subscription back in OnRemoved, since the callback holds a pointer to the component.
 */
#include "game/tutorial/startup_tutorial.h"

#include "engine/key_value_store.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/battle/battle_events.h"
#include "game/battle/battle_record.h"
#include "game/battle/game_variables.h"
#include "game/menus/player_pref_names.h"
#include "game/sound/audio.h"

namespace game {

void StartupTutorial::Start() {
    PlayAmbient();
}

void StartupTutorial::PlayAmbient() {
    if (Audio* audio = audioAmbience.Get()) audio->PlayAmbientBattle();
}

void TutorialFinished::Start() {
    GameEvents* events = GameEvents::current.In(World());
    if (!events) return;
    listener = events->onGameEnded.Subscribe([this] {
        const GameVariables* gv = GameVariables::Find(GetScene());
        // A lost battle, or a scene without game variables, stores nothing.
        if (!gv || gv->winner != BattleWinner::Player) return;
        World().Store().Set(PlayerPrefNames::HasFinishedTutorial, 1);
        if (BattleRecord::Listening()) BattleRecord::Report("tutorialFinished");
    });
}

void TutorialFinished::OnRemoved() {
    // A zero listener means Start found no events to subscribe to.
    if (GameEvents* events = GameEvents::current.In(World()); events && listener)
        events->onGameEnded.Unsubscribe(listener);
    listener = 0;
}

}  // namespace game
