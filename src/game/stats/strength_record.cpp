#include "game/stats/strength_record.h"

#include <algorithm>
#include <string>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/battle/battle_types.h"
#include "game/battle/game_variables.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"

namespace game {

void StrengthRecord::Start() {
    Sample();
    InvokeRepeating("Sample", kSamplePeriod, kSamplePeriod, [this] {
        if (!finished) Sample();
    });
}

void StrengthRecord::Update() {
    // The clock stops at the end; the last count is the one at the end.
    if (!finished && GameVariables::isGameOver.In(World())) {
        Sample();
        finished = true;
    }
}

namespace {

// Adds the live units of the roster that stand in scene to their sides' counts.
template <class Unit, class Side>
void CountUnits(const engine::Scene& scene, int& german, int& british, Side side) {
    for (const auto* place : UnitRoster<Unit>::All()) {
        const Unit& unit = *place->Member();
        if (unit.IsRemoved() || unit.isDead || &unit.GetScene() != &scene) continue;
        if (unit.Owner().IsBeingRemoved()) continue;
        const std::string_view s = side(unit);
        if (s == tags::kGermanSoldier) ++german;
        if (s == tags::kBritishSoldier) ++british;
    }
}

}  // namespace

void StrengthRecord::Sample() {
    // A soldier's side is its object's tag, a tank's its own (its object is the whole machine).
    int g = 0, b = 0;
    CountUnits<Tank>(GetScene(), g, b, [](const Tank& t) -> std::string_view { return t.tag; });
    CountUnits<Soldier>(GetScene(), g, b,
                        [](const Soldier& s) -> std::string_view { return s.Owner().Tag(); });
    german.push_back(g);
    british.push_back(b);
}

StrengthRecord* StrengthRecord::Find(engine::Scene& scene) {
    return scene.FindComponent<StrengthRecord>();
}

void StrengthChart::Start() {
    const StrengthRecord* record = StrengthRecord::Find(GetScene());
    auto* area = Owner().GetComponent<engine::RectTransform>();
    if (!record || !area || record->german.empty()) return;
    const std::size_t samples = record->german.size();
    const int columns = static_cast<int>(std::min<std::size_t>(samples, kMaxColumns));
    int top = 1;
    for (std::size_t i = 0; i < samples; ++i)
        top = std::max({top, record->german[i], record->british[i]});
    const float w = area->size.x / static_cast<float>(columns);
    const float h = area->size.y;
    for (int c = 0; c < columns; ++c) {
        // Each column shows the sample at its end, so the last column is the battle's end.
        const std::size_t i = (static_cast<std::size_t>(c) + 1) * samples / columns - 1;
        const std::pair<int, engine::Color> sides[2] = {
            {record->german[i], {0.55f, 0.6f, 0.62f, 0.95f}},
            {record->british[i], {0.78f, 0.68f, 0.42f, 0.95f}}};
        for (int s = 0; s < 2; ++s) {
            const float bar = h * static_cast<float>(sides[s].first) / static_cast<float>(top);
            engine::GameObject& o = GetScene().CreateObject("Bar", &Owner());
            // The two sides' bars side by side in their column, growing up from the bottom.
            o.AddComponent<engine::RectTransform>(
                engine::Vec2{0, 1},
                engine::Vec2{w * (static_cast<float>(c) + 0.25f + 0.5f * s), -bar / 2},
                engine::Vec2{std::max(1.0f, w * 0.45f), bar});
            o.AddComponent<engine::UiImage>().color = sides[s].second;
        }
    }
}

}  // namespace game
