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

void StrengthRecord::Awake() {
    subscription.Listen(BattleEvents::Of(World()), [this](const BattleEvent& e) { Hear(e); });
}

void StrengthRecord::OnRemoved() {
    subscription.Reset();
}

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

bool IsDead(const engine::GameObject& unit) {
    if (const auto* s = unit.GetComponent<Soldier>()) return s->HasDied();
    if (const auto* t = unit.GetComponent<Tank>()) return t->HasDied();
    return false;
}

}  // namespace

void StrengthRecord::Hear(const BattleEvent& e) {
    if (!e.unit || &e.unit->GetScene() != &GetScene()) return;
    const engine::GameObject& unit = *e.unit;
    // A soldier's side is its object's tag, a tank's its own (its object is the whole machine,
    // which takes its hull's tag when it starts).
    const auto armyOf = [](std::string_view tag) {
        if (tag == tags::kGermanSoldier) return Army::German;
        if (tag == tags::kBritishSoldier) return Army::British;
        return Army::None;
    };
    switch (e.kind) {
        case BattleEventKind::UnitMade:
            // A soldier stands for his side from the moment he is made; a tank once it starts.
            if (!e.IsTank()) Enlist(unit, armyOf(unit.Tag()));
            break;
        case BattleEventKind::UnitStarted:
            // Its side is final now (a networked unit may have changed sides).
            if (IsDead(unit)) break;
            if (e.IsTank()) {
                if (const auto* t = unit.GetComponent<Tank>()) Enlist(unit, armyOf(t->SideTag()));
            } else if (alive.contains(unit.Id())) {
                Enlist(unit, armyOf(unit.Tag()));
            }
            break;
        case BattleEventKind::Died:
        case BattleEventKind::UnitRemoved:
            Discharge(unit);
            break;
        case BattleEventKind::UnitDisabled:
            // Being taken away turns it off first.
            if (unit.IsBeingRemoved()) Discharge(unit);
            break;
        default:
            break;
    }
}

void StrengthRecord::Enlist(const engine::GameObject& unit, Army army) {
    Discharge(unit);
    alive[unit.Id()] = army;
    if (army == Army::German) ++germanAlive;
    if (army == Army::British) ++britishAlive;
}

void StrengthRecord::Discharge(const engine::GameObject& unit) {
    const auto it = alive.find(unit.Id());
    if (it == alive.end()) return;
    if (it->second == Army::German) --germanAlive;
    if (it->second == Army::British) --britishAlive;
    alive.erase(it);
}

void StrengthRecord::Sample() {
    german.push_back(germanAlive);
    british.push_back(britishAlive);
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
