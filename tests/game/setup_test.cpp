/*
 * Builds whole level scenes and checks how the startup turns a menu selection or a level file into
 * a battle: trenches, field markers, rain, the opponent's units and their recharge times. Tests
 * fill in choices, the store or a temporary level file first and then call Load, whose scene
 * builder reads them and whose single step runs the startup. The other half is refusal: a bad
 * level has to be named in the log and leave no trench or soldier behind. The last tests use
 * DataSaver directly, on the packaged levels and on files in a temporary data folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/clock.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "game/ai/ai_button_timers.h"
#include "game/ai/ai_values.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"
#include "game/setup/data_saver.h"
#include "game/setup/selected_buttons.h"
#include "game/setup/startup.h"
#include "scenes/level_scenes.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using Sp = AIValues::Specials;

// A folder of its own under the system's temporary folder, removed afterwards.
class TempFolder {
  public:
    // The process id in the name keeps test runs side by side out of each other's folders.
    // Anything left there by an earlier process with the same id is removed first.
    explicit TempFolder(const std::string& name)
        : path(fs::temp_directory_path() / ("nml-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

// Holds what a scene is built from (choices, withSelection, withButtons, resources) and what came
// out of it (made, selection, shown). A test changes the first group and then calls Load, as often
// as it likes; made and selection belong to the latest scene and are stale after the next Load.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Random::Seed(3);
        // The store is a member of this fixture and is only lent out here, so TearDown has to
        // clear the pointer before the fixture dies.
        engine::KeyValueStore::SetCurrent(&store);
        for (const char* name : {kCampaignScene, kFreeplayScene}) {
            // Runs at every load, not now, so it sees the flags and choices as the test has set
            // them by then.
            runtime.RegisterScene(name, [this](engine::Scene& s) {
                if (withSelection) {
                    engine::GameObject& o = s.CreateObject("ButtonSelection");
                    o.SetTag(std::string(tags::kButtonSelection));
                    selection = &o.AddComponent<SelectedButtons>();
                    *selection = choices;
                }
                made = BuildLevelScene(s);
                if (withButtons) AddSpecialButtons(s);
            });
        }
    }
    void TearDown() override {
        // The resource folder is global, and the temporary one is deleted with this fixture, so
        // tests that read the packaged levels need the real folder back.
        DataSaver::SetResourceFolder(NML_DATA_DIR);
        engine::KeyValueStore::SetCurrent(nullptr);
        engine::Time::Reset();
    }
    // Special buttons off to the side and the two slot placeholders, as a battle screen has them.
    void AddSpecialButtons(engine::Scene& s) {
        for (const char* name : {"AbilityArtilleryOn", "CreateGrenadierOn", "CreateTankOn"}) {
            engine::GameObject& b = s.CreateObject(name);
            // Far from both slots, so a button found at x = 4 or 6 later must have been moved
            // there by the startup.
            b.SetLocalPosition({50, 50, 0});
            made.startup->redButtons.push_back(b.GetHandle());
        }
        for (float x : {4.0f, 6.0f}) {
            engine::GameObject& slot = s.CreateObject("SpecialSlot");
            slot.SetLocalPosition({x, 1, 0});
            made.startup->redOffButtons.push_back(slot.GetHandle());
        }
        // Stands in for the screen: it keeps the names that the startup wants shown so that a test
        // can compare them.
        made.startup->showButtons = [this](const std::vector<std::string>& names) {
            shown = names;
        };
    }
    // Loading only builds the scene; the startup does its work in the step that follows, so
    // results can be read once this returns.
    void Load(const char* scene) {
        runtime.LoadScene(scene);
        runtime.Step();
    }
    engine::Scene& Scene() { return *runtime.ActiveScene(); }
    float X(engine::GameObject* o) { return o->Position().x; }
    // Writes a level file into a resource folder of its own and reads levels from there.
    void UseLevelFile(const std::string& text) {
        fs::create_directories(resources.path / "LevelData");
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before anything reads it. Binary mode keeps the bytes exactly as given.
        std::ofstream(resources.path / "LevelData" / "LevelData.json", std::ios::binary) << text;
        DataSaver::SetResourceFolder(resources.path);
    }
    // A level that the startup accepts. Several tests swap out parts of this text by searching for
    // it literally, so a change of spacing or wording here has to be made there too, or the search
    // finds nothing and the replace throws.
    static std::string Level(int id, const std::string& specials = "[1, 0, 1, 1, 0, 0]",
                             const std::string& extra = "") {
        return "{\"Id\": " + std::to_string(id) +
               ", \"LevelWidth\": 12, \"TrenchPositionsX\": [-8, 0, 8], "
               "\"PlayerUnitsNormal\": [1, 1, 0, 0], \"AiUnitsNormal\": [1, 0, 1, 0], "
               "\"AiUnitsNormalTimerAdditions\": [2, 2, 2, 2], "
               "\"AiUnitsNormalProbabilityModifier\": [0.1, 0.8, 0.3, 0.7], "
               "\"AiUnitsNormalMaxProbability\": [0.9, 0.8, 0.6, 0.5], \"AiUnitsSpecial\": " +
               specials + ", \"IsRaining\": true" + extra + "}";
    }
    // n trenches half a unit apart from x = -8.
    static std::string ManyTrenches(std::size_t n) {
        // The spacing keeps the trenches inside a field of width 12: 32 of them end at -8 + 31 *
        // 0.5 = 7.5 and 33 end at 8. A refusal of 33 can therefore only be about their number.
        std::string list = "[";
        for (std::size_t i = 0; i < n; ++i) list += (i ? ", " : "") + std::to_string(-8 + 0.5 * i);
        return list + "]";
    }
    static std::string File(const std::vector<std::string>& levels) {
        std::string text = "{\"levels\": [";
        for (std::size_t i = 0; i < levels.size(); ++i) text += (i ? ", " : "") + levels[i];
        return text + "]}";
    }

    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Runtime runtime;
    // Makes this runtime's world the current one, so it has to be declared after runtime and is
    // destroyed before it.
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    bool withSelection = true;
    bool withButtons = false;
    std::vector<std::string> shown;
    SelectedButtons choices;
    SelectedButtons* selection = nullptr;
    LevelScene made;
    TempFolder resources{"resources"};
};

TEST_F(StartupTest, ASmallSunnyEasyFreeplayBattle) {
    choices.selectedSize = "SizeSmallOff";
    choices.selectedWeather = "WeatherSunnyOff";
    choices.selectedDifficulty = "DifficultyEasyOff";
    choices.activeNormalButtons = {"CreateMarksmanOn", "CreateRiflemenOn"};
    engine::LogCapture log;
    Load(kFreeplayScene);
    BattleStartup& s = *made.startup;
    ASSERT_TRUE(s.prepared);
    EXPECT_EQ(s.currentLevel.Id, 100);
    // Trenches Trench_0 and Trench_1 at -6 and 6 on the ground line, numbered and listed.
    const auto& list = AIValues::current->trenchList;
    ASSERT_EQ(list.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* t = list[i].Get();
        EXPECT_EQ(t->Name(), "Trench_" + std::to_string(i));
        EXPECT_FLOAT_EQ(t->Position().x, i == 0 ? -6.0f : 6.0f);
        EXPECT_FLOAT_EQ(t->Position().y, -13.9f);
        EXPECT_EQ(AIValues::TrenchOf(list[i])->trenchID, i);
        // Looking the trench up by name gives the same object as the list, so no other object has
        // taken the name first.
        EXPECT_EQ(Scene().Find("Trench_" + std::to_string(i)), t);
    }
    EXPECT_EQ(log.Count("Generating Trench.."), 2);
    // Width 10: edges, spawn boxes half a unit beyond them, mortar zones inside, end zones.
    const BattleField& f = made.field;
    EXPECT_FLOAT_EQ(X(f.leftBoundMarker), -10);
    EXPECT_FLOAT_EQ(X(f.rightBoundMarker), 10);
    EXPECT_FLOAT_EQ(f.leftBoundMarker->Position().y, -14);
    // A box's centre lies 1.5 beyond the edge of the field. The box reaches one unit to each side,
    // which leaves its near side the half unit beyond.
    EXPECT_FLOAT_EQ(X(f.soldierSpawnLeft), -11.5f);
    EXPECT_FLOAT_EQ(X(f.soldierSpawnRight), 11.5f);
    EXPECT_FLOAT_EQ(X(f.mortarTriggerLeft), -9);
    EXPECT_FLOAT_EQ(X(f.mortarTriggerRight), 9);
    EXPECT_FLOAT_EQ(X(f.endLeftTrigger), -11.25f);
    EXPECT_FLOAT_EQ(X(f.endRightTrigger), 11.25f);
    EXPECT_FLOAT_EQ(f.soldierSpawnRight->Position().y, -14);
    EXPECT_FLOAT_EQ(s.cameraXLeft, -10);
    EXPECT_FLOAT_EQ(s.cameraXRight, 10);
    EXPECT_FALSE(s.RainShown());
    EXPECT_TRUE(log.Contains("Rain is False"));
    // The opponent gets the player's units, 3 seconds slower, and starts with one of them.
    AIButtonTimers& timers = *AIButtonTimers::current;
    EXPECT_FLOAT_EQ(timers.timerRiflemen->maxTime, timers.waitTimeRiflemen + 3);
    EXPECT_FLOAT_EQ(timers.timerOfficer->maxTime, timers.waitTimeOfficer + 3);
    // Riflemen come first although the choices name the marksman first: the list follows the
    // startup's own order of units, not the selection's.
    EXPECT_EQ(AIValues::current->aiAvailableSoldiers,
              (std::vector<AIValues::Soldiers>{AIValues::Soldiers::Riflemen,
                                               AIValues::Soldiers::Marksman}));
    EXPECT_EQ(AIValues::current->playerMortarTrigger.Get(), f.mortarTriggerLeft);
    EXPECT_FALSE(Scene().FindAllWithTag(tags::kBritishSoldier).empty());
}

TEST_F(StartupTest, TheLevelsButtonsShowAndTheSpecialsTakeTheirSlots) {
    withButtons = true;
    choices.activeNormalButtons = {"CreateMarksmanOn", "CreateRiflemenOn"};
    choices.activeSpecialButtons = {"AbilityArtilleryOn", "CreateGrenadierOn", "CreateTankOn"};
    Load(kFreeplayScene);
    // The first special goes to slot 1; the second and then the third to slot 2.
    EXPECT_EQ(shown, (std::vector<std::string>{"CreateRiflemenOn", "CreateMarksmanOn",
                                               "AbilityArtilleryOn", "CreateTankOn"}));
    const auto& red = made.startup->redButtons;
    EXPECT_FLOAT_EQ(red[0]->LocalPosition().x, 4);
    EXPECT_FLOAT_EQ(red[1]->LocalPosition().x, 6);
    EXPECT_FLOAT_EQ(red[2]->LocalPosition().x, 6);
    // A placeholder is switched off once a button stands in its slot.
    EXPECT_FALSE(made.startup->redOffButtons[0]->ActiveSelf());
    EXPECT_FALSE(made.startup->redOffButtons[1]->ActiveSelf());
}

TEST_F(StartupTest, TheSizeDecidesWidthAndTrenches) {
    struct Case {
        const char* size;
        int width;
        std::vector<double> trenches;
    };
    // The empty size shows the fallback: it gives the same field as the large one.
    for (const Case& c :
         {Case{"SizeSmallOff", 10, {-6, 6}}, Case{"SizeMediumOff", 13, {-10.5, 0, 10.5}},
          Case{"SizeLargeOff", 15, {-12, -5, 5, 12}}, Case{"", 15, {-12, -5, 5, 12}}}) {
        SCOPED_TRACE(c.size);
        choices.selectedSize = c.size;
        Load(kFreeplayScene);
        EXPECT_EQ(made.startup->currentLevel.LevelWidth, c.width);
        EXPECT_EQ(made.startup->currentLevel.TrenchPositionsX, c.trenches);
        EXPECT_EQ(AIValues::current->trenchList.size(), c.trenches.size());
        EXPECT_FLOAT_EQ(X(made.field.rightBoundMarker), static_cast<float>(c.width));
    }
}

TEST_F(StartupTest, AttackingFromTheRightSwapsTheSpawnBoxesAndThePlayersMortarZone) {
    choices.selectedSize = "SizeSmallOff";
    choices.selectedDirection = "AttackDirectionRightOff";
    choices.activeNormalButtons = {"CreateRiflemenOn"};
    Load(kFreeplayScene);
    // The two boxes trade places but keep their names, so after this soldierSpawnLeft stands on
    // the right. Code that needs a side must look at the position.
    EXPECT_FLOAT_EQ(X(made.field.soldierSpawnLeft), 11.5f);
    EXPECT_FLOAT_EQ(X(made.field.soldierSpawnRight), -11.5f);
    EXPECT_EQ(AIValues::current->playerMortarTrigger.Get(), made.field.mortarTriggerRight);
    // The computer's first squad enters at the left edge.
    const auto units = Scene().FindAllWithTag(tags::kBritishSoldier);
    ASSERT_FALSE(units.empty());
    // The box now reaches from -12.5 to -10.5, so a soldier from it is still beyond the edge at
    // -10 after the single step.
    for (engine::GameObject* u : units) EXPECT_LT(u->Position().x, -10);
}

TEST_F(StartupTest, WithNoNormalUnitTheOpponentGetsNoneButItsTimersStillExist) {
    choices.activeSpecialButtons = {"CreateGrenadierOn"};
    Load(kFreeplayScene);
    EXPECT_TRUE(AIValues::current->aiAvailableSoldiers.empty());
    // The timers are optionals that other code reads, so they must be filled in even when the
    // opponent has no ordinary unit to send.
    EXPECT_TRUE(AIButtonTimers::current->timerRiflemen.has_value());
    EXPECT_TRUE(AIButtonTimers::current->timerMarksman.has_value());
    EXPECT_EQ(AIButtonTimers::current->sp1->specialType, Sp::Grenadier);
    EXPECT_TRUE(Scene().FindAllWithTag(tags::kBritishSoldier).empty());
}

TEST_F(StartupTest, FreeplayRainFollowsTheWeatherEveryTime) {
    struct Case {
        const char* weather;
        bool rain;
    };
    // Both names with Sunny in them stay dry, and the other two, the empty one among them, bring
    // rain.
    for (const Case c : {Case{"WeatherSunnyOff", false}, Case{"WeatherRainOn", true},
                         Case{"SunnyDay", false}, Case{"", true}}) {
        SCOPED_TRACE(c.weather);
        choices.selectedWeather = c.weather;
        // Twenty different seeds show that chance has no part in freeplay weather, unlike the
        // campaign below.
        for (int seed = 0; seed < 20; ++seed) {
            engine::Random::Seed(static_cast<uint64_t>(seed));
            Load(kFreeplayScene);
            EXPECT_EQ(made.startup->RainShown(), c.rain);
        }
    }
}

TEST_F(StartupTest, ACampaignLevelRainsHalfTheTimeWhateverItAsks) {
    UseLevelFile(File({Level(3)}));
    store.SetInt("CurrentLevelID", 3);
    engine::LogCapture log;
    int rain = 0;
    for (int seed = 0; seed < 400; ++seed) {
        engine::Random::Seed(static_cast<uint64_t>(seed));
        Load(kCampaignScene);
        ASSERT_TRUE(made.startup->prepared);
        rain += made.startup->RainShown() ? 1 : 0;
    }
    // The log repeats what the level asks for, which is rain in all 400 loads, while RainShown
    // tells what was drawn.
    EXPECT_EQ(log.Count("Rain is True"), 400);
    // A fair draw gives 200 on average with a standard deviation of sqrt(400 * 0.25) = 10, so the
    // bounds lie four deviations away. The seeds are fixed, so the count is the same on every run.
    EXPECT_GT(rain, 160);
    EXPECT_LT(rain, 240);
}

TEST_F(StartupTest, CampaignDifficultyLengthensTheOrdinaryRecharges) {
    UseLevelFile(File({Level(3)}));
    store.SetInt("CurrentLevelID", 3);
    struct Case {
        std::optional<int> difficulty;
        float extra;
    };
    // Level() lists 2 s for each ordinary unit, and difficulty 3 leaves it at that, while 2 and 1
    // lengthen it to 4 and 5.
    for (const Case c : {Case{1, 5}, Case{2, 4}, Case{3, 2}, Case{std::nullopt, 2}}) {
        SCOPED_TRACE(c.difficulty.value_or(-1));
        if (c.difficulty) {
            store.SetInt("CampaignDifficulty", *c.difficulty);
        } else {
            // The cases share one store, so the difficulty of the case before must be taken out to
            // test an unset one.
            store.DeleteKey("CampaignDifficulty");
        }
        Load(kCampaignScene);
        const AIButtonTimers& t = *AIButtonTimers::current;
        EXPECT_FLOAT_EQ(t.timerRiflemen->maxTime, t.waitTimeRiflemen + c.extra);
        EXPECT_FLOAT_EQ(t.timerMachinegunner->maxTime, t.waitTimeMachinegunner + c.extra);
        if (!c.difficulty) {
            // The value assumed for an unset difficulty is also written back to the store.
            EXPECT_EQ(store.GetInt("CampaignDifficulty"), 3);
        }
    }
}

TEST_F(StartupTest, OnlyTheFirstTwoSpecialsGetASlot) {
    UseLevelFile(File({Level(4, "[1, 0, 1, 1, 0, 0]")}));
    store.SetInt("CurrentLevelID", 4);
    // Chosen only so that the campaign has something to reset, which the checks at the end look
    // for.
    choices.selectedDirection = "AttackDirectionRightOff";
    Load(kCampaignScene);
    EXPECT_EQ(AIValues::current->aiAvailableSpecials,
              (std::vector<Sp>{Sp::Grenadier, Sp::Mortar, Sp::Artillery}));
    const AIButtonTimers& t = *AIButtonTimers::current;
    // The entries of [1, 0, 1, 1, 0, 0] set to 1 give Grenadier, Mortar and Artillery, in that
    // order, and the first two take sp1 and sp2.
    EXPECT_EQ(t.sp1->specialType, Sp::Grenadier);
    EXPECT_EQ(t.sp2->specialType, Sp::Mortar);
    EXPECT_FLOAT_EQ(t.sp2->button.maxTime, t.waitTimeMortar);
    // The third special gets no recharge timer and simply counts as ready.
    EXPECT_FALSE(t.timerArtillery.has_value());
    EXPECT_TRUE(t.isArtilleryReady);
    // The campaign resets the freeplay direction: the player attacks from the left.
    EXPECT_EQ(selection->selectedDirection, "AttackDirectionLeftOff");
    EXPECT_EQ(selection->selectedFlag, "GermanFlagOff");
    EXPECT_EQ(AIValues::current->playerMortarTrigger.Get(), made.field.mortarTriggerLeft);
    // Width 12 plus 1.5 puts the box at 13.5, on the left because the direction was reset.
    EXPECT_FLOAT_EQ(X(made.field.soldierSpawnLeft), -13.5f);
}

TEST_F(StartupTest, TheFirstLevelWithTheIdIsFought) {
    std::string second = Level(2);
    // 16 is the length of the text being replaced. The two levels then share the id 2 and differ
    // in width alone, so the width tells which was taken.
    second.replace(second.find("\"LevelWidth\": 12"), 16, "\"LevelWidth\": 20");
    UseLevelFile(File({Level(2), second}));
    store.SetInt("CurrentLevelID", 2);
    Load(kCampaignScene);
    EXPECT_EQ(made.startup->currentLevel.LevelWidth, 12);
}

// The campaign takes its level from the file and can do without a selection, logging the message
// below. Freeplay makes its level out of the selection, so without one there is nothing to fight
// over.
TEST_F(StartupTest, WithoutASelectionTheCampaignStillStartsAndFreeplayDoesNot) {
    withSelection = false;
    UseLevelFile(File({Level(3)}));
    store.SetInt("CurrentLevelID", 3);
    engine::LogCapture log;
    Load(kCampaignScene);
    EXPECT_TRUE(
        log.Contains("Exception throws probably because no special buttons were selected. \n"));
    EXPECT_TRUE(made.startup->prepared);
    Load(kFreeplayScene);
    EXPECT_FALSE(made.startup->prepared);
    EXPECT_TRUE(AIValues::current->trenchList.empty());
}

TEST_F(StartupTest, AMalformedLevelFileIsRefusedAndNoBattleIsHalfBuilt) {
    struct Case {
        std::string name;
        std::string text;
        std::vector<std::string> said;
    };
    const std::string level = Level(3);
    // Changes one part of an otherwise good level, so that a refusal can only be due to that part.
    auto with = [&level](const std::string& from, const std::string& to) {
        std::string t = level;
        t.replace(t.find(from), from.size(), to);
        return File({t});
    };
    // Each said list holds what the log must name, mostly the level, the field and the fault. In
    // the recharge case -9 at entry 0 is still within bounds and -10 at entry 2 is the one to be
    // reported.
    const std::vector<Case> cases = {
        {"not ASCII",
         with("\"IsRaining\": true", "\"IsRaining\": true, \"Name\": \"Ypres \xc3\xa9\""),
         {"not plain ASCII"}},
        {"not JSON", File({level}).substr(0, 40), {"not JSON"}},
        {"special list too short",
         with("[1, 0, 1, 1, 0, 0]", "[1, 0, 1, 1, 0]"),
         {"level 3", "\"AiUnitsSpecial\"", "5 entries"}},
        {"normal list too short",
         with("\"AiUnitsNormal\": [1, 0, 1, 0]", "\"AiUnitsNormal\": [1]"),
         {"level 3", "\"AiUnitsNormal\""}},
        {"wrong type",
         with("\"LevelWidth\": 12", "\"LevelWidth\": \"12\""),
         {"level 3", "\"LevelWidth\"", "whole number"}},
        {"wrong entry type",
         with("[0.1, 0.8", "[\"a\", 0.8"),
         {"level 3", "\"AiUnitsNormalProbabilityModifier\"", "entry 0"}},
        {"missing field",
         with(", \"IsRaining\": true", ""),
         {"level 3", "\"IsRaining\"", "missing"}},
        {"levels not a list", "{\"levels\": 3}", {"\"levels\""}},
        {"recharge cut to nothing",
         with("[2, 2, 2, 2]", "[-9, 2, -10, 2]"),
         {"level 3", "\"AiUnitsNormalTimerAdditions\"", "entry 2", "more than 9 s"}},
        {"trench outside the field",
         with("[-8, 0, 8]", "[-8, 0, 18]"),
         {"level 3", "\"TrenchPositionsX\""}},
        {"more trenches than a level may hold",
         with("[-8, 0, 8]", ManyTrenches(LevelClass::kMostTrenches + 1)),
         {"level 3", "\"TrenchPositionsX\"", "has 33 trenches", "at most 32"}},
    };
    store.SetInt("CurrentLevelID", 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLevelFile(c.text);
        engine::LogCapture log;
        Load(kCampaignScene);
        bool named = false;
        for (const engine::LogLine& line : log.Lines()) {
            if (line.level != engine::LogLevel::Error) continue;
            // The path and all the parts have to stand in the same error line; pieces scattered
            // over several lines do not count.
            bool all = line.text.find("LevelData\\LevelData") != std::string::npos;
            for (const std::string& part : c.said)
                all = all && line.text.find(part) != std::string::npos;
            named = named || all;
        }
        EXPECT_TRUE(named);
        EXPECT_TRUE(log.Contains("The campaign battle cannot start"));
        EXPECT_FALSE(made.startup->prepared);
        EXPECT_TRUE(AIValues::current->trenchList.empty());
        EXPECT_EQ(Scene().Find("Trench_0"), nullptr);
        // The opponent acts over time, so a battle started by halves might show its first soldiers
        // only after some frames.
        for (int i = 0; i < 120; ++i) runtime.Step();
        EXPECT_TRUE(Scene().FindAllWithTag(tags::kBritishSoldier).empty());
    }
}

TEST_F(StartupTest, AsManyTrenchesAsALevelMayHoldAreMade) {
    std::string level = Level(3);
    // 10 is the length of "[-8, 0, 8]". This is the largest count allowed, one less than the
    // refused case above.
    level.replace(level.find("[-8, 0, 8]"), 10, ManyTrenches(LevelClass::kMostTrenches));
    UseLevelFile(File({level}));
    store.SetInt("CurrentLevelID", 3);
    Load(kCampaignScene);
    ASSERT_TRUE(made.startup->prepared);
    EXPECT_EQ(AIValues::current->trenchList.size(), LevelClass::kMostTrenches);
}

// A level file too large, or no file at all, is refused before a byte of it is taken in: the
// warnings say why and the battle is not half built.
TEST_F(StartupTest, ALevelFileThatIsNoFileOrTooLargeIsRefusedUnread) {
    const fs::path file = resources.path / "LevelData" / "LevelData.json";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* says;
    };
    // The lambdas only describe the files. Each one is run further down, once its folder is empty
    // again.
    for (const Case& c : {
             Case{"larger than the limit",
                  [&] {
                      // Spaces after the closing brace are still valid JSON and the level itself
                      // is good, so size is the only ground for refusing this file.
                      std::ofstream(file, std::ios::binary)
                          << File({Level(3)}) << std::string(DataSaver::kMostFileBytes, ' ');
                  },
                  "is larger than 1 MiB"},
             Case{"a folder", [&] { fs::create_directories(file / "x"); },
                  "is a folder, not a file"},
             Case{"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "is a pipe"},
         }) {
        SCOPED_TRACE(c.name);
        // The case before may have left a folder or a pipe under the file's name, which would get
        // in the way of the next one.
        fs::remove_all(resources.path / "LevelData");
        fs::create_directories(resources.path / "LevelData");
        c.make();
        // Set directly instead of through UseLevelFile, which would write to the path: opening a
        // pipe for writing waits until someone reads from it.
        DataSaver::SetResourceFolder(resources.path);
        store.SetInt("CurrentLevelID", 3);
        engine::LogCapture log;
        Load(kCampaignScene);
        EXPECT_TRUE(log.Contains("Failed To Load Data from: LevelData\\LevelData"));
        EXPECT_TRUE(log.Contains(c.says)) << c.name;
        EXPECT_FALSE(made.startup->prepared);
        std::string why;
        // PeekResource hands the reason back in why, so it is checked apart from what the startup
        // has logged.
        EXPECT_FALSE(
            DataSaver::PeekResource<LevelClass::LevelModel>(Startup::kLevelData, why).has_value());
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST_F(StartupTest, AnUnknownCurrentLevelStopsTheStartup) {
    UseLevelFile(File({Level(3)}));
    store.SetInt("CurrentLevelID", 9);
    engine::LogCapture log;
    Load(kCampaignScene);
    EXPECT_TRUE(log.Contains("has no level 9"));
    EXPECT_FALSE(made.startup->prepared);
    EXPECT_TRUE(AIValues::current->trenchList.empty());
}

TEST(LevelData, ThePackagedCampaignHoldsAll26Levels) {
    engine::LogCapture log;
    const auto model = DataSaver::loadDataResources<LevelClass::LevelModel>("LevelData/LevelData");
    ASSERT_TRUE(model.has_value());
    EXPECT_TRUE(log.Contains("Loaded Data from: LevelData\\LevelData"));
    for (int id = 1; id <= 26; ++id) {
        const LevelClass::Level* l = FindLevel(*model, id);
        ASSERT_NE(l, nullptr) << id;
        // Reads the levels shipped with the game, so an edit there that drops a level or leaves
        // fewer than two trenches is caught here.
        EXPECT_GE(l->TrenchPositionsX.size(), 2u);
        EXPECT_EQ(l->PlayerUnitsNormal[0], 1);
    }
}

TEST(LevelData, AMissingResourceGivesTheTwoWarnings) {
    engine::LogCapture log;
    EXPECT_FALSE(
        DataSaver::loadDataResources<LevelClass::LevelModel>("LevelData/Nowhere").has_value());
    EXPECT_TRUE(log.Contains("Failed To Load Data from: LevelData\\Nowhere"));
    EXPECT_TRUE(log.Contains("Error: "));
}

TEST(DataSaverFiles, SaveLoadAndDeleteInThePrivateDataFolder) {
    TempFolder home("xdg");
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer that getenv returned. After
    // this, old only tells whether the variable was set at all.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", home.path.c_str(), 1);
    {
        engine::LogCapture log;
        // Loading data that was never saved gives an empty record and a log line, not an error
        // that the caller has to handle.
        const auto empty = DataSaver::loadDataPersistentPath<LevelClass::LevelModel>("campaign");
        EXPECT_TRUE(empty.levels.empty());
        EXPECT_TRUE(log.Contains("Directory does not exist"));
        EXPECT_FALSE(DataSaver::deleteDataPersistantPath("campaign"));
    }
    LevelClass::LevelModel model;
    model.levels.push_back(FreeplayStartup::CreateLevel(SelectedButtons{}));
    {
        engine::LogCapture log;
        DataSaver::saveDataPersistantPath(model, "campaign");
        // The second save has to replace the first, so the width of 14 is what must come back
        // below.
        model.levels[0].LevelWidth = 14;
        DataSaver::saveDataPersistantPath(model, "campaign");
        const fs::path file = home.path / "nomansland" / "data" / "campaign.txt";
        EXPECT_TRUE(fs::exists(file));
        // Counts the folder's entries: saving twice leaves the one data file and nothing beside
        // it.
        EXPECT_EQ(
            std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
        std::string expected = "Saved Data to: " + file.string();
        // The log writes paths with backslashes, so the expected text is turned round to match.
        for (char& ch : expected) ch = ch == '/' ? '\\' : ch;
        EXPECT_EQ(log.Count(expected), 2);
    }
    {
        engine::LogCapture log;
        const auto back = DataSaver::loadDataPersistentPath<LevelClass::LevelModel>("campaign");
        ASSERT_EQ(back.levels.size(), 1u);
        EXPECT_EQ(back.levels[0].LevelWidth, 14);
        EXPECT_TRUE(log.Contains("Loaded Data from: \\"));
        EXPECT_TRUE(DataSaver::deleteDataPersistantPath("campaign"));
        EXPECT_TRUE(log.Contains("Data deleted from: "));
        EXPECT_FALSE(DataSaver::deleteDataPersistantPath("campaign"));
        EXPECT_TRUE(log.Contains("File does not exist"));
        EXPECT_TRUE(
            DataSaver::loadDataPersistentPath<LevelClass::LevelModel>("campaign").levels.empty());
    }
    {
        // A data file past the limit is refused unread and gives the empty record.
        DataSaver::saveDataPersistantPath(model, "campaign");
        // Appends to a good file, so that the record before the padding could still be read if the
        // size were not checked.
        std::ofstream(DataSaver::DataFilePath("campaign"), std::ios::app)
            << std::string(DataSaver::kMostFileBytes, ' ');
        engine::LogCapture log;
        EXPECT_TRUE(
            DataSaver::loadDataPersistentPath<LevelClass::LevelModel>("campaign").levels.empty());
        EXPECT_TRUE(log.Contains("is larger than 1 MiB"));
    }
    // Puts the variable back as it was, unset included, because the environment is shared with the
    // tests that follow.
    if (old) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
}  // namespace game
