// The scripted opponents: the rifleman spawner's frame-count batches and its switch, the three
// level scripts and their selector, and the group sweep.
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/log.h"
#include "game/ai/ai.h"
#include "game/ai/ai_common_behaviour.h"
#include "game/ai/ai_levels.h"
#include "game/battle/battle_types.h"
#include "game/battle/opponent.h"
#include "game/setup/selected_buttons.h"
#include "scenes/scripted_opponent.h"
#include "tests/game/ai_fixture.h"

namespace game {
namespace {

// Steps the rifleman spawner by frames, because its clock counts frames, and the level scripts by
// seconds with Run. The level scripts are built only when a test first asks for them, so the
// spawner tests run without them.
class ScriptedAITest : public testing::AIFixture {
  protected:
    AI& Rifles() { return *field.game->GetComponent<AI>(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Step();
    }
    // Counts tagged objects that carry a Soldier, without asking HasDied, so a body that is still
    // in the scene and tagged would count as well. Tests that need the living alone go through a
    // level's aliveSoldiers instead.
    int ComputerSoldiers() {
        int n = 0;
        for (engine::GameObject* o : Scene().FindAllWithTag(tags::kBritishSoldier))
            n += o->GetComponent<Soldier>() != nullptr;
        return n;
    }
    // Builds the scripts once for each test and then returns the same selector, so that later
    // calls reach the levels already started.
    AILevelSelector& Levels() {
        if (!selector) selector = &BuildScriptedLevels(Scene());
        return *selector;
    }
    AILevelSelector* selector = nullptr;
};

TEST_F(ScriptedAITest, WithoutARiflemanTheSpawnerIsOnlyTheSwitch) {
    // ArmRiflemanSpawner has not been called here, so the AI component is enabled but has no
    // rifleman to copy.
    Run(12);
    EXPECT_EQ(ComputerSoldiers(), 0);
    EXPECT_TRUE(Rifles().livingSoldiers.empty());
}

TEST_F(ScriptedAITest, RiflemenComeFourAtOnceThenEveryThreeHundredFrames) {
    ArmRiflemanSpawner(field);
    // The first batch comes on the first frame and the clock counts 300 from there, so batches
    // fall on frames 1, 301, 601 and 901. The 600 frames at the end of this test take in the last
    // two: 8 + 4 + 4 = 16.
    Frames(1);
    EXPECT_EQ(Rifles().livingSoldiers.size(), 4u);
    // Computer-controlled, in the right spawn box.
    const engine::GameObject* box = Scene().FindWithTag(tags::kSpawnRight);
    for (const auto& h : Rifles().livingSoldiers) {
        ASSERT_TRUE(h.Get());
        EXPECT_TRUE(h->GetComponent<Soldier>()->IsAIControlled());
        // A rifleman may appear up to one unit to either side of the box's centre; the 1e-4 allows
        // for float rounding.
        EXPECT_NEAR(h->Position().x, box->Position().x, 1.0f + 1e-4f);
    }
    Frames(299);
    EXPECT_EQ(Rifles().livingSoldiers.size(), 4u) << "the second batch comes at frame 301";
    Frames(1);
    EXPECT_EQ(Rifles().livingSoldiers.size(), 8u);
    Frames(600);
    EXPECT_EQ(Rifles().livingSoldiers.size(), 16u);
}

TEST_F(ScriptedAITest, TheRiflemenWearTheOtherNationThanThePlayers) {
    // The player takes the British flag here, so the computer's riflemen have to come out German.
    CreateSelectionRecord(Scene(), "AttackDirectionLeftOff")
        .GetComponent<SelectedButtons>()
        ->selectedFlag = "BritishFlagOff";
    ArmRiflemanSpawner(field);
    Frames(1);
    ASSERT_EQ(Rifles().livingSoldiers.size(), 4u);
    for (const auto& h : Rifles().livingSoldiers)
        EXPECT_EQ(h->GetComponent<Soldier>()->FreePlaySideProp(), FreePlaySide::Germans);
}

TEST_F(ScriptedAITest, SwitchedOffOrPausedTheSpawnerClockStandsStill) {
    ArmRiflemanSpawner(field);
    Frames(101);  // the first batch, then 100 frames of the clock
    Rifles().SetEnabled(false);
    Frames(1000);
    EXPECT_EQ(Rifles().livingSoldiers.size(), 4u);
    Rifles().SetEnabled(true);
    // 101 frames before the switch and 199 after it make 300 counted frames, one short of the
    // second batch. The thousand frames switched off must not count.
    Frames(199);
    EXPECT_EQ(Rifles().livingSoldiers.size(), 4u) << "it resumes where it stopped";
    engine::Time::SetSpeed(0);
    Frames(500);
    EXPECT_EQ(Rifles().livingSoldiers.size(), 4u) << "a paused battle makes no riflemen";
    engine::Time::SetSpeed(1);
    // This is the 301st counted frame, the 500 paused ones left out, so the second batch is due
    // exactly now.
    Frames(1);
    EXPECT_EQ(Rifles().livingSoldiers.size(), 8u);
}

TEST_F(ScriptedAITest, TheSpawnerStopsWhenItIsRemoved) {
    ArmRiflemanSpawner(field);
    Frames(1);
    // Removes the component only, and its livingSoldiers list goes with it, so the soldiers are
    // counted by tag below. Left running for 901 frames in all, the spawner would have made 16.
    Scene().Destroy(Rifles());
    Frames(900);
    EXPECT_EQ(ComputerSoldiers(), 4);
}

TEST_F(ScriptedAITest, StopScriptStopsTheClock) {
    Rifles().StopScript();
    EXPECT_EQ(engine::Time::Speed(), 0);
    // The speed is global, so it is put back lest whatever runs next starts paused.
    engine::Time::SetSpeed(1);
}

TEST_F(ScriptedAITest, LevelOneKeepsFourRiflemenOfItsOwn) {
    engine::LogCapture log;
    Levels().StartAI(0);
    Run(0.45);
    EXPECT_TRUE(log.Contains("AI Level One started"));
    EXPECT_EQ(ComputerSoldiers(), 0) << "the first group comes half a second in";
    Run(0.2);
    auto* one = Levels().aILevelOne.Get();
    EXPECT_EQ(one->aliveSoldiers.size(), 3u);
    EXPECT_EQ(ComputerSoldiers(), 3);
    Run(12);  // the first Spawn tops it up to four
    EXPECT_EQ(one->aliveSoldiers.size(), 4u);
    EXPECT_EQ(ComputerSoldiers(), 4);
    // Two of them die: the next Spawn makes two, each its own group.
    const std::size_t groupsBefore = AIGroups::current->groups.size();
    Soldier::Kill(*one->aliveSoldiers[0]->GetComponent<Soldier>());
    Soldier::Kill(*one->aliveSoldiers[1]->GetComponent<Soldier>());
    Run(12);
    EXPECT_EQ(one->aliveSoldiers.size(), 4u);
    int living = 0;
    // The list's size alone cannot tell a living soldier from a fallen one, so each entry is
    // looked at. The handle is tested first because its object may already be gone.
    for (const auto& h : one->aliveSoldiers) living += h && !h->GetComponent<Soldier>()->HasDied();
    EXPECT_EQ(living, 4);
    EXPECT_EQ(AIGroups::current->groups.size() - groupsBefore, 2u);
}

TEST_F(ScriptedAITest, TheOpponentSwitchStopsTheLevelThatPlaysAndStartsItWhereItStopped) {
    Levels().StartAI(0);
    Run(1);
    auto* one = Levels().aILevelOne.Get();
    ASSERT_EQ(ComputerSoldiers(), 3);
    // With nobody left alive the level has every reason to send more, so the empty field after 30
    // s can only come from the switch.
    for (const auto& h : one->aliveSoldiers) Soldier::Kill(*h->GetComponent<Soldier>());
    // The pause menu's switch: every opponent playing goes off, the level with the computer.
    EXPECT_FALSE(Opponents::Current().Switch());
    EXPECT_FALSE(Opponents::Current().AnyPlaying());
    EXPECT_FALSE(one->Enabled());
    EXPECT_FALSE(Rifles().Enabled());
    EXPECT_FALSE(Levels().aILevelTwo->Enabled()) << "a level that was not playing stays off";
    Run(30);
    int living = 0;
    for (const auto& h : one->aliveSoldiers) living += h && !h->GetComponent<Soldier>()->HasDied();
    EXPECT_EQ(living, 0) << "switched off, the level sends nobody";
    // Switch returns whether the opponents play after the call: false when it stopped them above,
    // true now that they are back.
    EXPECT_TRUE(Opponents::Current().Switch());
    EXPECT_TRUE(one->Enabled());
    EXPECT_TRUE(Rifles().Enabled());
    EXPECT_FALSE(Levels().aILevelTwo->Enabled()) << "only what was switched off comes back";
    Run(12.5);
    living = 0;
    for (const auto& h : one->aliveSoldiers) living += h && !h->GetComponent<Soldier>()->HasDied();
    EXPECT_EQ(living, 4) << "on again, it tops its riflemen up";
}

TEST_F(ScriptedAITest, LevelTwoSendsGrenadiersAndReinforcesOnceDownToThree) {
    engine::LogCapture log;
    Levels().StartAI(1);
    Run(1);
    EXPECT_TRUE(log.Contains("AI level two started"));
    auto* two = Levels().aILevelTwo.Get();
    ASSERT_EQ(two->aliveSoldiers.size(), 4u);
    for (const auto& h : two->aliveSoldiers)
        EXPECT_EQ(h->GetComponent<Soldier>()->SoldierClassProp(), SoldierClassEnum::Grenadier);
    // (Not so long that they reach the player's edge, which ends the battle.)
    Run(12);
    EXPECT_EQ(ComputerSoldiers(), 4) << "no reinforcement while four are alive";
    // Three alive is the mark for reinforcing, but the new group waits 11.5 s. Nobody has come
    // after 11 s, and after 12 s there are 3 + 4 = 7.
    Soldier::Kill(*two->aliveSoldiers[0]->GetComponent<Soldier>());
    Run(11);
    EXPECT_EQ(ComputerSoldiers(), 3) << "the fallen one's body has gone, nobody new yet";
    Run(1);
    EXPECT_EQ(ComputerSoldiers(), 7) << "four more, 11.5 s after it fell to three";
}

TEST_F(ScriptedAITest, LevelThreeSendsOneMixedWave) {
    engine::LogCapture log;
    Levels().StartAI(2);
    Run(1);
    EXPECT_TRUE(log.Contains("AI level three started"));
    // Indexed by the numeric value of the class, so it needs a slot for each value in
    // SoldierClassEnum and has to grow with it.
    int byClass[7] = {};
    for (engine::GameObject* o : Scene().FindAllWithTag(tags::kBritishSoldier))
        if (auto* s = o->GetComponent<Soldier>())
            byClass[static_cast<int>(s->SoldierClassProp())]++;
    EXPECT_EQ(byClass[static_cast<int>(SoldierClassEnum::Riflemen)], 4);
    EXPECT_EQ(byClass[static_cast<int>(SoldierClassEnum::Machinegunner)], 1);
    EXPECT_EQ(byClass[static_cast<int>(SoldierClassEnum::Grenadier)], 4);
    EXPECT_EQ(byClass[static_cast<int>(SoldierClassEnum::Officer)], 1);
    EXPECT_EQ(byClass[static_cast<int>(SoldierClassEnum::Marksman)], 2);
    // The twelve soldiers, 4 + 1 + 4 + 1 + 2, walk in five groups rather than as one.
    EXPECT_EQ(AIGroups::current->groups.size(), 5u);
    Run(15);
    EXPECT_EQ(ComputerSoldiers(), 12) << "one wave only";
}

TEST_F(ScriptedAITest, TheSelectorStartsOnlyTheScriptAskedFor) {
    struct Case {
        int id;
        bool one, two, three;
    };
    for (const Case c :
         {Case{0, true, false, false}, Case{1, false, true, false}, Case{2, false, false, true},
          Case{3, false, false, false}, Case{-1, false, false, false}}) {
        // Each case gets a fresh set of levels, or a level enabled by an earlier case would still
        // be on. The ids 3 and -1 match no script and must leave all three off.
        AILevelSelector& s = BuildScriptedLevels(Scene());
        s.StartAI(c.id);
        EXPECT_EQ(s.aILevelOne->Enabled(), c.one) << c.id;
        EXPECT_EQ(s.aILevelTwo->Enabled(), c.two) << c.id;
        EXPECT_EQ(s.aILevelThree->Enabled(), c.three) << c.id;
    }
}

TEST_F(ScriptedAITest, TheSweepSendsGroupsOnOnlyWhenThePlayerHasNobody) {
    // A group still walking in: asked to leave, it starts looking for its members to settle.
    std::vector<engine::ObjectHandle> members;
    for (int i = 0; i < 3; ++i)
        members.push_back(
            Make(SoldierClassEnum::Riflemen, UnitOwner::Computer, 12).Owner().GetHandle());
    AIGroup& group = AIGroups::current->AddGroup(members);
    Soldier& player = Make(SoldierClassEnum::Riflemen, UnitOwner::Player, -12);
    Scene().CreateObject("Sweep").AddComponent<AICommonBehaviour>();
    Run(4);
    EXPECT_FALSE(group.IsInvoking("LeaveWhenAllInTrench")) << "the player has a soldier left";
    Soldier::Kill(player);
    Run(4);
    // The group may still be waiting for its members or may already have tried to leave when this
    // is read, and either one shows that the sweep reached it.
    EXPECT_TRUE(group.IsInvoking("LeaveWhenAllInTrench") || group.tryLeavingTimes > 0);
}

}  // namespace
}  // namespace game
