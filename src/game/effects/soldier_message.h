#pragma once
// A floating label over a soldier ("in combat"): it rises a little over the soldier's head, stays
// readable for most of its template's duration, fades out at the end and is gone. Labels that
// would stand on one another (a tap on a trench whose men all fight) show as one, the newest.
#include "engine/animator.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/sprite.h"

namespace game {

class SoldierMessage : public engine::Component {
  public:
    static constexpr double kHideDelaySeconds = 0.9;
    // The last part of its life over which the label fades out; before that it is opaque.
    static constexpr float kFadeSeconds = 0.35f;
    // How far it rises over its life (world units): from the soldier's shoulders to above his
    // head, clear of the trench counter's row.
    static constexpr float kRise = 0.45f;
    // Labels closer than this to a shown one are that one.
    static constexpr float kSameSpot = 0.6f;

    engine::Handle<engine::Animator> anim;
    engine::ObjectHandle Text;  // the text object
    float alpha = 1;
    float duration = 1;
    float timer = 0;

    // Plays the message and hides it shortly after (animation events and other callers).
    void SetActive();
    // Whether its text is drawn (not once a newer label stands on its spot).
    bool Shown() const;

    void Start() override;
    void Update() override;

  private:
    engine::Sequence HideAfter();
    engine::TextRenderer* TextRendererOf() const;
};

}  // namespace game
