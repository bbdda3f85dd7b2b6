#pragma once
// The option pages before a freeplay battle (and the campaign's special selection): single-choice
// groups, multiple-choice groups with a limit, and next-page buttons that wait for enough units.
// Every choice lands in the selection record as the name of the option button pressed.
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace game {

class SelectedButtons;

// An option's two looks: chosen (its own image transparent, its parent's opaque white) or not
// chosen (the reverse).
void ShowOptionLook(engine::GameObject& option, bool chosen);
// The chooser's look: every button not chosen, then the pressed one chosen.
void ChooseAmong(const std::vector<engine::Handle<engine::GameObject>>& buttons,
                 engine::GameObject& pressed);

// The record's defaults for the first page (flag, weather, size, direction) or the second (all
// but the flag); nothing in a campaign scene.
void ResetFirstPage(SelectedButtons& record, std::string_view sceneName);
void ResetSecondPage(SelectedButtons& record, std::string_view sceneName);

// A single-choice group.
class ButtonSwitcher : public engine::Component {
  public:
    std::vector<engine::Handle<engine::GameObject>> buttonsToSwitch;
    engine::Handle<SelectedButtons> buttonSelection;
    static inline ButtonSwitcher* current = nullptr;

    void Awake() override { current = this; }
    void OnRemoved() override {
        if (current == this) current = nullptr;
    }
    void SwitchButton1(engine::GameObject& button);
};

struct ButtonModel {
    engine::Handle<engine::GameObject> buttonOn;
    engine::Handle<engine::GameObject> buttonOff;
};

enum class ButtonTypes { Normal = 0, Special = 1, Flag = 2 };

// A multiple-choice group of at most `selectableButtons` options.
class ButtonSelectorHandler : public engine::Component {
  public:
    int selectableButtons = 1;
    std::vector<engine::Handle<engine::GameObject>> buttonsOn;
    std::vector<ButtonModel> buttons;
    std::vector<engine::Handle<engine::GameObject>> activeButtons;
    engine::Handle<SelectedButtons> buttonSelection;
    ButtonTypes buttonType = ButtonTypes::Normal;

    void Start() override;
    void ButtonClick(engine::GameObject& pushedButton);

  private:
    void Choose(const std::string& name);
    void Unchoose(const std::string& name);
    void RebuildRecord(engine::GameObject& option);
};

enum class CheckForListEnum { Flag = 0, Normal = 1, Special = 2 };

class NextPageChecker : public engine::Component {
  public:
    engine::Handle<engine::UiButton> button;
    engine::Handle<SelectedButtons> buttonSelection;
    CheckForListEnum checkFor = CheckForListEnum::Normal;
    int checkNumberNormal = 1;
    int checkNumberSpecial = 0;

    void Start() override;
    void Update() override;
};

}  // namespace game
