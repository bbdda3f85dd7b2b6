#pragma once
// Every trench order answers on the screen: where the click sends men on, the order mark shows
// for a moment; where it reaches none of the player's men in a trench, a short "Nobody to send"
// floats up; men who cannot go because they fight say "In combat!" (themselves, or here when
// none of them can). It watches the order marker and only reads the soldiers.
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace game {

enum class OrderOutcome { Sent, Fighting, Nobody };

// What an order marker of that size at a world point does to the player's men.
OrderOutcome JudgeOrder(engine::Scene& scene, engine::Vec2 point, engine::Vec2 markerSize);

class OrderAnswer : public engine::Component {
  public:
    static constexpr const char* kNobodyToSend = "Nobody to send";
    static constexpr const char* kInCombat = "In combat!";
    // How long an answer shows, and how far the message rises meanwhile (world units).
    static constexpr float kShowSeconds = 0.9f;
    static constexpr float kRise = 0.5f;
    // The message floats this far over the clicked point, clear of the pointer.
    static constexpr float kAbove = 0.6f;

    engine::ObjectHandle clickMarker;  // the order marker PlayerClick moves
    engine::ObjectHandle overlay;      // while it is up, clicks aim an ability instead
    engine::ObjectHandle orderMark;    // shown where men were sent
    engine::Handle<engine::TextRenderer> message;
    engine::Vec2 markerSize{1, 1};
    engine::Vec3 parkingPoint{0, 100, 0};

    // The last answer given, for the window's trace and the tests.
    OrderOutcome lastOutcome = OrderOutcome::Nobody;
    int answers = 0;

    void LateUpdate() override;

  private:
    void Show(OrderOutcome outcome, engine::Vec2 at);
    bool markerOut = false;
    engine::Vec2 markerAt;
    bool aimedLately = false;
    float shownFor = -1;
    engine::Vec2 shownAt;
};

}  // namespace game
