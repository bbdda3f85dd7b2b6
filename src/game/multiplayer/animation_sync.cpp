#include "game/multiplayer/animation_sync.h"

#include <array>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "net/network_identity.h"

namespace game::mp {

namespace {
// The flags that choose a soldier's or a tank's posture, in their bit order after the state.
// Only the ones a controller has are set; the others read false.
const std::array<engine::ParameterId, 10>& PostureFlags() {
    static const std::array<engine::ParameterId, 10> flags = {
        engine::ParameterId::Of("IsDead"),        engine::ParameterId::Of("IsWalking"),
        engine::ParameterId::Of("IsInTrench"),    engine::ParameterId::Of("AttackTrench"),
        engine::ParameterId::Of("AttackTrench2"), engine::ParameterId::Of("AttackStand"),
        engine::ParameterId::Of("AttackCrouch"),  engine::ParameterId::Of("AttackLay"),
        engine::ParameterId::Of("MortarDeploy"),  engine::ParameterId::Of("Attacking"),
    };
    return flags;
}
}  // namespace

uint32_t PackAnimation(const engine::Animator& animator) {
    const int state = animator.CurrentState();
    uint32_t word = state >= 0 && uint32_t(state) < kAnimationStateMask ? uint32_t(state) + 1 : 0;
    const auto& flags = PostureFlags();
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (animator.GetBool(flags[i])) word |= 1u << (kAnimationStateBits + i);
    }
    return word;
}

void ApplyAnimation(engine::Animator& animator, uint32_t word) {
    // The copy follows the host alone: a transition of its own would leave the host's state.
    animator.SetTransitionsEnabled(false);
    const auto& flags = PostureFlags();
    for (std::size_t i = 0; i < flags.size(); ++i) {
        animator.SetBool(flags[i], (word >> (kAnimationStateBits + i) & 1u) != 0);
    }
    const uint32_t state = word & kAnimationStateMask;
    if (state == 0) return;
    const int index = int(state) - 1;
    if (animator.CurrentState() != index) animator.Play(0, index);
}

void SyncAnimation(engine::GameObject& unit) {
    auto* animator = unit.GetComponent<engine::Animator>();
    if (!animator) return;
    net::NetworkIdentity* id = unit.GetComponent<net::NetworkIdentity>();
    if (!id) id = &unit.AddComponent<net::NetworkIdentity>();
    const engine::Handle<engine::Animator> handle = animator->HandleAs<engine::Animator>();
    id->readAnimationState = [handle] {
        const engine::Animator* a = handle.Get();
        return a ? PackAnimation(*a) : 0u;
    };
    id->applyAnimationState = [handle](uint32_t word) {
        if (engine::Animator* a = handle.Get()) ApplyAnimation(*a, word);
    };
}

}  // namespace game::mp
