#pragma once
// An axis-aligned trigger box attached to an object: size and offset in the object's frame (the
// offset's x follows the object's mirror). Overlaps with other volumes arrive as begin- and
// end-overlap events on the components of both objects.
#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

struct Box {
    float minX, minY, maxX, maxY;
    bool Overlaps(const Box& o) const {
        return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
    }
    bool Contains(Vec2 p) const { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
};

class BoxVolume : public Component {
  public:
    BoxVolume() = default;
    BoxVolume(Vec2 size, Vec2 offset) : size(size), offset(offset) {}

    Vec2 Size() const { return size; }
    void SetSize(Vec2 value) { size = value; }
    Vec2 Offset() const { return offset; }
    void SetOffset(Vec2 value) { offset = value; }
    Box WorldBox() const;
    // The world box and the root's id in one walk up the parents; false when the volume's object is
    // not active in the hierarchy (the box is then left as it was).
    bool WorldBoxIfActive(Box& box, uint64_t& rootId) const;
    bool ContainsPoint(Vec2 world) const { return WorldBox().Contains(world); }

    int VolumeId() const { return volumeId; }
    // The id it was last registered under, kept after it leaves (its end events carry it).
    int LastVolumeId() const { return lastVolumeId; }

    // Layers keep volumes that never care about each other (two range volumes) from pairing.
    uint32_t layer = 1;
    uint32_t mask = 0xFFFFFFFFu;
    // A reach volume pairs with nothing; the volume system counts what it accepts inside it (see
    // VolumeSystem), for a range that holds hundreds of bodies at once.
    bool reach = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRemoved() override;

  private:
    Vec2 size{1, 1};
    Vec2 offset{0, 0};
    int volumeId = 0;
    int lastVolumeId = 0;
};

// A box turned about its centre, for point-inside tests only (the strafing run's zone).
struct RotatedBox {
    Vec2 center;
    Vec2 size;
    float degrees = 0;
    bool Contains(Vec2 p) const;
};

}  // namespace engine
