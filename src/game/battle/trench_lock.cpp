/*
 * Toggles a trench's lock when pressed and shows the matching picture. A press changes the
 * component's own flag, copies it to the trench and then calls onChange; Update compares the two
 * flags and shows the trench's state when they differ.
 */
#include "game/battle/trench_lock.h"

#include "engine/game_object.h"
#include "engine/sprite.h"
#include "game/battle/trench.h"

namespace game {

void TrenchLock::Start() {
    lockClosed = std::string(kPictureFolder) + lc;
    lockOpen = std::string(kPictureFolder) + lo;
}

void TrenchLock::Show(const std::string& picture) {
    if (auto* sprite = Owner().GetComponent<engine::SpriteRenderer>()) sprite->picture = picture;
}

void TrenchLock::Update() {
    Trench* t = trench.Get();
    if (!t) return;
    if (isLocked && !t->isTrenchLocked) Show(lockOpen);
    if (!isLocked && t->isTrenchLocked) Show(lockClosed);
}

void TrenchLock::ChangeLock() {
    if (isLocked) {
        Show(lockOpen);
        isLocked = false;
    } else {
        Show(lockClosed);
        isLocked = true;
    }
    if (Trench* t = trench.Get()) t->isTrenchLocked = isLocked;
    // Called last, so the listener already finds the trench updated.
    if (onChange) onChange(isLocked);
}

}  // namespace game
