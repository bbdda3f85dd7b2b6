#pragma once
// The animation of a networked unit as one word: the host packs its animator's current state and
// the flags that choose a posture; a client's copy, which runs no battle logic, plays exactly that
// state (its own transitions stay off) and takes the flags, so it shows the host's posture, death
// and throw. The state's events still fire on the copy: its shots sound and its grenades fly
// there too. The facing travels with the position (the object's mirror).
#include <cstdint>

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game::mp {

// Layout of the word: the state's index plus one (0: no state) in the low byte, then one bit per
// posture flag the controller has.
inline constexpr uint32_t kAnimationStateBits = 8;
inline constexpr uint32_t kAnimationStateMask = (1u << kAnimationStateBits) - 1;

uint32_t PackAnimation(const engine::Animator& animator);
// Plays the word's state when it is not the one playing and sets the flags; a state the
// controller does not have changes nothing (the word came off the wire).
void ApplyAnimation(engine::Animator& animator, uint32_t word);

// Hooks an object's animator to its network identity (the object must have both, or it stays as
// it is).
void SyncAnimation(engine::GameObject& unit);

}  // namespace game::mp
