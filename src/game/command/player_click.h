#pragma once
// The player's trench orders are carried by a small marker: a trigger volume tagged "PlayerClick"
// that stands at the ordered point for one frame and is then removed. Its removal ends its
// overlaps, and a player's soldier in a trench that the marker leaves reacts to that (it climbs
// out, or shows that it is fighting).
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/scene.h"

namespace game {

struct PlayerClickValues {
    // A fingertip on the battlefield covers about one world unit: a tap on a trench reaches the
    // soldiers standing at either edge of it, and not those of the next trench.
    engine::Vec2 markerSize{1.0f, 1.0f};
    // A lock icon is small; a press this close to its centre counts as on it.
    float lockPressRadius = 0.4f;
};
inline constexpr PlayerClickValues kPlayerClick{};

// Removes its marker after the marker's first overlap pass.
class ClickMarker : public engine::Component {
  public:
    void Update() override;
};

// Places a marker at a world point; it overlaps at the next frame's volume pass and is removed at
// the end of that frame.
engine::GameObject& PlaceClickMarker(engine::Scene& scene, engine::Vec2 point);

// A press on a shown lock icon toggles its trench's lock. Returns whether one was under the point.
bool PressLockAt(engine::Scene& scene, engine::Vec2 point);

// The battle scene's order giver. For now it only places markers; the touch handling that decides
// which touches are orders sits on top of PlaceMarker.
class PlayerClick : public engine::Component {
  public:
    // The current marker (empty once it has been removed).
    engine::ObjectHandle playerClick;
    // The last ordered point in world coordinates.
    engine::Vec2 touchPosition;
    float timer = 0;
    float timerGoBack = 0;

    void PlaceMarker(engine::Vec2 point);
};

}  // namespace game
