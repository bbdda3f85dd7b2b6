/*
 * Builds the scripted computer sides: three level scripts that stay disabled behind a selector
 * until the caller starts one through it, and the world object's AI, which gets a rifleman factory
 * and runs at once.
 */
#include "scenes/scripted_opponent.h"

#include "game/ai/ai.h"
#include "game/ai/ai_levels.h"
#include "game/ai/ai_spawner.h"
#include "game/setup/selected_buttons.h"
#include "scenes/unit_templates.h"

namespace game {

AILevelSelector& BuildScriptedLevels(engine::Scene& scene) {
    engine::GameObject& o = scene.CreateObject("ScriptedOpponent");
    auto& one = o.AddComponent<AILevelOne>();
    auto& two = o.AddComponent<AILevelTwo>();
    auto& three = o.AddComponent<AILevelThree>();
    for (engine::Component* c :
         {static_cast<engine::Component*>(&one), static_cast<engine::Component*>(&two),
          static_cast<engine::Component*>(&three)})
        c->SetEnabled(false);
    auto& selector = o.AddComponent<AILevelSelector>();
    selector.aILevelOne = one.HandleAs<AILevelOne>();
    selector.aILevelTwo = two.HandleAs<AILevelTwo>();
    selector.aILevelThree = three.HandleAs<AILevelThree>();
    return selector;
}

void ArmRiflemanSpawner(const BattleField& field) {
    AI* ai = field.game ? field.game->GetComponent<AI>() : nullptr;
    // A field without a world object, or whose world object has no AI, is left as it is.
    if (!ai) return;
    // Dressed as the computer's spawner dresses its units: the other nation than the player's.
    ai->BritishRiflemenToLeft = [](engine::Scene& s, engine::Vec3 at) -> engine::GameObject& {
        // Worked out at each spawn, not when armed, so it follows the selection record as it
        // stands then.
        const FreePlaySide look = ComputerSide(s, FindSelectedButtons(s)).value_or(ComputerLook());
        return CreateSoldier(s, SoldierClassEnum::Riflemen, UnitOwner::Computer, look, at).Owner();
    };
    ai->SetEnabled(true);
}

}  // namespace game
