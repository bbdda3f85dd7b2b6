/*
 * Assembles the game objects behind the artillery strike, the strafing run and its aiming marks.
 * Each function creates an object in the scene, places it, adds its components and returns it. The
 * larger templates hand smaller ones on as callables: a strike's spawner gets the shell template,
 * a marker gets the aircraft template, and the aircraft's run gets those for shots, tracers and
 * zones. Those parts come into being only when the component holding the callable invokes it.
 */
#include "scenes/ability_templates.h"

#include "engine/audio_player.h"
#include "engine/box_volume.h"
#include "engine/sprite.h"
#include "game/abilities/ability_mortar_spawner.h"
#include "game/abilities/ability_plane_marker.h"
#include "game/abilities/plane_strafing_run.h"
#include "game/command/plane_touch_line.h"
#include "game/sound/audio.h"
#include "scenes/weapon_templates.h"

namespace game {
namespace {

// Any side other than British gives "German". The result completes a picture key such as
// "Plane/British".
const char* NationOf(FreePlaySide look) {
    return look == FreePlaySide::British ? "British" : "German";
}

void AddSound(engine::Scene& scene, engine::GameObject& parent) {
    engine::GameObject& sound = scene.CreateObject("Sound", &parent);
    sound.AddComponent<engine::AudioPlayer>();
    sound.AddComponent<Audio>();
}

}  // namespace

// An ordinary mortar shot under another name and picture, so changes to CreateMortarShot reach the
// artillery as well.
engine::GameObject& CreateArtilleryShell(engine::Scene& scene, engine::Vec3 position) {
    engine::GameObject& o = CreateMortarShot(scene, position);
    o.SetName("ArtilleryShell");
    if (auto* s = o.GetComponent<engine::SpriteRenderer>()) s->picture = "Shell/Artillery";
    return o;
}

engine::GameObject& CreateArtilleryStrike(engine::Scene& scene, engine::Vec3 target) {
    engine::GameObject& o = scene.CreateObject("AbilityMortarMarker");
    o.SetPosition(target);
    auto& spawner = o.AddComponent<AbilityMortarSpawner>();
    const AbilityTemplateValues& v = kAbilityTemplate;
    spawner.mortarCount = v.artilleryShells;
    // With the current values the drops range from 1 to 3, and the spread below runs from -1.5 to
    // 1.5, three units centred on the target.
    spawner.timeRangeTillExplosion = {v.artilleryFirstDrop, v.artilleryLastDrop};
    spawner.spreadX = {-v.artillerySpreadX, v.artillerySpreadX};
    spawner.mortarFallTimer = v.shellFallSeconds;
    // The function itself is stored here; no shell exists until the spawner calls it.
    spawner.shell = CreateArtilleryShell;
    return o;
}

engine::GameObject& CreatePlaneShot(engine::Scene& scene, engine::Vec3 position) {
    engine::GameObject& o = scene.CreateObject("PlaneShot");
    o.SetPosition(position);
    // The picture and the box are set separately: the box takes its 0.3 by 0.5 size from
    // kAbilityTemplate, whatever the puff looks like.
    o.AddComponent<engine::SpriteRenderer>("SmokePuff/1/0", 9);
    o.AddComponent<engine::BoxVolume>(
        engine::Vec2{kAbilityTemplate.shotSizeX, kAbilityTemplate.shotSizeY}, engine::Vec2{0, 0});
    o.AddComponent<PlaneShot>();
    AddSound(scene, o);
    return o;
}

engine::GameObject& CreateTracerPlane(engine::Scene& scene, engine::Vec3 position) {
    engine::GameObject& o = scene.CreateObject("TracerPlane");
    o.SetPosition(position);
    auto& line = o.AddComponent<engine::LineRenderer>();
    line.color = {1, 0.85f, 0.45f, 0.9f};
    line.width = 0.04f;
    o.AddComponent<TracerPlane>();
    return o;
}

engine::GameObject& CreateStrafingZone(engine::Scene& scene, engine::Vec3 position) {
    engine::GameObject& o = scene.CreateObject("StravingRunZone");
    o.SetPosition(position);
    o.AddComponent<StrafingZone>();
    return o;
}

// A bare position: unlike the zone above, it carries no component and so has no behaviour of its
// own.
engine::GameObject& CreateStrafingZoneHelper(engine::Scene& scene, engine::Vec3 position) {
    engine::GameObject& o = scene.CreateObject("StravingRunZoneHelper");
    o.SetPosition(position);
    return o;
}

engine::Template AircraftTemplate(FreePlaySide look) {
    // look is captured by value because the returned template is kept and called after this
    // function has ended.
    return [look](engine::Scene& scene, engine::Vec3 position) -> engine::GameObject& {
        // The object flies along the line on the ground as the aircraft's shadow; the aircraft
        // itself is drawn above it.
        engine::GameObject& o = scene.CreateObject("PlaneShadow");
        o.SetPosition(position);
        o.AddComponent<engine::SpriteRenderer>("Plane/Shadow", 9);
        auto& run = o.AddComponent<PlaneStrafingRun>();
        run.airplaneShot = CreatePlaneShot;
        run.tracer = CreateTracerPlane;
        run.stravingRunZone = CreateStrafingZone;
        run.stravingRunZoneHelper = CreateStrafingZoneHelper;
        engine::GameObject& aircraft = scene.CreateObject("Aircraft", &o);
        // Relative to the shadow, so moving the shadow carries the aircraft along, 3 units above
        // it. The rotor hangs on the aircraft in the same way, 1.1 units along x.
        aircraft.SetLocalPosition({0, kAbilityTemplate.aircraftHeight, -30});
        aircraft.AddComponent<engine::SpriteRenderer>(std::string("Plane/") + NationOf(look), 12);
        engine::GameObject& rotor = scene.CreateObject("Rotor", &aircraft);
        rotor.SetLocalPosition({1.1f, 0, 0});
        rotor.AddComponent<RotateRotor>();
        engine::GameObject& sound = scene.CreateObject("Sound", &o);
        auto& player = sound.AddComponent<engine::AudioPlayer>();
        // Clip and loop must be set before Play: the sound system loops a sound only if the
        // requested clip is the player's own and loop is already true.
        player.clip = "plane";
        player.loop = true;
        player.Play();
        return o;
    };
}

engine::GameObject& CreateStrafingRunMarker(engine::Scene& scene, engine::Vec3 position) {
    engine::GameObject& o = scene.CreateObject("AbilityPlaneMarker");
    o.SetTag(std::string(kAbilityPlaneMarkerTag));
    o.SetPosition(position);
    // German is just the default here; LaunchStrafingRun replaces the template with the side it
    // was given.
    o.AddComponent<AbilityPlaneMarker>().planeShadow = AircraftTemplate(FreePlaySide::Germans);
    return o;
}

engine::GameObject& LaunchStrafingRun(engine::Scene& scene, engine::Vec3 from, engine::Vec3 to,
                                      FreePlaySide look) {
    // The marker's own position is left at the origin, since the run's line comes from the two
    // points added below.
    engine::GameObject& o = CreateStrafingRunMarker(scene, {0, 0, 0});
    auto* marker = o.GetComponent<AbilityPlaneMarker>();
    // Replaced before the points are added, so the marker already has the right aircraft when its
    // line is complete.
    marker->planeShadow = AircraftTemplate(look);
    marker->AddPosition(from.x, from.y, from.z);
    marker->AddPosition(to.x, to.y, to.z);
    return o;
}

engine::GameObject& CreateAimMark(engine::Scene& scene, engine::Vec3 position) {
    engine::GameObject& o = scene.CreateObject("AimMark");
    o.SetPosition(position);
    o.AddComponent<engine::SpriteRenderer>("Aim/Mark", 30);
    return o;
}

engine::GameObject& CreateAimArrow(engine::Scene& scene, engine::Vec3 position) {
    engine::GameObject& o = scene.CreateObject("Arrow");
    o.SetPosition(position);
    o.AddComponent<engine::SpriteRenderer>("Aim/Arrow", 30);
    // The arrow carries its own remover component, which the aim mark above lacks.
    o.AddComponent<PlaneArrowRemover>();
    return o;
}

}  // namespace game
