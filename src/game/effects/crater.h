#pragma once
// Shell craters: a burst leaves one at depth 60; craters at the same depth step back by 6 so each
// draws on its own layer. A crater by a trench fades away after 5 s, one in the open stays 70 s
// longer.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/sprite.h"

namespace game {

// Fades an object's sprite out and removes the object: full opacity for delayToFadeOut, then to
// nothing over fadeOutTime (craters, tank wrecks).
class Fade : public engine::Component {
  public:
    engine::Handle<engine::SpriteRenderer> sprite;  // its own sprite when not set
    float fadeOutTime = 3;
    float delayToFadeOut = 5;

    void StartFade();
    bool IsFading() const { return fading; }

  private:
    engine::Sequence FadeOut();
    bool fading = false;
};

class Crater : public engine::Component {
  public:
    static constexpr float kStartDepth = 60;
    static constexpr float kDepthStep = 6;
    static constexpr float kTrenchReach = 2.5f;
    static constexpr double kOpenFieldDelay = 70;

    engine::Handle<engine::SpriteRenderer> sprite;
    engine::Color spriteColor{1, 1, 1, 1};
    float fadeOutTime = 3;
    float delayToFadeOut = 5;
    float fadeInTime = 1.5f;
    float delayToFadeIn = 5;

    void Start() override;

  private:
    void StartFade();
};

}  // namespace game
