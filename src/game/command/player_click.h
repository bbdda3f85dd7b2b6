#pragma once
// The player's trench orders are carried by a small marker: a trigger volume tagged "PlayerClick".
// PlayerClick moves it to the tapped point of the battlefield and, on its own short rhythm, back
// to a parking point far above the field; a player's soldier in a trench that the marker leaves
// reacts to that (it climbs out, or shows that it is fighting). The ability overlay's tap marker,
// tagged "PlayerClickAbility", jumps to the same points.
#include <functional>
#include <vector>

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
    // Where the markers wait between taps, far from anything.
    engine::Vec3 parkingPoint{0, 100, 0};
    // The markers are sent back to the parking point on this rhythm.
    float goBackSeconds = 0.05f;
    // A touch whose began and moved frames last this long is a drag, not a tap.
    float tapSeconds = 0.025f;
};
inline constexpr PlayerClickValues kPlayerClick{};

inline constexpr std::string_view kPlayerClickAbilityTag = "PlayerClickAbility";
// The aiming volumes (the overlay and its tap marker) only meet each other.
inline constexpr uint32_t kAbilityAimLayer = 16;

// Removes its marker after the marker's first overlap pass.
class ClickMarker : public engine::Component {
  public:
    void Update() override;
};

// Places a one-frame marker at a world point; it overlaps at the next frame's volume pass and is
// removed at the end of that frame.
engine::GameObject& PlaceClickMarker(engine::Scene& scene, engine::Vec2 point);

class TrenchLock;
// A press on a shown lock icon toggles its trench's lock. Returns the lock pressed, or nullptr
// when none was under the point.
TrenchLock* PressLockAt(engine::Scene& scene, engine::Vec2 point);

// The two markers PlayerClick moves, parked.
engine::GameObject& CreatePlayerClickMarker(engine::Scene& scene);
engine::GameObject& CreateAbilityClickMarker(engine::Scene& scene);

class PlayerClick : public engine::Component {
  public:
    engine::ObjectHandle playerClick;   // the trench-order marker
    engine::ObjectHandle abilityClick;  // the overlay's tap marker
    engine::Vec2 touchPosition;         // the last ordered point in world coordinates
    int placements = 0;                 // orders placed so far (the order's answer counts them)
    float timer = 0;                    // began and moved time of the current touch
    float timerGoBack = 0;
    // A device that turns touches into pointer presses would order twice; the window feeds its
    // mouse as a touch, so only the tap path runs there.
    bool pointerPressOrders = false;
    // A press on a shown lock icon toggles it instead of ordering (the window's lock icons live
    // in the world, not on the screen's controls).
    bool locksTakePresses = true;
    // Told of every order with its screen and world point and the lock it pressed, if any (the
    // window's trace and recorder).
    std::function<void(engine::Vec2 screen, engine::Vec2 world, TrenchLock* lock)> onOrder;
    // Told of every placement of the order marker, touches and the runner's taps alike (a
    // networked client sends it to the host, whose copy of its marker orders its soldiers).
    std::function<void(engine::Vec2 world)> onPlace;
    // The window gives its touches' orders after the frame, between two frames as the runner's
    // taps come (so a recorded battle replays as played), and drops those of a click that one
    // of the screen's controls took: the touches' orders wait here (screen points) until then.
    bool deferOrders = false;
    std::vector<engine::Vec2> deferredOrders;

    // Moves both markers to a world point, as an order does.
    void PlaceMarker(engine::Vec2 point);
    // Whether a screen point (window pixels) is over one of the screen's controls.
    bool OverUi(engine::Vec2 screenPoint) const;

    // Orders at a screen point now: the lock icon under it, else the markers.
    void Order(engine::Vec2 screenPoint);

    void Update() override;

  private:
    void TouchOrder(engine::Vec2 screenPoint);
};

}  // namespace game
