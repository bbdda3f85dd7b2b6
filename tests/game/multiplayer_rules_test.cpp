// The host's rules for a networked battle: spawn requests checked against the requester's own
// buttons, the end decided by the host alone, trench locks and labels, the battle's layout.
#include <gtest/gtest.h>

#include "game/multiplayer/end_game.h"
#include "game/multiplayer/level_record.h"
#include "game/multiplayer/soldier_class.h"
#include "game/multiplayer/spawn_gate.h"
#include "game/multiplayer/trench_sync.h"

namespace game::mp {
namespace {

// The client's spawn box at the right end of a small battle.
constexpr SpawnBox kRightBox{10.5f, 12.5f, -15.f, -12.f};

// Riflemen and officer are the ordinary buttons and the tank is the special one. A new gate has no
// recharge running.
SpawnGate ClientGate() {
    ButtonChoice choice{{"CreateRiflemenOn", "CreateOfficerOn"}, {"CreateTankOn"}};
    return SpawnGate(ButtonsFor(choice, kRightBox));
}

// The request the riflemen button itself would send: four men over exactly kRightBox. The request
// lists its y range before its x range, the other way round from SpawnBox. Tests copy it and spoil
// one thing at a time, so the verdict points to a single check.
SpawnRequest Riflemen() {
    return {static_cast<int>(SoldierClassesEnum::Riflemen), 4, -15.f, -12.f, 10.5f, 12.5f};
}

TEST(SpawnGate, RefusesForgedRequestsAndAcceptsTheButtonsOwn) {
    struct Case {
        const char* what;
        SpawnRequest request;
        SpawnContext context;
        SpawnVerdict expected;
    };
    SpawnRequest wrongClass = Riflemen();
    wrongClass.soldierClass = 8;
    SpawnRequest negativeClass = Riflemen();
    negativeClass.soldierClass = -1;
    SpawnRequest notChosen = Riflemen();
    notChosen.soldierClass = static_cast<int>(SoldierClassesEnum::Mortar);
    // One is the count the mortar button accepts, so the refusal comes from the choice and not
    // from the number.
    notChosen.soldierCount = 1;
    SpawnRequest flood = Riflemen();
    flood.soldierCount = 400;
    SpawnRequest none = Riflemen();
    none.soldierCount = 0;
    SpawnRequest hostSide = Riflemen();
    // The mirror image of the client's box, at the left end.
    hostSide.xLeftRange = -12.5f;
    hostSide.xRightRange = -10.5f;
    SpawnRequest mid = Riflemen();
    // The range now runs from 0 to 12.5. Its right edge is still in the box, so overlapping is not
    // enough; the whole range has to lie inside.
    mid.xLeftRange = 0;
    SpawnRequest sky = Riflemen();
    sky.yUpRange = 3;
    SpawnRequest tank{static_cast<int>(SoldierClassesEnum::Tank), 1, -15.f, -12.f, 10.5f, 12.5f};
    // The context holds the host's time, whether a mortar team is on the field, and whether the
    // battle is over. The last row is a valid request refused for the last of these alone.
    const Case cases[] = {
        {"own riflemen", Riflemen(), {}, SpawnVerdict::Accepted},
        {"own tank", tank, {}, SpawnVerdict::Accepted},
        {"class 8", wrongClass, {}, SpawnVerdict::UnknownClass},
        {"class -1", negativeClass, {}, SpawnVerdict::UnknownClass},
        {"a class not chosen", notChosen, {}, SpawnVerdict::NotChosen},
        {"400 riflemen", flood, {}, SpawnVerdict::WrongCount},
        {"0 riflemen", none, {}, SpawnVerdict::WrongCount},
        {"in the other player's box", hostSide, {}, SpawnVerdict::OutsideSpawnBox},
        {"reaching into the field", mid, {}, SpawnVerdict::OutsideSpawnBox},
        {"above the field", sky, {}, SpawnVerdict::OutsideSpawnBox},
        {"after the end", Riflemen(), {0, false, true}, SpawnVerdict::BattleOver},
    };
    for (const Case& c : cases) {
        // A new gate for each row, since an accepted request starts a recharge that would hold up
        // the next one.
        SpawnGate gate = ClientGate();
        EXPECT_EQ(gate.Judge(c.request, c.context), c.expected) << c.what;
    }
}

TEST(SpawnGate, OrdinaryButtonsRechargeTogetherOnTheHostsClock) {
    SpawnGate gate = ClientGate();
    ASSERT_EQ(gate.Judge(Riflemen(), {100}), SpawnVerdict::Accepted);
    SpawnRequest officer = Riflemen();
    officer.soldierClass = static_cast<int>(SoldierClassesEnum::Officer);
    officer.soldierCount = 1;
    const double recharge = gate.Buttons().buttons[0].loadingTime;
    // The times below are built from both values and only fall in the intended order if the
    // recharge is longer than the slack.
    ASSERT_GT(recharge, kRechargeSlackSeconds);
    // The officer shares the riflemen's recharge; the tank does not.
    EXPECT_EQ(gate.Judge(officer, {100 + recharge / 2}), SpawnVerdict::Recharging);
    SpawnRequest tank{static_cast<int>(SoldierClassesEnum::Tank), 1, -15.f, -12.f, 10.5f, 12.5f};
    EXPECT_EQ(gate.Judge(tank, {100 + recharge / 2}), SpawnVerdict::Accepted);
    // A press a little early (the link's delay shrank) is still the button's.
    EXPECT_EQ(gate.Judge(officer, {100 + recharge - kRechargeSlackSeconds / 2}),
              SpawnVerdict::Accepted);
    // The slack does not add up: the next one is due a whole recharge after the last due time.
    EXPECT_EQ(gate.Judge(Riflemen(), {100 + 2 * recharge - kRechargeSlackSeconds * 1.5}),
              SpawnVerdict::Recharging);
    EXPECT_EQ(gate.Judge(Riflemen(), {100 + 2 * recharge}), SpawnVerdict::Accepted);
}

TEST(SpawnGate, MortarTeamOnTheFieldHoldsTheMortarButton) {
    ButtonChoice choice{{}, {"CreateMortarOn"}};
    SpawnGate gate(ButtonsFor(choice, kRightBox));
    SpawnRequest mortar{
        static_cast<int>(SoldierClassesEnum::Mortar), 1, -15.f, -12.f, 10.5f, 12.5f};
    // Both requests carry time 0, so the second also shows that a held request starts no recharge.
    EXPECT_EQ(gate.Judge(mortar, {0, true}), SpawnVerdict::MortarHeld);
    EXPECT_EQ(gate.Judge(mortar, {0, false}), SpawnVerdict::Accepted);
}

TEST(ButtonChoice, OnlyChoicesTheMenuCanMake) {
    struct Case {
        ButtonChoice choice;
        bool ok;
    };
    // Up to two specials pass here and three do not. Choosing nothing is allowed, while a repeated
    // or unknown name is refused.
    const Case cases[] = {
        {{{"CreateRiflemenOn", "CreateMarksmanOn"}, {"CreateTankOn", "AbilityPlaneOn"}}, true},
        {{{}, {}}, true},
        {{{"CreateTankOn"}, {}}, false},  // a special among the ordinary buttons
        {{{"CreateRiflemenOn", "CreateRiflemenOn"}, {}}, false},
        {{{}, {"CreateTankOn", "CreateMortarOn", "AbilityPlaneOn"}}, false},
        {{{"Nonsense"}, {}}, false},
    };
    // The check returns a complaint, so an empty result means the choice is good.
    for (const Case& c : cases) EXPECT_EQ(CheckButtonChoice(c.choice).empty(), c.ok);
}

TEST(SoldierClass, WireValuesAndNames) {
    EXPECT_EQ(SoldierClassFromWire(2), SoldierClassesEnum::Marksman);
    EXPECT_EQ(SoldierClassFromWire(6), SoldierClassesEnum::Mortar);
    // Numbers outside the enum give an empty result instead of being cast to a class that does not
    // exist.
    EXPECT_FALSE(SoldierClassFromWire(8));
    EXPECT_FALSE(SoldierClassFromWire(-3));
    EXPECT_EQ(SoldierClassFromButtonName("Assault"), SoldierClassesEnum::Assault);
    // The short name has to match as a whole; ending in a known class name is not enough.
    EXPECT_FALSE(SoldierClassFromButtonName("GermanAssault"));
    EXPECT_EQ(ButtonNameOf(SoldierClassesEnum::Grenadier), "CreateGrenadierOn");
}

TEST(EndGameJudge, TheHostsSimulationDecidesAndClaimsChangeNothing) {
    EndGameJudge judge;
    // A claim only reports how it compares with the host's state. The side is valid here, but
    // nothing has ended yet; 7 names no side at all.
    EXPECT_EQ(judge.PeerClaim(1), EndClaim::Early);
    EXPECT_FALSE(judge.State().hasGameEnded);
    EXPECT_EQ(judge.PeerClaim(7), EndClaim::OutOfRange);

    // An arrival for an unknown side returns false and leaves the battle open, so the real arrival
    // below can still decide it.
    EXPECT_FALSE(judge.UnitReachedEnd(5));
    EXPECT_FALSE(judge.State().hasGameEnded);
    // True is returned for the arrival that ends the battle, and false for the one that comes
    // after it.
    EXPECT_TRUE(judge.UnitReachedEnd(1));
    // A later arrival of the other side does not turn the result round.
    EXPECT_FALSE(judge.UnitReachedEnd(0));
    EXPECT_EQ(judge.State().playerWonId, 1);
    EXPECT_EQ(judge.PeerClaim(0), EndClaim::Disagrees);
    EXPECT_EQ(judge.PeerClaim(1), EndClaim::Agrees);
    EXPECT_EQ(judge.State().playerWonId, 1);
}

TEST(EndGameJudge, EachDeviceShowsItsOwnScreen) {
    EndGameState state{true, 1};
    EXPECT_EQ(ResultFor(LocalNumberFromName("Player_1"), state), DeviceResult::Victory);
    EXPECT_EQ(ResultFor(LocalNumberFromName("Player_0"), state), DeviceResult::Defeat);
    // A name without a readable number falls back to 0.
    EXPECT_EQ(LocalNumberFromName("Player_x"), 0);
    EXPECT_EQ(LocalNumberFromName(""), 0);
    // Until the battle has ended there is no result, whichever number the device has.
    EXPECT_EQ(ResultFor(0, EndGameState{}), DeviceResult::None);
}

TEST(TrenchSync, LabelAndLocks) {
    // The label has two spaces before the slash, and the comparison is exact.
    EXPECT_EQ(TrenchCountText(3), "3  / 10");
    EXPECT_EQ(LockPlayerFor(0), kHostLockPlayer);
    EXPECT_EQ(LockPlayerFor(1), kClientLockPlayer);

    TrenchLocks locks;
    // The last argument says whether the host itself is asking. The result says whether the
    // request was taken, not whether a lock changed.
    EXPECT_TRUE(ApplyLock(locks, kClientLockPlayer, true, false));
    EXPECT_TRUE(ApplyLock(locks, kHostLockPlayer, false, true));
    EXPECT_FALSE(locks.firstPlayerLocked);
    EXPECT_TRUE(locks.secondPlayerLocked);
    EXPECT_TRUE(LockedFor(locks, 1));
    EXPECT_FALSE(LockedFor(locks, 0));
    // A client naming the host's lock sets only its own.
    EXPECT_TRUE(ApplyLock(locks, kHostLockPlayer, true, false));
    EXPECT_FALSE(locks.firstPlayerLocked);
    // An unknown player number is refused even when the host asks, and no lock is touched.
    EXPECT_FALSE(ApplyLock(locks, 3, true, true));
    EXPECT_FALSE(locks.firstPlayerLocked);
}

TEST(NetworkedLevel, SizeAndWeather) {
    struct Case {
        const char* size;
        const char* weather;
        float width;
        std::vector<double> trenches;
        bool rain;
    };
    // The last row gives the fallback: empty names produce the large, rainy level. Trench
    // positions mirror each other about 0, with one in the middle on the medium size.
    const Case cases[] = {
        {"SizeSmallOff", "WeatherSunnyOff", 10, {-6, 6}, false},
        {"SizeMediumOff", "WeatherRainOff", 13, {-10.5, 0, 10.5}, true},
        {"SizeLargeOff", "WeatherRainyOff", 15, {-12, -5, 5, 12}, true},
        {"", "", 15, {-12, -5, 5, 12}, true},
    };
    for (const Case& c : cases) {
        const NetworkedLevel level = MakeNetworkedLevel(c.weather, c.size, {}, {});
        EXPECT_EQ(level.Id, 100);
        EXPECT_EQ(level.LevelWidth, c.width) << c.size;
        EXPECT_EQ(level.TrenchPositionsX, c.trenches) << c.size;
        EXPECT_EQ(level.IsRaining, c.rain) << c.weather;
    }
}

TEST(NetworkedLevel, ButtonsFromThisDevicesChoice) {
    const NetworkedLevel level = MakeNetworkedLevel("WeatherSunnyOff", "SizeSmallOff",
                                                    {"CreateMarksmanOn", "CreateRiflemenOn"},
                                                    {"CreateTankOn", "AbilityArtilleryOn"});
    // Slots belong to classes, not to the order of picking: marksman was chosen first, yet the
    // result is the same fixed pattern of ones.
    EXPECT_EQ(level.PlayerUnitsNormal, (std::array<int, 4>{1, 0, 1, 0}));
    // This device's special buttons are carried in AiUnitsSpecial, despite the name.
    EXPECT_EQ(level.AiUnitsSpecial, (std::array<int, 6>{0, 0, 0, 1, 0, 1}));
}

TEST(NetworkedLevel, ZonesSitAtTheEndsAndTheDirectionSwapsTheSpawnBoxes) {
    const NetworkedZones z = MakeNetworkedZones(10, 2, 2, false);
    EXPECT_EQ(z.leftBound, (engine::Vec3{-10, -14, 0}));
    EXPECT_EQ(z.rightBound, (engine::Vec3{10, -14, 0}));
    // For width 10 the spawn centres lie 1.5 beyond the bounds, at 11.5, which is also the middle
    // of the 10.5 to 12.5 box used above. End zones lie 1.25 beyond, and mortar zones 1 inside, at
    // 9.
    EXPECT_FLOAT_EQ(z.leftSpawn.x, -11.5f);
    EXPECT_FLOAT_EQ(z.rightSpawn.x, 11.5f);
    EXPECT_FLOAT_EQ(z.leftMortarZone.x, -9);
    EXPECT_FLOAT_EQ(z.rightMortarZone.x, 9);
    EXPECT_FLOAT_EQ(z.leftEndZone.x, -11.25f);
    EXPECT_FLOAT_EQ(z.rightEndZone.x, 11.25f);
    const NetworkedZones swapped = MakeNetworkedZones(10, 2, 2, true);
    EXPECT_EQ(swapped.leftSpawn, z.rightSpawn);
    EXPECT_EQ(swapped.rightSpawn, z.leftSpawn);
    // Only the spawn boxes trade places; the end zones stay at their own ends.
    EXPECT_EQ(swapped.leftEndZone, z.leftEndZone);
}

}  // namespace
}  // namespace game::mp
