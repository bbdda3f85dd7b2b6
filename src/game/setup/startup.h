#pragma once
// The battle startups. Once before the battle's first frame they turn the generic battle scene
// into one battle: the campaign's Startup reads the current level from the level file, the
// FreeplayStartup builds a level record from the player's choices; both then create the trenches,
// set the weather and ambience, show the allowed unit buttons, size the field, move the edge
// volumes and hand the computer opponent its lists, timers, special slots and probabilities
// before starting it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/box_volume.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "game/setup/level_class.h"

namespace game {

class Audio;
class SelectedButtons;

// What the two startups share: the scene's objects and the steps of the sequence.
class BattleStartup : public engine::Component {
  public:
    // Trenches stand on the ground line; the edge markers a little lower, at depth 0.
    static constexpr float kTrenchHeight = -13.9f;
    static constexpr float kMarkerHeight = -14.0f;

    // Scene-set.
    std::vector<engine::ObjectHandle> yellowButtons;
    std::vector<engine::ObjectHandle> yellowOffButtons;
    std::vector<engine::ObjectHandle> redButtons;
    std::vector<engine::ObjectHandle> redOffButtons;
    engine::ObjectHandle weatherRain;
    engine::Handle<engine::BoxVolume> soldierSpawnLeft, soldierSpawnRight;
    engine::ObjectHandle endLeftTrigger, endRightTrigger;
    engine::ObjectHandle mortarTriggerLeft, mortarTriggerRight;
    engine::Template trenchPrefab;
    bool shouldStartAI = true;
    engine::Handle<Audio> audios;
    engine::Handle<Audio> audioAmbience;
    engine::ObjectHandle leftBoundMarker, rightBoundMarker;
    // Shows exactly the named battle-screen buttons and lays them out (the battle screen's own
    // way); without it the startup shows and hides the button objects itself.
    std::function<void(const std::vector<std::string>&)> showButtons;
    // The camera controllers' horizontal limits, (xLeft, xRight); set by SetSize.
    float cameraXLeft = 0, cameraXRight = 0;

    // Run-time.
    LevelClass::Level currentLevel;
    SelectedButtons* buttonSelection = nullptr;
    engine::Vec3 specialButtonPos1, specialButtonPos2;
    int trenchNumber = 0;
    // The unit and special buttons this battle shows, by name.
    std::vector<std::string> shownButtons;
    // The whole sequence ran; a refused level leaves the scene unprepared.
    bool prepared = false;

    void SetTrenches();
    engine::GameObject* GenerateTrench(double x);
    void SetWeatherSound();
    void PlayAmbient();
    void SetNormalButtons();
    void SetSize();
    void SetColliders();
    void SetSpecialButtons();
    void SetAIButtons();
    void SetSpecialButtonsAI();
    void StartAI();
    // The opponent's timers, mortar area and probabilities; bonus is the difficulty's extra wait.
    void SetupAIValues(float bonus);
    bool RainShown() const;

  protected:
    // Steps 3 to 12 of the sequence, once the level record is known.
    void RunSequence(bool campaign);
    virtual void SetWeather() = 0;
    std::string Direction() const;
    void RememberSpecialSlots();
    void GuardedSpecialButtons(bool resetFreeplayChoices);
    SelectedButtons* FindSelection() const;
};

class Startup : public BattleStartup {
  public:
    static constexpr const char* kLevelData = "LevelData/LevelData";

    LevelClass::LevelModel allLevelData;
    int currentLevelID = 1;
    // The campaign attacks from the left; the headless runner's balance battles keep the
    // direction they chose, to measure a level from the other edge as well.
    bool keepsDirection = false;

    void ResetSelectedButtonsFromFreeplay();
    void Start() override;

  protected:
    void SetWeather() override;
};

class FreeplayStartup : public BattleStartup {
  public:
    // A level record to fight instead of the one built from the choices (the headless runner's
    // explicit levels).
    std::optional<LevelClass::Level> givenLevel;
    engine::Handle<Audio> audioWeather;

    static LevelClass::Level CreateLevel(const SelectedButtons& selection);
    static int GetWidth(const std::string& size);
    static std::vector<double> GetTrenchPositions(const std::string& size);
    static std::vector<int> GetNormalUnits(const std::vector<std::string>& active);
    static std::vector<int> GetSpecials(const std::vector<std::string>& active);
    static bool GetWeather(const std::string& weather);
    static std::vector<int> GetTimerAdditions(const std::string& difficulty);

    void Start() override;

  protected:
    void SetWeather() override;
};

}  // namespace game
