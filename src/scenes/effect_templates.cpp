/*
 * Supplies the small battle effects as templates: functions that create a finished object in a
 * given scene at a given point. The closures capture nothing, so a template can be stored and run
 * as often as needed, each run giving a new object. The parallax layer is the exception, being
 * created at once from its arguments. Behaviour after creation belongs to the attached components.
 */
#include "scenes/effect_templates.h"

#include "engine/animator.h"
#include "engine/audio_player.h"
#include "engine/sprite.h"
#include "game/battle/battle_types.h"
#include "game/battle/tracer.h"
#include "game/effects/crater.h"
#include "game/effects/marker.h"
#include "game/effects/rainbow.h"
#include "game/effects/soldier_message.h"
#include "game/sound/audio.h"

namespace game {

engine::Template TracerTemplate() {
    return [](engine::Scene& scene, engine::Vec3 position) -> engine::GameObject& {
        engine::GameObject& o = scene.CreateObject("Tracer");
        o.SetPosition(position);
        auto& line = o.AddComponent<engine::LineRenderer>();
        // Both ends start at the same point, so the line has no length until its ends are set
        // apart.
        line.start = position;
        line.end = position;
        o.AddComponent<Tracer>();
        return o;
    };
}

engine::Template MarkerTemplate() {
    return [](engine::Scene& scene, engine::Vec3 position) -> engine::GameObject& {
        engine::GameObject& o = scene.CreateObject("Marker");
        o.SetPosition(position);
        auto& sprite = o.AddComponent<engine::SpriteRenderer>("smoke", Marker::kOrder);
        sprite.color = {0.85f, 0.82f, 0.75f, 0.8f};
        // The player is put on the object before Audio, the same order the battle's sound object
        // and the wind use.
        o.AddComponent<engine::AudioPlayer>();
        o.AddComponent<Audio>();
        o.AddComponent<Marker>();
        return o;
    };
}

engine::Template InCombatTemplate() {
    return [](engine::Scene& scene, engine::Vec3 position) -> engine::GameObject& {
        engine::GameObject& o = scene.CreateObject("InCombat");
        o.SetPosition(position);
        // The text is a child object, so it moves with the message, and SoldierMessage reaches it
        // through the handle set below.
        engine::GameObject& text = scene.CreateObject("Text", &o);
        text.AddComponent<engine::TextRenderer>("In combat!");
        auto& message = o.AddComponent<SoldierMessage>();
        message.Text = text.GetHandle();
        message.duration = kInCombatDuration;
        return o;
    };
}

engine::Template CraterTemplate() {
    return [](engine::Scene& scene, engine::Vec3 position) -> engine::GameObject& {
        engine::GameObject& o = scene.CreateObject("Crater");
        o.SetTag(std::string(tags::kCrater));
        o.SetPosition(position);
        // Order 1 places the crater above the parallax layers, which use -10.
        o.AddComponent<engine::SpriteRenderer>("crater", 1);
        o.AddComponent<Crater>();
        return o;
    };
}

engine::Template WindTemplate() {
    return [](engine::Scene& scene, engine::Vec3 position) -> engine::GameObject& {
        engine::GameObject& o = scene.CreateObject("Wind");
        // The tag lets other code find the wind without holding a pointer to it.
        o.SetTag(std::string(tags::kWind));
        o.SetPosition(position);
        o.AddComponent<engine::AudioPlayer>();
        o.AddComponent<Audio>();
        o.AddComponent<Wind>();
        return o;
    };
}

// The picture's name doubles as the object's name, so two layers with the same picture share a
// name. The width is handed in by the caller and not measured from the sprite, so it has to fit
// the picture.
engine::GameObject& CreateParallaxLayer(engine::Scene& scene, engine::GameObject* camera,
                                        const char* picture, float width, float parallaxEffect,
                                        engine::Vec3 position) {
    engine::GameObject& o = scene.CreateObject(picture);
    o.SetPosition(position);
    o.AddComponent<engine::SpriteRenderer>(picture, -10);
    auto& layer = o.AddComponent<Parallax>();
    // Without a camera the layer is still created, but its cam handle stays at its default and has
    // to be set by the caller.
    if (camera) layer.cam = camera->GetHandle();
    layer.parallaxEffect = parallaxEffect;
    layer.spriteWidth = width;
    return o;
}

}  // namespace game
