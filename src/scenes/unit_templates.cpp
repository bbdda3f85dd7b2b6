/*
 * Assembles a soldier as a small tree of objects: the root holds the sprite, animator, body box
 * and Soldier, and children hold the range box, shadow, sound and stars, with extra pieces for
 * officers and mortars. While the tree grows, handles to its pieces gather in one SoldierParts,
 * which goes to the soldier in a single Build call at the end. Owner and look are separate
 * choices: the owner decides name, tag and first direction, while the look only goes to SetLook.
 * The computer's look is worked out from the player's stored side.
 */
#include "scenes/unit_templates.h"

#include "engine/animator.h"
#include "engine/audio_player.h"
#include "engine/box_volume.h"
#include "engine/key_value_store.h"
#include "engine/sprite.h"
#include "game/battle/encounter.h"
#include "game/battle/mortar_fire.h"
#include "game/battle/volume_layers.h"
#include "game/effects/boost_star.h"
#include "game/effects/marker.h"
#include "game/menus/player_pref_names.h"
#include "game/sound/audio.h"
#include "scenes/effect_templates.h"
#include "scenes/soldier_animation.h"
#include "scenes/weapon_templates.h"

namespace game {

// Only a stored 1 gives the British look; any other number falls back to the Germans.
FreePlaySide PlayerLook() {
    return engine::KeyValueStore::Current().Get(PlayerPrefNames::Side) == 1 ? FreePlaySide::British
                                                                            : FreePlaySide::Germans;
}

// Derived from the player's look on each call, so the two sides can't end up drawn as the same
// nation.
FreePlaySide ComputerLook() {
    return PlayerLook() == FreePlaySide::British ? FreePlaySide::Germans : FreePlaySide::British;
}

// "German" and "British" in the name and tag stand for the player's and the computer's side, not
// for the nation drawn: a player's rifleman with the British look still carries the German soldier
// tag.
Soldier& CreateSoldier(engine::Scene& scene, SoldierClassEnum c, UnitOwner owner, FreePlaySide look,
                       engine::Vec3 position) {
    const bool player = owner == UnitOwner::Player;
    const std::string className(SoldierClassName(c));
    engine::GameObject& o = scene.CreateObject((player ? "German " : "British ") + className);
    o.SetTag(std::string(player ? tags::kGermanSoldier : tags::kBritishSoldier));
    o.SetPosition(position);

    auto& sprite = o.AddComponent<engine::SpriteRenderer>("soldier", 10);
    (void)sprite;
    // This first controller follows the owner, not the look; the controllers of both nations go
    // into parts as well.
    o.AddComponent<engine::Animator>(
        SoldierController(c, player ? FreePlaySide::Germans : FreePlaySide::British));
    // The side is read from the tag, so the tag must be set before this; the range box and the
    // boost area below depend on it too.
    MakeBody(o.AddComponent<engine::BoxVolume>(kSoldierTemplate.bodySize, engine::Vec2{0, 0}),
             o.Tag());
    Soldier& soldier = o.AddComponent<Soldier>();
    SoldierParts parts;
    parts.soldierClass = c;
    parts.germanController = SoldierController(c, FreePlaySide::Germans);
    parts.britishController = SoldierController(c, FreePlaySide::British);
    // The player's templates face right, the computer's left; the direction rule decides later.
    parts.movementDirection = player ? SoldierMovementDirectionEnum::MoveToRight
                                     : SoldierMovementDirectionEnum::MoveToLeft;
    if (player) {
        soldier.GiveToPlayer();
    } else {
        soldier.GiveToComputer();
    }
    soldier.SetLook(look);
    parts.InCombat = InCombatTemplate();

    engine::GameObject& range = scene.CreateObject(std::string(names::kRange), &o);
    range.SetTag(std::string(tags::kRange));
    // The box is shifted by half its width so that it starts at the soldier: 4 wide and centred at
    // 2, it covers 0 to 4 on one side instead of 2 on both.
    auto& rangeBox =
        range.AddComponent<engine::BoxVolume>(engine::Vec2{kSoldierTemplate.initialRange, 20},
                                              engine::Vec2{kSoldierTemplate.initialRange / 2, 0});
    MakeEnemyReach(rangeBox, o.Tag());
    parts.rangeBox = rangeBox.HandleAs<engine::BoxVolume>();
    auto& encounter = range.AddComponent<Encounter>();
    encounter.Tracer = TracerTemplate();
    encounter.Marker = MarkerTemplate();

    engine::GameObject& shadow = scene.CreateObject("Shadow", &o);
    shadow.SetLocalPosition({0, -0.62f, 0});
    auto& shadowSprite = shadow.AddComponent<engine::SpriteRenderer>("shadow", 9);
    shadowSprite.color = {0, 0, 0, 0.35f};
    shadow.AddComponent<Shadow>();
    parts.shadow = shadow.GetHandle();

    engine::GameObject& sound = scene.CreateObject("Sound", &o);
    sound.AddComponent<engine::AudioPlayer>();
    sound.AddComponent<Audio>();

    // Officers alone carry the boost area and the star that marks them; for other classes these
    // two parts stay unset.
    if (c == SoldierClassEnum::Officer) {
        engine::GameObject& area = scene.CreateObject("BoostArea", &o);
        area.SetTag(std::string(tags::kOfficerBoostArea));
        auto& areaBox = area.AddComponent<engine::BoxVolume>(kSoldierTemplate.boostAreaSize,
                                                             engine::Vec2{0, 0});
        MakeFriendSensor(areaBox, o.Tag());
        parts.officerBoostArea = areaBox.HandleAs<engine::BoxVolume>();
        engine::GameObject& star = scene.CreateObject("OfficerStar", &o);
        star.SetLocalPosition({0, 0.95f, 0});
        star.AddComponent<engine::SpriteRenderer>("officer_star", 11);
        parts.officerStar = star.GetHandle();
    }
    engine::GameObject& boost = scene.CreateObject("BoostStar", &o);
    boost.SetLocalPosition({0, 0.85f, 0});
    boost.AddComponent<engine::SpriteRenderer>("boost_star", 11);
    boost.SetActive(false);
    parts.boostStar = boost.GetHandle();
    // An officer has the hidden boost star object like everyone else, but no component to drive
    // it.
    if (c != SoldierClassEnum::Officer) {
        auto& boostStar = o.AddComponent<BoostStar>();
        boostStar.soldier = soldier.HandleAs<Soldier>();
        boostStar.spriteRenderer =
            boost.GetComponent<engine::SpriteRenderer>()->HandleAs<engine::SpriteRenderer>();
    }

    if (c == SoldierClassEnum::Mortar) {
        engine::GameObject& mortarRange = scene.CreateObject("MortarRange", &o);
        mortarRange.SetTag(std::string(tags::kMortar));
        // Shifted like the range box: 20 wide and centred at 10, it reaches from 0 to 20.
        auto& mortarBox =
            mortarRange.AddComponent<engine::BoxVolume>(engine::Vec2{20, 20}, engine::Vec2{10, 0});
        parts.mortarRangeBox = mortarBox.HandleAs<engine::BoxVolume>();
        auto& mortarFire = mortarRange.AddComponent<MortarFire>();
        // These are the creating functions themselves, not objects, so nothing of a shell or
        // warning exists in the scene until one is called.
        mortarFire.mortarShot = CreateMortarShot;
        mortarFire.mortarWarning = CreateMortarWarning;
        parts.mortarFire = mortarFire.HandleAs<MortarFire>();
        engine::GameObject& flash = scene.CreateObject("MortarFlash", &o);
        flash.SetLocalPosition({0.3f, 0.3f, 0});
        flash.AddComponent<engine::SpriteRenderer>("fire", 11);
        flash.SetActive(false);
        // Added while hidden: the flash plays each time the soldier shows it.
        flash.AddComponent<Fire>();
        parts.fire = flash.GetHandle();
    }
    if (c == SoldierClassEnum::Grenadier) parts.grenade = CreateGrenade;
    // Must stay last: every handle above has to be in parts before the soldier is given them.
    soldier.Build(parts);
    return soldier;
}

}  // namespace game
