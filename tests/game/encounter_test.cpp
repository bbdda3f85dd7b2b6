/*
 * Checks how soldiers shoot: which random draws kill, how a fight starts and ends, how bursts are
 * timed, and what happens when shooter or target is gone halfway through. The fixture collects
 * battle events as JSON, and the tests read shots, misses and deaths back from that list, usually
 * by shooter id and often from an index marked beforehand. Some tests pin the random draw and call
 * ResolveShot directly; others place soldiers and step frames until the awaited moment comes.
 * Tests that loop over cases on the field destroy the soldiers of one case before spawning the
 * next.
 */
#include "game/battle/encounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/animator.h"
#include "engine/box_volume.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "game/battle/battle_record.h"
#include "game/battle/object_kind.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/battle/volume_layers.h"
#include "scenes/battle_field.h"
#include "scenes/trench_template.h"
#include "tests/game/battle_fixture.h"
#include "tests/game/soldier_test_access.h"

namespace game {
namespace {

using testing::BattleFixture;

// Trench postures and the boost of the target share one enum because each lowers the accuracy by a
// factor: 0.9 in a trench (30 becomes 27) and 0.85 for a boosted target (30 becomes 25.5).
enum class Cover { Open, CrouchedInTrench, StandingInTrench, Boosted };

// The Encounter sits on the child object named Range, not on the soldier itself. Neither lookup is
// checked, so the soldier must have that child, and the reference must not be used once the child
// is destroyed.
Encounter& EncounterOf(Soldier& s) {
    return *s.Owner().FindChild("Range")->GetComponent<Encounter>();
}

// Puts the target into its cover so that it lasts through frames.
void TakeCover(Soldier& target, Cover cover) {
    // Trench cover is a flag on the animator and the boost is a count of officers, so each is set
    // at its source. Open changes nothing. Nothing is cleared either: a second call with another
    // cover would add to the first.
    if (cover == Cover::CrouchedInTrench) target.Anim()->SetBool("AttackTrench2", true);
    if (cover == Cover::StandingInTrench) target.Anim()->SetBool("AttackTrench", true);
    if (cover == Cover::Boosted) SoldierTestAccess::officersInRange(target) = 1;
}

// Collects the battle events of a test in the order they are fired, and spawns the usual shooters
// and targets.
class EncounterTest : public BattleFixture {
  protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // The lambda holds a pointer to this test, so the subscription must not outlive it;
        // TearDown ends it by the id kept here.
        listener = BattleRecord::onEvent.Subscribe(
            [this](const nlohmann::json& e) { events.push_back(e); });
    }
    void TearDown() override {
        // Unsubscribing comes before the base fixture is torn down, so that events fired during
        // the teardown no longer reach this test.
        BattleRecord::onEvent.Unsubscribe(listener);
        BattleFixture::TearDown();
    }
    // One step of the runtime, 1/60 s of game time. The loops below count in these: 60 * 10 frames
    // are ten seconds.
    void Frame() { runtime.Step(); }
    // Events of one type fired by one shooter, from index `from` on.
    std::vector<nlohmann::json> EventsOf(const Soldier& s, const char* type, std::size_t from = 0) {
        // The matches are copied out, so the result stays as it was while later frames add events.
        // An index into it counts this shooter's events, not positions in the whole list.
        std::vector<nlohmann::json> out;
        for (std::size_t i = from; i < events.size(); ++i) {
            // The type is compared first, so the shooter's id is looked up only in events of the
            // wanted type.
            if (events[i]["type"] == type && events[i]["shooterId"] == s.Owner().Id())
                out.push_back(events[i]);
        }
        return out;
    }
    // A computer rifleman far from everyone, standing still, started.
    Soldier& StillTarget(float x = 12) {
        // With the default x of 12 and the shooters of the direct tests at -12, the two stand 24
        // units apart. The frame run below lets the soldier start before a test touches it.
        Soldier& t = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, x);
        t.SetCanMove(false);
        Frame();
        return t;
    }

    // A gunner of a class with an enemy rifleman in its range; neither walks nor falls.
    struct Pair {
        Soldier& gunner;
        Soldier& target;
    };
    // Three units lie between the two. No frame is run here, so the gunner has not yet found his
    // enemy when the pair is returned, and the caller steps until the fight begins.
    Pair GunnerFacingTarget(SoldierClassEnum c) {
        Soldier& gunner = Spawn(c, UnitOwner::Player, -3);
        Soldier& target = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, 0);
        // With an invincible target no shot kills, so the fight goes on until a test ends it. A
        // test that wants the target dead has to take the invincibility away first.
        for (Soldier* s : {&gunner, &target}) {
            s->SetCanMove(false);
            s->SetInvincible(true);
        }
        return {gunner, target};
    }

    // Grows through the whole test unless the test clears it, so a count taken for one case needs
    // a shooter id or a start index.
    std::vector<nlohmann::json> events;
    int listener = 0;
};

// One row serves both the plain arithmetic test and the test with real soldiers, so class, weapon,
// boost and cover have to describe the same situation as the two expected numbers.
struct ThresholdCase {
    const char* name;
    SoldierClassEnum shooterClass;
    ShotWeapon weapon;
    bool shooterBoosted;
    Cover cover;
    float accuracy;
    // A draw kills when it is not above the accuracy, and 0 counts too. An accuracy of 30 is thus
    // killed by 0 to 30, which is 31 draws, and 29.325 by 0 to 29, which is 30.
    int killingDraws;  // draws 0..killingDraws-1 kill
};

// The rows multiply out from a base of 30, 75 or 15. A boosted rifleman against a boosted target
// has 30 * 1.15 * 0.85 = 29.325. The boosted marksman has 75 * 1.15 * 0.9 = 77.625 against a
// trench, yet stays at 75 in the open.
const ThresholdCase kThresholds[] = {
    {"rifleman vs open", SoldierClassEnum::Riflemen, ShotWeapon::Rifle, false, Cover::Open, 30, 31},
    {"rifleman vs crouched in trench", SoldierClassEnum::Riflemen, ShotWeapon::Rifle, false,
     Cover::CrouchedInTrench, 27, 28},
    {"boosted rifleman vs boosted target", SoldierClassEnum::Riflemen, ShotWeapon::Rifle, true,
     Cover::Boosted, 29.325f, 30},
    {"boosted marksman vs open", SoldierClassEnum::Marksman, ShotWeapon::Marksman, true,
     Cover::Open, 75, 76},
    {"boosted marksman vs trench", SoldierClassEnum::Marksman, ShotWeapon::Marksman, true,
     Cover::StandingInTrench, 77.625f, 78},
    {"machine gunner vs open", SoldierClassEnum::Machinegunner, ShotWeapon::Burst, false,
     Cover::Open, 15, 16},
    {"grenadier vs boosted target", SoldierClassEnum::Grenadier, ShotWeapon::Grenadier, false,
     Cover::Boosted, 25.5f, 26},
};

// Tests the accuracy and the kill rule as pure functions, with no scene, no soldiers and no random
// numbers.
TEST(EncounterAccuracy, KillThresholdsPerCase) {
    for (const ThresholdCase& c : kThresholds) {
        ShotTarget target;
        target.inTrenchPosition =
            c.cover == Cover::CrouchedInTrench || c.cover == Cover::StandingInTrench;
        target.boosted = c.cover == Cover::Boosted;
        // The base accuracy goes with the weapon: 75 for the marksman, 15 for a burst, and 30 for
        // the rifle and the grenadier.
        const int base = c.weapon == ShotWeapon::Marksman ? 75
                         : c.weapon == ShotWeapon::Burst  ? 15
                                                          : 30;
        const float a = Encounter::ShotAccuracy(base, c.shooterBoosted, target,
                                                c.weapon == ShotWeapon::Marksman);
        EXPECT_NEAR(a, c.accuracy, 1e-4) << c.name;
        int kills = 0;
        // Tries each of the 101 possible draws, 0 to 100, so the count shows the threshold exactly
        // and a rule off by one changes it.
        for (int draw = 0; draw <= 100; ++draw) kills += Encounter::ShotKills(a, draw) ? 1 : 0;
        EXPECT_EQ(kills, c.killingDraws) << c.name;
    }
    // The tank is marked as boosted on purpose. Only the shooter's boost may count, 30 * 1.15 =
    // 34.5; if the target's boost were applied as well, the result would be 29.325.
    ShotTarget tank;
    tank.isTank = true;
    tank.boosted = true;
    EXPECT_NEAR(Encounter::ShotAccuracy(30, true, tank), 34.5f, 1e-4) << "no cover for a tank";
}

// Seeds the generator so that the next whole-number draw from 0 to 100 comes out as wanted.
void PinNextShotDraw(int wanted) {
    // Tries seeds one after another until the first draw is the wanted one. A value outside 0 to
    // 100 would never be found and the loop would not end.
    for (uint64_t seed = 1;; ++seed) {
        engine::Random::Seed(seed);
        if (engine::Random::Range(0, 101) == wanted) {
            // The trial has used up the draw, so the same seed is set again to put it back in
            // front. Any other draw taken before the shot would shift the sequence and spoil the
            // pin.
            engine::Random::Seed(seed);
            return;
        }
    }
}

// Fires one real shot on each side of the threshold, the last draw that kills and the first that
// does not, and checks both the soldier's fate and the reported events.
TEST_F(EncounterTest, ResolvedShotKillsExactlyUpToTheThreshold) {
    for (const ThresholdCase& c : kThresholds) {
        for (const bool atThreshold : {true, false}) {
            Soldier& shooter = Spawn(c.shooterClass, UnitOwner::Player, -12);
            shooter.SetCanMove(false);
            Soldier& target = StillTarget();
            TakeCover(target, c.cover);
            // Boosted as a soldier is: an officer of his side counted near him.
            SoldierTestAccess::officersInRange(shooter) = c.shooterBoosted ? 1 : 0;
            Frame();
            // These two checks make sure the boosts took hold. Otherwise a failed set-up would
            // show up further down as a wrong threshold.
            ASSERT_EQ(shooter.IsBoosted(), c.shooterBoosted);
            ASSERT_EQ(target.IsBoosted(), c.cover == Cover::Boosted);
            // For an accuracy of 25.5 there are 26 killing draws, so 25 must kill and 26 must
            // miss. The pin stands directly before the shot so that no frame in between can use up
            // the draw.
            PinNextShotDraw(atThreshold ? c.killingDraws - 1 : c.killingDraws);
            ASSERT_TRUE(EncounterOf(shooter).ResolveShot(*target.OwnBox(), c.weapon)) << c.name;
            EXPECT_EQ(target.HasDied(), atThreshold) << c.name;
            ASSERT_FALSE(events.empty());
            // The list also holds the events of earlier rounds. This shooter was spawned for this
            // round, so the last shot under his id is the one just fired.
            const nlohmann::json shot = EventsOf(shooter, "shot").back();
            EXPECT_EQ(shot["hit"], atThreshold) << c.name;
            EXPECT_NEAR(shot["accuracy"].get<double>(), c.accuracy, 1e-3) << c.name;
            // A miss is reported as an event of its own besides the shot, while a kill reports
            // only the shot.
            EXPECT_EQ(EventsOf(shooter, "miss").size(), atThreshold ? 0u : 1u) << c.name;
            // Both leave the field before the next round, and the frame after it lets the removal
            // take effect.
            Scene().Destroy(shooter.Owner());
            Scene().Destroy(target.Owner());
            Frame();
        }
    }
}

// Going over the top is no cover: a shot that would kill a soldier in the open kills one climbing
// out of its trench.
TEST_F(EncounterTest, SoldierClimbingOutOfATrenchIsATargetLikeAnyOther) {
    CreateTrenches(Scene(), {0});
    Soldier& climber = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -1);
    // Waits up to three seconds for the soldier to get into the trench and be ready to leave it.
    // The loop also ends when time runs out, so the condition is asserted again afterwards.
    for (int frame = 0; frame < 180 && !(climber.IsInTrench() && climber.CanLeaveTrench()); ++frame)
        Frame();
    ASSERT_TRUE(climber.IsInTrench() && climber.CanLeaveTrench());
    climber.LeaveTrench();
    for (int frame = 0; frame < 60 && climber.Anim()->CurrentStateName() != "ClimbOut"; ++frame)
        Frame();
    ASSERT_EQ(climber.Anim()->CurrentStateName(), "ClimbOut");
    Soldier& shooter = StillTarget();
    // Spawning the shooter has run a frame, so the climb is checked once more: a climber already
    // out of the trench would make the test pass without proving anything.
    ASSERT_EQ(climber.Anim()->CurrentStateName(), "ClimbOut");
    // Draw 0 is within the threshold of any accuracy that is not negative, so only a rule that
    // spares climbers could let this one live.
    PinNextShotDraw(0);
    ASSERT_TRUE(EncounterOf(shooter).ResolveShot(*climber.OwnBox(), ShotWeapon::Marksman));
    EXPECT_TRUE(climber.HasDied());
    EXPECT_EQ(EventsOf(shooter, "shot").back()["hit"], true);
}

// Plays a whole fight of three against three with nothing pinned. It therefore checks rules that
// hold whoever wins: the posture at first contact, one death for each hit, and survivors who walk
// on.
TEST_F(EncounterTest, SquadsMeetFightUntilOneSideIsGoneAndSurvivorsWalkOn) {
    struct Unit {
        engine::Handle<Soldier> h;  // empty once the dead soldier has been removed
        bool ai;
        // Width of the range box before the fight, kept because the box is wider while the soldier
        // attacks.
        float walkingRange;
        bool checked;
    };
    std::vector<Unit> units;
    const SoldierClassEnum player[] = {SoldierClassEnum::Riflemen, SoldierClassEnum::Machinegunner,
                                       SoldierClassEnum::Riflemen};
    const SoldierClassEnum computer[] = {SoldierClassEnum::Riflemen, SoldierClassEnum::Marksman,
                                         SoldierClassEnum::Assault};
    for (int i = 0; i < 3; ++i) {
        Soldier& p = Spawn(player[i], UnitOwner::Player, -8.0f - i);
        Soldier& c = Spawn(computer[i], UnitOwner::Computer, 8.0f + i);
        units.push_back({p.HandleAs<Soldier>(), false, 0, false});
        units.push_back({c.HandleAs<Soldier>(), true, 0, false});
    }
    // The soldiers get one frame to start before their walking range is read. They are 16 units
    // apart at the nearest, so the width is taken before the squads meet.
    Frame();
    for (Unit& u : units) u.walkingRange = u.h->RangeBox()->Size().x;

    // The handle is tested first, because a soldier killed some time ago may already be removed
    // and must not be asked whether he has died.
    auto alive = [](const Unit& u) { return u.h && !u.h->HasDied(); };
    auto sideGone = [&](bool ai) {
        for (const Unit& u : units)
            if (u.ai == ai && alive(u)) return false;
        return true;
    };
    int fighters = 0;
    // Ends as soon as one side is gone, or after 5400 frames, which are 90 seconds.
    for (int frame = 0; frame < 60 * 90 && !sideGone(true) && !sideGone(false); ++frame) {
        Frame();
        for (Unit& u : units) {
            // A soldier is examined once, in the first frame in which he is seen attacking. Those
            // who die before they ever attack are skipped and do not count as fighters.
            if (u.checked || !alive(u) || !u.h->IsAttacking()) continue;
            Soldier& s = *u.h;
            // The moment a soldier finds its first enemy: stopped and down in a posture.
            u.checked = true;
            ++fighters;
            engine::Animator& a = *s.Anim();
            const bool stand = a.GetBool("AttackStand"), crouch = a.GetBool("AttackCrouch"),
                       lay = a.GetBool("AttackLay");
            const char* name = SoldierClassName(s.SoldierClassProp()).data();
            EXPECT_FALSE(a.GetBool("IsWalking")) << name;
            EXPECT_FALSE(s.IsMoving()) << name;
            // The three flags add up as 0 or 1 each, so a sum of 1 means exactly one posture. A
            // machine gunner must be lying, and a marksman may crouch or lie but not stand.
            EXPECT_EQ(stand + crouch + lay, 1) << name;
            if (s.SoldierClassProp() == SoldierClassEnum::Machinegunner) {
                EXPECT_TRUE(lay);
            }
            if (s.SoldierClassProp() == SoldierClassEnum::Marksman) {
                EXPECT_FALSE(stand);
            }
            // A fighting soldier reaches one unit further than a walking one.
            EXPECT_NEAR(s.RangeBox()->Size().x, u.walkingRange + 1, 1e-4) << name;
            // Lying down moves the soldier's own box by the lying offset, while standing and
            // crouching leave it at 0.
            EXPECT_FLOAT_EQ(s.OwnBox()->Offset().y, lay ? Encounter::kLyingBoxOffsetY : 0.0f)
                << name;
        }
    }
    EXPECT_GE(fighters, 2);
    ASSERT_TRUE(sideGone(true) || sideGone(false)) << "the fight ended within 90 s";
    // The loop stops at the first frame with a side gone, so this fails if the last soldiers of
    // both sides fall in the same frame.
    EXPECT_FALSE(sideGone(true) && sideGone(false));
    EXPECT_FALSE(GameVariables::isGameOver);

    // Every death came from exactly one killing shot.
    int hits = 0, deaths = 0;
    for (const auto& e : events) {
        // The hit field is read only after the type has matched, because reading a missing key
        // from a constant JSON object is not allowed.
        if (e["type"] == "shot" && e["hit"] == true) ++hits;
        if (e["type"] == "death") ++deaths;
    }
    EXPECT_EQ(hits, deaths);
    // One whole side of three has fallen, so there are at least three deaths.
    EXPECT_GE(deaths, 3);

    // Positions are noted now and compared after five seconds of walking.
    std::vector<std::pair<Soldier*, float>> survivors;
    for (const Unit& u : units)
        if (alive(u)) survivors.push_back({u.h.Get(), u.h->Owner().Position().x});
    ASSERT_FALSE(survivors.empty());
    Run(5);
    for (auto [s, x] : survivors) {
        const float moved = s->Owner().Position().x - x;
        // Walking direction decides the sign: a soldier who moves left from 4 to 2 has moved -2,
        // which counts as 2 units forward.
        EXPECT_GT(s->MovesLeft() ? -moved : moved, 1.5f) << SoldierClassName(s->SoldierClassProp());
        EXPECT_FALSE(s->IsAttacking());
        EXPECT_FALSE(EncounterOf(*s).HasEnemies());
    }
}

TEST_F(EncounterTest, AFightLastsWhileAnyEnemyIsInReachAndEveryOneOfThemIsShotAt) {
    Soldier& shooter = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -3);
    shooter.SetCanMove(false);
    shooter.SetInvincible(true);
    std::vector<Soldier*> targets;
    // The three stand within one unit of each other and well inside the shooter's reach, so
    // distance gives him no reason to leave one out.
    for (const float x : {-0.5f, 0.0f, 0.5f}) {
        Soldier& t = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, x);
        t.SetCanMove(false);
        t.SetInvincible(true);  // every shot misses, so the three stay
        targets.push_back(&t);
    }
    Encounter& enc = EncounterOf(shooter);
    std::vector<nlohmann::json> shots;
    // Gathers 40 shots, with a limit of 200 seconds in case the shooter stops firing.
    for (int frame = 0; frame < 60 * 200 && shots.size() < 40; ++frame) {
        Frame();
        shots = EventsOf(shooter, "shot");
    }
    ASSERT_GE(shots.size(), 40u);
    EXPECT_EQ(enc.EnemyCount(), 3);
    for (Soldier* t : targets) {
        const auto aimedAt = std::count_if(shots.begin(), shots.end(), [&](const auto& e) {
            return e["targetId"] == t->Owner().Id();
        });
        // An even spread would give each target about 13 of 40 shots. Five leaves room for chance
        // but still fails a shooter who holds on to one target.
        EXPECT_GE(aimedAt, 5) << "each enemy in reach is a target, not only the first to come";
    }
    auto fightEnds = [&] {
        // The end of a fight names its soldier under id and not shooterId, so EventsOf cannot find
        // it.
        return std::count_if(events.begin(), events.end(), [&](const auto& e) {
            return e["type"] == "fightEnd" && e["id"] == shooter.Owner().Id();
        });
    };
    // The two outer ones die first and the middle one is left, so the fight has to outlast both
    // the first and the last of the list.
    for (Soldier* t : {targets[0], targets[2]}) {
        t->SetInvincible(false);
        ASSERT_TRUE(Soldier::Kill(*t));
    }
    Run(3);
    EXPECT_EQ(enc.EnemyCount(), 1);
    EXPECT_TRUE(shooter.IsAttacking()) << "one enemy is still in reach";
    EXPECT_EQ(fightEnds(), 0);
    targets[1]->SetInvincible(false);
    ASSERT_TRUE(Soldier::Kill(*targets[1]));
    // The dead enemy drops out of the count within one frame, while the end of the fight is given
    // three more seconds to be reported.
    Frame();
    EXPECT_EQ(enc.EnemyCount(), 0);
    Run(3);
    EXPECT_EQ(fightEnds(), 1) << "the last one gone, the soldier leaves the fight";
}

// Kills the target after the second shot of a burst. The rest of the burst must still run out: the
// machine gunner goes on hitting the place with misses, the assault soldier fires nothing more.
TEST_F(EncounterTest, TargetDyingMidBurstMachineGunnerSweepsItsSpotAssaultStops) {
    struct Case {
        SoldierClassEnum c;
        bool keepsFiring;
    };
    for (const Case k :
         {Case{SoldierClassEnum::Machinegunner, true}, Case{SoldierClassEnum::Assault, false}}) {
        const char* name = SoldierClassName(k.c).data();
        auto [gunner, target] = GunnerFacingTarget(k.c);
        Encounter& enc = EncounterOf(gunner);
        // Wait for the second shot of a burst.
        for (int frame = 0; frame < 60 * 10; ++frame) {
            Frame();
            // Both conditions are needed, since two shots alone could also mean a burst that has
            // already ended.
            if (enc.isInShootingLoop && EventsOf(gunner, "shot").size() >= 2) break;
        }
        ASSERT_TRUE(enc.isInShootingLoop) << name;
        const std::size_t shotsBefore = EventsOf(gunner, "shot").size();
        // Exactly two shots must have gone, because the limits for the remaining shots below are
        // worked out from that number.
        ASSERT_EQ(shotsBefore, 2u) << name;

        target.SetInvincible(false);
        Soldier::Kill(target);
        const engine::Vec3 spot = target.Owner().Position();
        // The mark and the log capture are both set after the kill, so they cover the same stretch
        // and can be compared shot for shot.
        const std::size_t mark = events.size();
        engine::LogCapture log;
        int frames = 0;
        // Two seconds are enough for the longest rest of a burst: 12 shots at 0.1 s take 1.2 s, or
        // 72 frames.
        while (enc.isInShootingLoop && frames < 120) {
            Frame();
            ++frames;
        }
        EXPECT_FALSE(enc.isInShootingLoop) << name;
        EXPECT_GT(frames, 1) << name << ": the burst runs out its count";
        EXPECT_TRUE(EventsOf(gunner, "shot", mark).empty()) << name;
        const auto misses = EventsOf(gunner, "miss", mark);
        const int warnings = log.Count("Trying to shoot at dead soldier!");
        // Bursts are 6 to 14 shots (machine gunner), 4 to 8 (assault); two went before the kill.
        EXPECT_GE(warnings, k.c == SoldierClassEnum::Assault ? 2 : 4) << name;
        EXPECT_LE(warnings, k.c == SoldierClassEnum::Assault ? 6 : 12) << name;
        if (k.keepsFiring) {
            EXPECT_EQ(static_cast<int>(misses.size()), warnings) << "a puff for every shot";
            for (const auto& m : misses) {
                // The puffs scatter by at most half a unit around the spot where the target fell;
                // the small extra allows for rounding.
                EXPECT_NEAR(m["x"].get<double>(), spot.x, 0.5001);
                EXPECT_NEAR(m["y"].get<double>(), spot.y, 0.5001);
            }
        } else {
            EXPECT_TRUE(misses.empty()) << name;
        }
        Scene().Destroy(gunner.Owner());
        Scene().Destroy(target.Owner());
        Run(0.5);
    }
}

TEST_F(EncounterTest, ATargetRemovedBetweenTwoStepsIsLetGoWithoutAShotAtIt) {
    // Removed outright (as a level's end or a networked despawn does), not killed: whatever
    // the shooter was doing with it, the next frames carry on without it.
    for (const SoldierClassEnum c :
         {SoldierClassEnum::Riflemen, SoldierClassEnum::Machinegunner, SoldierClassEnum::Assault}) {
        const char* name = SoldierClassName(c).data();
        Soldier& shooter = Spawn(c, UnitOwner::Player, -3);
        shooter.SetCanMove(false);
        shooter.SetInvincible(true);
        Soldier& target = StillTarget(0);
        target.SetInvincible(true);
        Encounter& enc = EncounterOf(shooter);
        // Waits for the first shot, so the removal falls into the middle of the shooter's work:
        // between two single shots, or inside a burst.
        for (int frame = 0; frame < 60 * 10 && EventsOf(shooter, "shot").empty(); ++frame) Frame();
        ASSERT_FALSE(EventsOf(shooter, "shot").empty()) << name;
        // The id is copied now because the target must not be asked for it after it has been
        // destroyed.
        const uint64_t goneId = target.Owner().Id();
        Scene().Destroy(target.Owner());
        const std::size_t mark = events.size();
        Run(3);
        for (const auto& e : EventsOf(shooter, "shot", mark)) {
            EXPECT_NE(e["targetId"], goneId) << name;
        }
        EXPECT_EQ(enc.EnemyCount(), 0) << name;
        EXPECT_FALSE(enc.isInShootingLoop) << name << ": a burst runs out its count";
        Scene().Destroy(shooter.Owner());
        Run(0.5);
    }
}

// Shot k of a burst goes k intervals after the burst's first, rounded up to its frame, so the
// gaps of an assault burst average 0.12 s on the 1/60 s frame clock; a machine gun's are 6 frames.
TEST_F(EncounterTest, BurstShotsKeepTheirSpacingFromTheStartOfTheBurst) {
    struct Case {
        SoldierClassEnum c;
        double interval;
        int fewest, most;
    };
    const double frame = 1.0 / 60;
    const double rounding = 0.0005;  // event times are kept to the millisecond
    for (const Case k : {Case{SoldierClassEnum::Machinegunner, 0.1, 6, 14},
                         Case{SoldierClassEnum::Assault, 0.12, 4, 8}}) {
        const char* name = SoldierClassName(k.c).data();
        auto [gunner, target] = GunnerFacingTarget(k.c);
        Encounter& enc = EncounterOf(gunner);
        // Stops in the first frame in which the burst is on. Its first shot is then the latest one
        // in the list, and so its index is the size less one.
        for (int i = 0; i < 60 * 10 && !enc.isInShootingLoop; ++i) Frame();
        ASSERT_TRUE(enc.isInShootingLoop) << name;
        const std::size_t first = EventsOf(gunner, "shot").size() - 1;
        while (enc.isInShootingLoop) Frame();
        // Read right after the loop ends, this is the time at which the burst was over, not that
        // of its last shot.
        const double ended = engine::Time::GameTime();
        const auto shots = EventsOf(gunner, "shot");
        const int count = static_cast<int>(shots.size() - first);
        ASSERT_GE(count, k.fewest) << name;
        ASSERT_LE(count, k.most) << name;
        const double t0 = shots[first]["t"].get<double>();
        for (int i = 1; i < count; ++i) {
            // Measured from the first shot and not from the one before, so that rounding cannot
            // add up. Assault shot 1 is due at 0.12 s, or 7.2 frames, and goes in frame 8; shot 2
            // is due at 14.4 frames and goes in frame 15, only 7 later.
            const double after = shots[first + i]["t"].get<double>() - t0;
            EXPECT_GE(after, i * k.interval - rounding) << name << " shot " << i;
            EXPECT_LT(after, i * k.interval + frame + rounding) << name << " shot " << i;
        }
        // The burst lasts one interval beyond its last shot: six machine gun shots fall within 0.5
        // s, but the burst takes 0.6 s.
        EXPECT_NEAR(ended - t0, count * k.interval, frame) << name << ": the burst's length";
        Scene().Destroy(gunner.Owner());
        Scene().Destroy(target.Owner());
        Run(0.5);
    }
}

// Lets each class fire at a standing tank for twelve seconds and checks that the lost health is
// the number of shots times the damage of the class. Eight assault shots, for example, cost 4
// points.
TEST_F(EncounterTest, ShotsWearATankDownByClass) {
    struct Case {
        SoldierClassEnum c;
        float damage;
    };
    for (const Case k :
         {Case{SoldierClassEnum::Riflemen, 1}, Case{SoldierClassEnum::Officer, 1},
          Case{SoldierClassEnum::Marksman, 2}, Case{SoldierClassEnum::Machinegunner, 0.5f},
          Case{SoldierClassEnum::Assault, 0.5f}}) {
        const char* name = SoldierClassName(k.c).data();
        engine::GameObject& tankObject = Scene().CreateObject("British tank");
        tankObject.SetPosition({1.5f, kTrenchHeight, 0});
        // A tank that stands still: only its health counts here.
        Tank& tank = tankObject.AddComponent<Tank>();
        tank.SetEnabled(false);
        tank.SetHealth(100);
        const float health = tank.Health();
        engine::GameObject& hull = Scene().CreateObject("Tank", &tankObject);
        // The tag has to be set before the body is made, because MakeBody is handed the hull's
        // tag.
        hull.SetTag("British Soldier");
        MarkKind(hull, ObjectKind::TankHull);
        // A tank's hull is a body of its side, as the tank template makes it.
        MakeBody(hull.AddComponent<engine::BoxVolume>(engine::Vec2{2, 1.5f}, engine::Vec2{0, 0}),
                 hull.Tag());

        Soldier& s = Spawn(k.c, UnitOwner::Player, -2);
        Run(12);
        const auto shots = EventsOf(s, "shot");
        ASSERT_GE(shots.size(), 1u) << name;
        for (const auto& shot : shots) {
            EXPECT_EQ(shot["hit"], true) << name << ": every shot at a tank counts";
            // The shot hits the hull, but the event names the parent object, the one that carries
            // the Tank.
            EXPECT_EQ(shot["targetId"], tankObject.Id());
        }
        EXPECT_TRUE(EventsOf(s, "miss").empty()) << name;
        EXPECT_FLOAT_EQ(tank.Health(), health - k.damage * static_cast<float>(shots.size()))
            << name;
        EXPECT_TRUE(s.IsAttacking()) << name;
        Scene().Destroy(s.Owner());
        Scene().Destroy(tankObject);
        Frame();
        events.clear();
    }
}

// A rifleman crouched in a trench rises for 0.4 s before his shot goes off; killed meanwhile, he
// fires nothing: no shot at a soldier, no smoke puff, no damage to a tank.
TEST_F(EncounterTest, ACrouchedShotDiesWithItsShooter) {
    for (const bool atTank : {false, true}) {
        SCOPED_TRACE(atTank ? "at a tank" : "at a soldier");
        // Stays null in the round with a soldier as target, and that is what skips the health
        // check at the end.
        Tank* tank = nullptr;
        engine::GameObject* targetObject = nullptr;
        if (atTank) {
            engine::GameObject& tankObject = Scene().CreateObject("British tank");
            tankObject.SetPosition({1.5f, kTrenchHeight, 0});
            tank = &tankObject.AddComponent<Tank>();
            tank->SetEnabled(false);
            tank->SetHealth(100);
            engine::GameObject& hull = Scene().CreateObject("Tank", &tankObject);
            hull.SetTag("British Soldier");
            MarkKind(hull, ObjectKind::TankHull);
            MakeBody(
                hull.AddComponent<engine::BoxVolume>(engine::Vec2{2, 1.5f}, engine::Vec2{0, 0}),
                hull.Tag());
            targetObject = &tankObject;
        } else {
            Soldier& target = StillTarget(1.5f);
            target.SetInvincible(true);
            targetObject = &target.Owner();
        }
        Soldier& s = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -2);
        s.SetCanMove(false);
        Frame();
        // Cover is taken after a first frame, once the soldier has started.
        TakeCover(s, Cover::CrouchedInTrench);
        Encounter& e = EncounterOf(s);
        // Stops in the moment between rising and firing, the only time at which the kill below
        // tests anything.
        for (int i = 0; i < 60 * 12 && !e.isCrouchedShot; ++i) Frame();
        ASSERT_TRUE(e.isCrouchedShot) << "he rises to fire";
        // Shots may have gone off before this one, so the test compares counts before and after
        // the death and does not expect zero.
        const std::size_t shots = EventsOf(s, "shot").size();
        const std::size_t misses = EventsOf(s, "miss").size();
        ASSERT_TRUE(Soldier::Kill(s));
        // A second is well beyond the 0.4 s of rising, so a shot still pending would have gone off
        // by now.
        Run(1);
        EXPECT_FALSE(e.isCrouchedShot);
        EXPECT_EQ(EventsOf(s, "shot").size(), shots) << "the dead fire no shot";
        EXPECT_EQ(EventsOf(s, "miss").size(), misses);
        if (tank) {
            // A rifle shot costs a tank one point, so the health must match the shots counted
            // before the death.
            EXPECT_FLOAT_EQ(tank->Health(), 100 - static_cast<float>(shots));
        }
        Scene().Destroy(s.Owner());
        Scene().Destroy(*targetObject);
        Run(0.1);
        events.clear();
    }
}

// Fires 300 shots per case with free random draws and compares the share of kills with the
// threshold. This covers the drawing itself, which the pinned tests replace.
TEST_F(EncounterTest, KillRatesMatchAccuracyOverManyShots) {
    struct Case {
        SoldierClassEnum shooterClass;
        ShotWeapon weapon;
        bool shooterBoosted;
        Cover cover;
        int killingDraws;
    };
    const Case cases[] = {
        {SoldierClassEnum::Riflemen, ShotWeapon::Rifle, false, Cover::Open, 31},
        {SoldierClassEnum::Riflemen, ShotWeapon::Rifle, false, Cover::StandingInTrench, 28},
        {SoldierClassEnum::Riflemen, ShotWeapon::Rifle, false, Cover::Boosted, 26},
        {SoldierClassEnum::Marksman, ShotWeapon::Marksman, true, Cover::Open, 76},
        {SoldierClassEnum::Marksman, ShotWeapon::Marksman, false, Cover::CrouchedInTrench, 68},
        {SoldierClassEnum::Machinegunner, ShotWeapon::Burst, false, Cover::Open, 16},
        {SoldierClassEnum::Assault, ShotWeapon::Burst, false, Cover::Boosted, 13},
    };
    constexpr int kShots = 300;
    BattleRecord::onEvent.Unsubscribe(listener);  // nobody listening: shots report nothing
    // Targets stand in batches, started together, so the shots need few frames.
    constexpr int kBatch = 25;
    // A fixed seed makes each run draw the same numbers, so the test does not fail by chance now
    // and then. The cases share one sequence: changing one case changes the draws of those after
    // it.
    engine::Random::Seed(2024);
    for (const Case& c : cases) {
        const char* name = SoldierClassName(c.shooterClass).data();
        Soldier& shooter = Spawn(c.shooterClass, UnitOwner::Player, -12);
        shooter.SetCanMove(false);
        if (c.shooterBoosted) SoldierTestAccess::officersInRange(shooter) = 1;
        std::vector<Soldier*> batch;
        std::size_t next = 0;
        // Puts up a fresh batch of targets and starts again at its first. A frame is run before
        // the cover is taken and another after it, so the targets are started and in cover when
        // the shots begin.
        auto refill = [&] {
            batch.clear();
            for (int i = 0; i < kBatch; ++i) {
                batch.push_back(&Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, 12));
                batch.back()->SetCanMove(false);
            }
            Frame();
            for (Soldier* t : batch) TakeCover(*t, c.cover);
            Frame();
            next = 0;
        };
        refill();
        Encounter& enc = EncounterOf(shooter);
        enc.Marker = Encounter::DefaultMarkerTemplate();  // plain puffs: only the odds matter
        ASSERT_EQ(shooter.IsBoosted(), c.shooterBoosted);
        int kills = 0;
        for (int i = 0; i < kShots; ++i) {
            Soldier& target = *batch[next];
            ASSERT_TRUE(enc.ResolveShot(*target.OwnBox(), c.weapon)) << name;
            // A missed target stays up and is shot at again; only a kill moves on to the next one.
            if (!target.HasDied()) continue;
            ++kills;
            Scene().Destroy(target.Owner());
            if (++next == batch.size()) refill();
        }
        // The draw has 101 equally likely values, so 31 killing draws give 31 / 101, about 0.307.
        // With 300 shots sigma is about 0.027, and the share may be off by about 0.107.
        const double p = c.killingDraws / 101.0;
        const double sigma = std::sqrt(p * (1 - p) / kShots);
        EXPECT_NEAR(static_cast<double>(kills) / kShots, p, 4 * sigma) << name;
        Scene().Destroy(shooter.Owner());
        // Targets before next were destroyed as they died, so only the rest of the batch is
        // cleared away.
        for (std::size_t i = next; i < batch.size(); ++i) Scene().Destroy(batch[i]->Owner());
        Frame();
    }
}

}  // namespace
}  // namespace game
