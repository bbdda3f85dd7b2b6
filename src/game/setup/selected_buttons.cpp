/*
 * Keeps the lists of chosen unit buttons sorted and sees to it that one selection record lives on
 * from scene to scene, where readers find it through FindSelectedButtons.
 */
#include "game/setup/selected_buttons.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "game/battle/battle_types.h"

namespace game {

// Sorting goes by name, not by order of choice, and a name added twice stays twice.
void SelectedButtons::AddNormalButton(std::string name) {
    activeNormalButtons.push_back(std::move(name));
    std::sort(activeNormalButtons.begin(), activeNormalButtons.end());
}

void SelectedButtons::AddSpecialButton(std::string name) {
    activeSpecialButtons.push_back(std::move(name));
    std::sort(activeSpecialButtons.begin(), activeSpecialButtons.end());
}

void SelectedButtons::Start() {
    engine::Scene& scene = GetScene();
    for (engine::GameObject* other : scene.FindAllWithTag(tags::kButtonSelection)) {
        // The tag search can return this object too, and it must not count as its own rival.
        if (other == &Owner()) continue;
        // The record carried over from an earlier scene (or the older one) keeps its values.
        if (other->IsKeptAcrossLoads() || other->Id() < Owner().Id()) {
            scene.Destroy(Owner());
            return;
        }
    }
    scene.DontDestroyOnLoad(Owner());
}

SelectedButtons* FindSelectedButtons(engine::Scene& scene) {
    // The same constant serves as object name and as tag.
    engine::GameObject* o = scene.Find(tags::kButtonSelection);
    if (!o) o = scene.FindWithTag(tags::kButtonSelection);
    return o ? o->GetComponent<SelectedButtons>() : nullptr;
}

}  // namespace game
