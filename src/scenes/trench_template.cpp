/*
 * Builds trenches as small object trees and lays them out along the ground. CreateTrench makes the
 * root with its art and three children, then links the trench, its lock and the holder look by
 * handle. CreateTrenches runs it once per x, numbers the results and registers them with the AI.
 */
#include "scenes/trench_template.h"

#include <string>

#include "engine/box_volume.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/world.h"
#include "game/ai/ai_values.h"
#include "game/battle/battle_types.h"
#include "game/battle/trench.h"
#include "game/battle/trench_lock.h"
#include "game/effects/look_kind.h"
#include "game/effects/trench_look.h"
#include "scenes/battle_field.h"

namespace game {

engine::GameObject& CreateTrench(engine::Scene& scene, engine::Vec3 position) {
    const auto& v = kTrenchTemplate;
    engine::GameObject& root = scene.CreateObject("Trench");
    root.SetPosition(position);
    // Drawn under the soldiers standing in it.
    root.AddComponent<engine::SpriteRenderer>("trench", 5).look = MakeLook(LookKind::Trench);

    engine::GameObject& volume = scene.CreateObject("TrenchVolume", &root);
    volume.SetTag(std::string(tags::kTrench));
    volume.AddComponent<engine::BoxVolume>(v.volumeSize, engine::Vec2{0, 0});
    Trench& trench = volume.AddComponent<Trench>();

    engine::GameObject& counter = scene.CreateObject("Counter", &root);
    counter.SetLocalPosition(v.counterOffset);
    auto& text = counter.AddComponent<engine::TextRenderer>();
    trench.txtMeshGameobject = text.HandleAs<engine::TextRenderer>();

    engine::GameObject& lock = scene.CreateObject("Lock", &root);
    lock.SetLocalPosition(v.lockOffset);
    auto& lockSprite = lock.AddComponent<engine::SpriteRenderer>("", 21);
    auto& trenchLock = lock.AddComponent<TrenchLock>();
    trenchLock.trench = trench.HandleAs<Trench>();
    // The picture name comes from TrenchLock, so it can be set only once that component has been
    // added.
    lockSprite.picture = trenchLock.lockOpen;
    lock.SetActive(false);
    trench.trenchLock = lock.GetHandle();

    auto& holder = root.AddComponent<TrenchHolderLook>();
    holder.trench = trench.HandleAs<Trench>();
    holder.counter = text.HandleAs<engine::TextRenderer>();
    holder.lock = lock.GetHandle();
    root.AddComponent<TrenchSpread>().trench = trench.HandleAs<Trench>();
    return root;
}

// The root has no Trench of its own; it sits on the TrenchVolume child, hence the search
// downwards. CreateTrenches checks the result for null.
Trench* TrenchOf(engine::GameObject& trenchObject) {
    return trenchObject.GetComponentInChildren<Trench>(true);
}

std::vector<engine::GameObject*> CreateTrenches(engine::Scene& scene,
                                                const std::vector<float>& xs) {
    std::vector<engine::GameObject*> made;
    // Numbers follow the list, not the position: {-10.5, 0, 10.5} puts Trench_0 at -10.5 and
    // Trench_2 at 10.5. A second call starts again at 0.
    int trenchNumber = 0;
    for (const float x : xs) {
        engine::Log::Info("Generating Trench..");
        engine::GameObject& trench = scene.Instantiate(CreateTrench, {x, kTrenchHeight, 0});
        trench.SetName("Trench_" + std::to_string(trenchNumber));
        if (Trench* t = TrenchOf(trench)) t->trenchID = trenchNumber;
        trenchNumber += 1;
        // Without AI values in this world the trench is still made and returned; only its entry in
        // the AI's list is left out.
        if (AIValues* values = AIValues::current.In(scene.World()))
            values->trenchList.push_back(trench.GetHandle());
        made.push_back(&trench);
    }
    return made;
}

}  // namespace game
