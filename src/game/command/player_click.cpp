#include "game/command/player_click.h"

#include "engine/box_volume.h"
#include "game/battle/battle_types.h"

namespace game {

void ClickMarker::Update() {
    GetScene().Destroy(Owner());
}

engine::GameObject& PlaceClickMarker(engine::Scene& scene, engine::Vec2 point) {
    engine::GameObject& marker = scene.CreateObject("PlayerClick");
    marker.SetTag(std::string(tags::kPlayerClick));
    marker.SetPosition({point.x, point.y, 0});
    marker.AddComponent<engine::BoxVolume>(kPlayerClick.markerSize, engine::Vec2{0, 0});
    marker.AddComponent<ClickMarker>();
    return marker;
}

void PlayerClick::PlaceMarker(engine::Vec2 point) {
    touchPosition = point;
    playerClick = PlaceClickMarker(GetScene(), point).GetHandle();
}

}  // namespace game
