#pragma once
// The campaign's screens: the menu with its side and difficulty choosers, beginning a new
// campaign, the two-part map, starting a level, the upgrade tree and its notices, and the
// special-unit selection that opens level by level.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/sequence.h"
#include "engine/ui.h"

namespace game {

inline constexpr int kCampaignLevels = 26;
// The first level of the second map.
inline constexpr int kSecondMapFirstLevel = 19;
// The levels on which the six specials arrive, in the order of their notice pictures.
inline constexpr std::array<int, 6> kSpecialArrivalLevels = {5, 8, 11, 14, 17, 20};

class MenuNotice;

// The level the campaign's screens show and its next battle fights: the stored "CurrentLevelID",
// or, when that is no campaign level (a damaged or hand-edited store), the nearest one. Reading
// never writes it back; the next battle stores the level it fights.
int CampaignLevelToPlay();
// For the player, what is wrong with the stored level; empty when it is a campaign level.
std::string StoredLevelNotice();
// For the player, why the campaign battle of this level cannot start (the level data cannot be
// read or has no such level); empty when it can. The reason is logged as an error too.
std::string CampaignBattleProblem(int level);
// True when that battle can start; otherwise shows why on the notice and stays.
bool CheckCampaignBattle(int level, MenuNotice* notice);

class CampainCanvas : public engine::Component {
  public:
    engine::Handle<engine::Canvas> mainMenuCanvas, campaignCanvas;
    void ChangeCanvas();
};

// A side or difficulty chooser: one chosen button among its buttons.
class CampaignChooser : public engine::Component {
  public:
    std::vector<engine::Handle<engine::GameObject>> buttonsToSwitch;
    engine::Handle<engine::GameObject> selectedButton;

  protected:
    void Choose(engine::GameObject& button);
};

class SelectCountry : public CampaignChooser {
  public:
    engine::Handle<engine::GameObject> germanButton;
    void SwitchButton1(engine::GameObject& button) { Choose(button); }
};

class SelectDifficulty : public CampaignChooser {
  public:
    void SwitchButton(engine::GameObject& button) { Choose(button); }
};

class NewCampaign : public engine::Component {
  public:
    engine::Handle<SelectCountry> selectCountry;
    engine::Handle<SelectDifficulty> selectDifficulty;
    void Start() override;
    void StartNewCampaign();
};

class DifficultyUpdater : public engine::Component {
  public:
    void Start() override;
};

class SelectCampaignButtons : public engine::Component {
  public:
    engine::Handle<engine::UiButton> continueButton;
    void Start() override;
};

class LevelSelection : public engine::Component {
  public:
    engine::Handle<engine::GameObject> panel;
    engine::Handle<engine::Animator> transitionAnim;
    int levelID = 1;
    // Says why a level cannot be fought; the screen stays.
    engine::Handle<MenuNotice> notice;
    static constexpr double kLoadDelay = 0.3;  // real seconds
    void SwitchScene();
    void SwitchToLastScene();

  private:
    engine::Sequence Go(std::optional<int> storeLevel);
};

class CampaignImageSelector : public engine::Component {
  public:
    engine::Handle<engine::UiText> levelText;
    engine::Handle<engine::GameObject> germanFlag, britishFlag;
    engine::Handle<engine::GameObject> firstMap, secondMap;
    engine::Handle<engine::UiImage> firstMapBorders, secondMapBorders;
    std::vector<std::string> levelBordersImages;  // one per level
    std::string firstCampaignLastSprite;
    // Says what the map shows instead of a stored level that is no campaign level.
    engine::Handle<MenuNotice> notice;
    void Start() override;
};

class CampaignWinText : public engine::Component {
  public:
    engine::Handle<engine::UiText> text;
    void Start() override;
};

class CampaignStartLevelButton : public engine::Component {
  public:
    engine::Handle<engine::UiText> setLvlID;
    void ResetLevels();
    void GetCurrentLevelID();
    void SetCurrentLevelID();
    void StartLevel();
};

// One upgrade's button or one arrow of the tree: its own image is the not-bought look, its first
// child's image the bought look.
struct UpgradePiece {
    engine::Handle<engine::GameObject> object;
};

class MenuUpgradeHandler : public engine::Component {
  public:
    // By upgrade key, in the order of the eleven upgrades.
    std::array<engine::Handle<engine::GameObject>, 11> upgradeButtons;
    // The arrow leading to each upgrade (none for the first of a chain).
    std::array<engine::Handle<engine::GameObject>, 11> arrows;
    engine::Handle<engine::UiText> points;

    void Start() override { ShowTree(); }
    void ShowTree();
    void UpgadeButtonPressed(const std::string& name);
};

// Upgrade index → the next upgrade in its chain, or -1 for the last one.
int NextUpgrade(int index);

class NewUpgradePoint : public engine::Component {
  public:
    engine::Handle<engine::Canvas> canvas;
    void Start() override;
};

struct SpecialButtonEntry {
    engine::Handle<engine::GameObject> specialButton;
    engine::Handle<engine::GameObject> specialButtonOff;
    int unlockedLevelID = 0;
};

class SpecialButtonAvailabilityCampaign : public engine::Component {
  public:
    std::vector<SpecialButtonEntry> specialButtonEntries;
    void Start() override;
};

class NewUnitOrAbility : public engine::Component {
  public:
    // The notice names what arrived under its heading, so the picture is never a riddle.
    static constexpr const char* kHeading = "New for your army:";
    static constexpr std::array<const char*, 6> kNames = {
        "Grenadiers", "Assault troops", "Mortar team", "Artillery strike", "Strafing run", "Tanks"};

    engine::Handle<engine::Canvas> canvas;
    engine::Handle<engine::UiImage> specialImage;
    engine::Handle<engine::UiText> specialText;
    std::array<std::string, 6> buttonsImages;
    void Start() override;
};

}  // namespace game
