#include "game/ai/ai.h"

namespace game {

void AI::AddPart(engine::Component& part) {
    parts.push_back(part.HandleAs<engine::Component>());
}

void AI::Switch() {
    if (Enabled()) {
        SetEnabled(false);
        for (const auto& h : parts) {
            engine::Component* part = h.Get();
            if (!part || !part->Enabled()) continue;
            part->SetEnabled(false);
            switchedOff.push_back(h);
        }
        return;
    }
    SetEnabled(true);
    for (const auto& h : switchedOff) {
        if (engine::Component* part = h.Get()) part->SetEnabled(true);
    }
    switchedOff.clear();
}

}  // namespace game
