#include "scenes/scripted_opponent.h"

#include "game/ai/ai.h"
#include "game/ai/ai_levels.h"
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
    if (!ai) return;
    ai->BritishRiflemenToLeft = [](engine::Scene& s, engine::Vec3 at) -> engine::GameObject& {
        return CreateSoldier(s, SoldierClassEnum::Riflemen, UnitOwner::Computer, ComputerLook(), at)
            .Owner();
    };
    ai->SetEnabled(true);
}

}  // namespace game
