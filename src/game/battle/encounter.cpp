#include "game/battle/encounter.h"

#include <algorithm>

#include "engine/game_object.h"
#include "game/battle/battle_types.h"
#include "game/battle/soldier.h"

namespace game {

int Encounter::EnemyCount() const {
    return static_cast<int>(std::count_if(enemys.begin(), enemys.end(),
                                          [](const auto& e) { return static_cast<bool>(e); }));
}

void Encounter::Start() {
    if (!soldier) {
        if (auto* s = Owner().GetComponentInParent<Soldier>()) soldier = s->HandleAs<Soldier>();
    }
}

void Encounter::Update() {}

void Encounter::OnOverlapBegin(engine::BoxVolume&, engine::BoxVolume& other) {
    Soldier* s = soldier.Get();
    if (!s) return;
    const std::string& tag = other.Owner().Tag();
    if (tag != s->Owner().Tag() && IsSoldierTag(tag)) {
        enemys.push_back(other.HandleAs<engine::BoxVolume>());
    }
}

void Encounter::OnOverlapEnd(engine::BoxVolume&, engine::BoxVolume& other) {
    std::erase_if(enemys, [&](const auto& e) { return e.Get() == &other; });
}

}  // namespace game
