#pragma once
// The templates of the battlefield's small objects: tracers, smoke puffs, craters, the in-combat
// message, the menus' wind and the background layers.
#include "engine/game_object.h"
#include "engine/scene.h"

namespace game {

// A two-point streak with a Tracer; the shot sets its points and direction.
engine::Template TracerTemplate();
// A smoke puff with its three puff animations, a miss sound and a Marker.
engine::Template MarkerTemplate();
// The floating "In combat!" label over a soldier holding a trench.
engine::Template InCombatTemplate();
// A shell crater (tagged "Crater"), to be made as part of a shell burst.
engine::Template CraterTemplate();
// The menus' ambient wind (tagged "Wind") with its sound.
engine::Template WindTemplate();
// A background layer of a picture `width` wide that lags behind the camera by `parallaxEffect`.
engine::GameObject& CreateParallaxLayer(engine::Scene& scene, engine::GameObject* camera,
                                        const char* picture, float width, float parallaxEffect,
                                        engine::Vec3 position);

// How long the in-combat message stays.
inline constexpr float kInCombatDuration = 1.0f;

}  // namespace game
