/*
 * Keeps a list of opponents per world and switches them off and on as a group. Opponents enter
 * through JoinBattle, which also subscribes them to the battle's events, and LeaveBattle undoes
 * both.
 */
#include "game/battle/opponent.h"

#include <algorithm>

namespace game {
namespace {
struct OpponentsKey {};
}  // namespace

Opponent::~Opponent() {
    // The registry holds raw pointers, so an opponent must be out of it before it is gone.
    LeaveBattle();
}

void Opponent::HearBattleEvent(const BattleEvent& /*event*/) {}

void Opponent::JoinBattle() {
    if (joined) return;
    // Remembered so that leaving reaches the same registry even if another world is current by
    // then.
    joined = &engine::World::Current();
    subscription.Listen(
        BattleEvents::Of(*joined), [this](const BattleEvent& e) { HearBattleEvent(e); },
        Hearing::Opponents);
    Opponents::Of(*joined).Join(*this);
}

void Opponent::LeaveBattle() {
    if (!joined) return;
    subscription.Reset();
    Opponents::Of(*joined).Leave(*this);
    joined = nullptr;
}

Opponents& Opponents::Current() {
    return Of(engine::World::Current());
}

Opponents& Opponents::Of(engine::World& world) {
    return world.Local<OpponentsKey, Opponents>();
}

void Opponents::Join(Opponent& opponent) {
    if (std::find(all.begin(), all.end(), &opponent) == all.end()) all.push_back(&opponent);
}

void Opponents::Leave(Opponent& opponent) {
    std::erase(all, &opponent);
    std::erase(switchedOff, &opponent);
}

bool Opponents::AnyPlaying() const {
    return std::any_of(all.begin(), all.end(), [](const Opponent* o) { return o->Playing(); });
}

// With A and B playing and C idle, the first call stops A and B and returns false; the next
// restarts those two and leaves C idle.
bool Opponents::Switch() {
    if (AnyPlaying()) {
        switchedOff.clear();
        for (Opponent* o : all) {
            if (!o->Playing()) continue;
            o->SetPlaying(false);
            switchedOff.push_back(o);
        }
        return false;
    }
    const std::vector<Opponent*> back = std::move(switchedOff);
    switchedOff.clear();
    for (Opponent* o : back) o->SetPlaying(true);
    return AnyPlaying();
}

}  // namespace game
