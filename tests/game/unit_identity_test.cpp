// Who a unit is and which device runs it are fixed where they are made: renaming an object
// changes none of it, and naming an object like a tank does not make it one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/box_volume.h"
#include "game/battle/blast.h"
#include "game/battle/device_role.h"
#include "game/battle/object_kind.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/battle/trench.h"
#include "scenes/tank_template.h"
#include "scenes/trench_template.h"
#include "tests/game/battle_fixture.h"

namespace game {
namespace {

using testing::BattleFixture;

TEST(DeviceRoleFromPlayerName, OnlyTheTwoPlayerObjectsNameARole) {
    struct Case {
        const char* name;
        DeviceRole role;
    };
    for (const Case& c :
         {Case{"Player_0", DeviceRole::Host}, Case{"Player_1", DeviceRole::Client},
          Case{"Player_10", DeviceRole::Offline}, Case{"Player_01", DeviceRole::Offline},
          Case{"XPlayer_1", DeviceRole::Offline}, Case{"", DeviceRole::Offline},
          Case{"Player", DeviceRole::Offline}}) {
        EXPECT_EQ(DeviceRoleFromPlayerName(c.name), c.role) << '"' << c.name << '"';
    }
}

class NetworkedBattleTest : public BattleFixture {
  protected:
    NetworkedBattleTest() { sceneName = "MultiplayerLevelTemplate"; }
};

// The client's copy of a unit only mirrors the host's: it runs no logic and has no range. The role
// comes from the device's world, whatever any object in the scene is called.
TEST_F(NetworkedBattleTest, OnlyTheClientsUnitsStandIdle) {
    // An object named like a client's player must not make this device a client.
    Scene().CreateObject("Player_1").SetTag("ActualMultiplayerPlayer");
    for (const DeviceRole role : {DeviceRole::Offline, DeviceRole::Host, DeviceRole::Client}) {
        SCOPED_TRACE(static_cast<int>(role));
        runtime.GetWorld().deviceRole = role;
        Soldier& soldier = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -3);
        Tank& tank = CreateTank(Scene(), UnitOwner::Player, PlayerLook(), {-4, kTrenchHeight, 0});
        Run(0.1);
        const bool runsLogic = role != DeviceRole::Client;
        EXPECT_EQ(soldier.DoesEverything(), runsLogic);
        EXPECT_EQ(soldier.Owner().FindChild("Range") != nullptr, runsLogic);
        EXPECT_EQ(tank.DoesEverything(), runsLogic);
        Scene().Destroy(soldier.Owner());
        Scene().Destroy(tank.Owner());
        Run(0.1);
    }
}

using UnitIdentityTest = BattleFixture;

// A blast damages a tank through its hull's kind; a soldier's body is killed; an object that is
// only called "Tank" is no tank.
TEST_F(UnitIdentityTest, ABlastKnowsATankByItsHullNotByItsName) {
    Tank& tank = CreateTank(Scene(), UnitOwner::Computer, ComputerLook(), {4, kTrenchHeight, 0});
    engine::GameObject* hull = tank.tank.Get();
    ASSERT_NE(hull, nullptr);
    hull->SetName("Hull");
    const float health = tank.Health();
    std::vector<std::string> hit;
    ASSERT_TRUE(BlastHit(*hull->GetComponent<engine::BoxVolume>(), 2, hit));
    EXPECT_FLOAT_EQ(tank.Health(), health - 2);
    EXPECT_EQ(hit, std::vector<std::string>{tank.Owner().Name()});

    // A soldier's body named like a hull is still a soldier, and dies as one.
    Soldier& soldier = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, 6);
    soldier.Owner().SetName("Tank");
    Run(0.05);
    ASSERT_NE(soldier.OwnBox(), nullptr);
    hit.clear();
    ASSERT_TRUE(BlastHit(*soldier.OwnBox(), 2, hit));
    EXPECT_TRUE(soldier.HasDied());
    EXPECT_FLOAT_EQ(tank.Health(), health - 2) << "no tank was hit";
}

// The side that holds a trench is the fighting side of the first soldier in it, which his tag
// carries from the moment he is made; his name may say anything.
TEST_F(UnitIdentityTest, ATrenchTakesTheSideOfItsFirstSoldierNotOfHisName) {
    struct Case {
        UnitOwner owner;
        const char* name;
        SoldierSide side;
    };
    float x = -9;
    for (const Case& c : {Case{UnitOwner::Player, "Private Atkins", SoldierSide::German},
                          Case{UnitOwner::Computer, "German spy", SoldierSide::British},
                          Case{UnitOwner::Player, "British deserter", SoldierSide::German}}) {
        SCOPED_TRACE(c.name);
        Trench* trench =
            CreateTrench(Scene(), {x, kTrenchHeight, 0}).GetComponentInChildren<Trench>();
        ASSERT_NE(trench, nullptr);
        Soldier& soldier = Spawn(SoldierClassEnum::Riflemen, c.owner, x);
        soldier.Owner().SetName(c.name);
        Run(0.5);
        EXPECT_EQ(trench->currentSide, c.side);
        x += 6;
    }
}

// The end zones are told apart by what the field made them, not by "Left" / "Right" in a name.
TEST_F(UnitIdentityTest, ASoldierReachesTheEdgeTheFieldMarkedNotTheOneItsNameSays) {
    Run(1.0 / 60);
    // Swap the names: the left edge is now called "EndGameRight".
    field.endLeftTrigger->SetName("EndGameRight");
    field.endRightTrigger->SetName("EndGameLeft");
    Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, -12);
    Run(10);
    EXPECT_TRUE(GameVariables::isGameOver.Get()) << "the computer's soldier walked off the left";
    EXPECT_EQ(Gv().winner, BattleWinner::Computer);
}

}  // namespace
}  // namespace game
