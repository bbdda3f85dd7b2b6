/*
 * Turns presses on option buttons into looks on screen and names in a SelectedButtons record. A
 * single-choice press relights its group and overwrites one field of the record, while a
 * multiple-choice press toggles one option and rebuilds a whole list. NextPageChecker does not
 * hear of presses; it polls the record on every update and enables its button once enough names
 * are listed. Scenes with "Campaign" in their name are exempt from the resets and from that check.
 */
#include "game/menus/freeplay_options.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "game/setup/selected_buttons.h"

namespace game {

namespace {
bool Contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

// Accepts null so that callers can pass a missing parent or a dead handle's object directly.
void SetImageOpacity(engine::GameObject* o, float alpha) {
    if (!o) return;
    if (auto* image = o->GetComponent<engine::UiImage>()) image->SetOpacity(alpha);
}

// A case-sensitive substring test, so "CampaignLevelTemplate" counts as a campaign scene.
bool IsCampaign(std::string_view sceneName) {
    return Contains(sceneName, "Campaign");
}

SelectedButtons* RecordOf(engine::Scene& scene) {
    return FindSelectedButtons(scene);
}
}  // namespace

void ShowOptionLook(engine::GameObject& option, bool chosen) {
    // White stays white; only the opacity tells the looks apart.
    SetImageOpacity(&option, chosen ? 0 : 1);
    SetImageOpacity(option.Parent(), chosen ? 1 : 0);
    if (auto* b = option.GetComponent<engine::UiButton>()) b->lit = chosen;
}

// Clearing the whole group first means the earlier choice need not be known. The pressed button
// comes last, or the loop would switch it off again.
void ChooseAmong(const std::vector<engine::Handle<engine::GameObject>>& buttons,
                 engine::GameObject& pressed) {
    for (const auto& b : buttons) {
        if (b) ShowOptionLook(*b, false);
    }
    ShowOptionLook(pressed, true);
}

// The default values come from a freshly built record, so they are defined in one place. The
// chosen difficulty and the two unit lists are left as they are.
void ResetFirstPage(SelectedButtons& record, std::string_view sceneName) {
    if (IsCampaign(sceneName)) return;
    const SelectedButtons defaults;
    record.selectedFlag = defaults.selectedFlag;
    ResetSecondPage(record, sceneName);
}

void ResetSecondPage(SelectedButtons& record, std::string_view sceneName) {
    if (IsCampaign(sceneName)) return;
    const SelectedButtons defaults;
    record.selectedWeather = defaults.selectedWeather;
    record.selectedSize = defaults.selectedSize;
    record.selectedDirection = defaults.selectedDirection;
}

// The look changes even when no record is found; only the storing is skipped. The first matching
// word decides the field, so a name holding both "Weather" and "Size" would set the weather.
void ButtonSwitcher::SwitchButton1(engine::GameObject& button) {
    ChooseAmong(buttonsToSwitch, button);
    if (!buttonSelection) {
        if (SelectedButtons* r = RecordOf(GetScene()))
            buttonSelection = r->HandleAs<SelectedButtons>();
    }
    SelectedButtons* r = buttonSelection.Get();
    if (!r) return;
    const std::string& name = button.Name();
    if (Contains(name, "Weather")) {
        r->selectedWeather = name;
    } else if (Contains(name, "Size")) {
        r->selectedSize = name;
    } else if (Contains(name, "Direction")) {
        r->selectedDirection = name;
    } else if (Contains(name, "Flag")) {
        r->selectedFlag = name;
    } else if (Contains(name, "Difficulty")) {
        r->selectedDifficulty = name;
    }
}

// Pairs each option with its "Off" child and then switches it off, so paired options start
// unchosen even if the scene shows them lit. The pair must be added before Unchoose runs, because
// Unchoose searches that list.
void ButtonSelectorHandler::Start() {
    if (SelectedButtons* r = RecordOf(GetScene())) buttonSelection = r->HandleAs<SelectedButtons>();
    if (buttonsOn.empty()) return;
    for (const auto& option : buttonsOn) {
        if (!option) continue;
        const auto* image = option->GetComponent<engine::UiImage>();
        if (image && image->color.a > 0) activeButtons.push_back(option);
        for (engine::GameObject* child : option->Children()) {
            if (Contains(child->Name(), "Off")) buttons.push_back({option, child->GetHandle()});
        }
        Unchoose(option->Name());
    }
}

// Options are matched by name, not by object, so names need to be distinct within a group.
void ButtonSelectorHandler::ButtonClick(engine::GameObject& pushedButton) {
    const std::string& name = pushedButton.Name();
    const bool chosen = std::any_of(activeButtons.begin(), activeButtons.end(),
                                    [&](const auto& b) { return b && b->Name() == name; });
    if (chosen) {
        Unchoose(name);
    } else {
        Choose(name);
    }
}

void ButtonSelectorHandler::Choose(const std::string& name) {
    // At the limit a new press is refused and no older choice is dropped. With a limit of 2 and
    // two chosen, a third works only after one is pressed again.
    if (static_cast<int>(activeButtons.size()) >= selectableButtons) {
        engine::Log::Info("Cannot select more buttons!");
        return;
    }
    for (const ButtonModel& m : buttons) {
        if (!m.buttonOn || m.buttonOn->Name() != name) continue;
        // Here the option's own image is the chosen look and its "Off" child the other, the
        // reverse of ShowOptionLook.
        SetImageOpacity(m.buttonOff.Get(), 0);
        SetImageOpacity(m.buttonOn.Get(), 1);
        if (auto* b = m.buttonOn->GetComponent<engine::UiButton>()) b->lit = true;
        activeButtons.push_back(m.buttonOn);
        RebuildRecord(*m.buttonOn);
    }
}

void ButtonSelectorHandler::Unchoose(const std::string& name) {
    for (const ButtonModel& m : buttons) {
        if (!m.buttonOn || m.buttonOn->Name() != name) continue;
        SetImageOpacity(m.buttonOff.Get(), 1);
        SetImageOpacity(m.buttonOn.Get(), 0);
        if (auto* b = m.buttonOn->GetComponent<engine::UiButton>()) b->lit = false;
        std::erase_if(activeButtons, [&](const auto& b) { return b.Get() == m.buttonOn.Get(); });
        RebuildRecord(*m.buttonOn);
    }
}

// The tag of the option just changed picks the list, and the names of all active options go into
// it, so a group must hold options of one kind. Clearing first prevents duplicates and keeps the
// order of choosing: A, B, C without B becomes A, C.
void ButtonSelectorHandler::RebuildRecord(engine::GameObject& option) {
    const bool special = Contains(option.Tag(), "Special") || Contains(option.Tag(), "Ability");
    buttonType = special ? ButtonTypes::Special : ButtonTypes::Normal;
    SelectedButtons* r = buttonSelection.Get();
    if (!r) return;
    (special ? r->activeSpecialButtons : r->activeNormalButtons).clear();
    for (const auto& b : activeButtons) {
        if (!b) continue;
        if (special) {
            r->AddSpecialButton(b->Name());
        } else {
            r->AddNormalButton(b->Name());
        }
    }
}

// Fills only the handles left unset: the button from its own object, the record from the object
// tagged "ButtonSelection".
void NextPageChecker::Start() {
    if (!button) {
        if (auto* own = Owner().GetComponent<engine::UiButton>())
            button = own->HandleAs<engine::UiButton>();
    }
    if (!buttonSelection) {
        if (engine::GameObject* o = GetScene().FindWithTag("ButtonSelection")) {
            if (auto* r = o->GetComponent<SelectedButtons>())
                buttonSelection = r->HandleAs<SelectedButtons>();
        }
    }
}

void NextPageChecker::Update() {
    SelectedButtons* r = buttonSelection.Get();
    if (!r || !button || IsCampaign(GetScene().Name())) return;
    switch (checkFor) {
        case CheckForListEnum::Special:
            // A minimum of 0, the default for specials, is met by an empty list, so the button is
            // enabled.
            button->interactable =
                static_cast<int>(r->activeSpecialButtons.size()) >= checkNumberSpecial;
            break;
        case CheckForListEnum::Normal:
            button->interactable =
                static_cast<int>(r->activeNormalButtons.size()) >= checkNumberNormal;
            break;
        // A flag page needs no count, so the button keeps its present state.
        case CheckForListEnum::Flag:
            break;
    }
}

}  // namespace game
