#pragma once
// A floating label over a soldier ("in combat"): it fades a tenth every frame and is gone after
// its template's duration.
#include "engine/animator.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/sprite.h"

namespace game {

class SoldierMessage : public engine::Component {
  public:
    static constexpr double kHideDelaySeconds = 0.9;

    engine::Handle<engine::Animator> anim;
    engine::ObjectHandle Text;  // the text object
    float alpha = 1;
    float alphaSub = 0.1f;
    float duration = 1;
    float timer = 0;

    // Plays the message and hides it shortly after (animation events and other callers).
    void SetActive();

    void Start() override;
    void Update() override;

  private:
    engine::Sequence HideAfter();
    engine::TextRenderer* TextRendererOf() const;
};

}  // namespace game
