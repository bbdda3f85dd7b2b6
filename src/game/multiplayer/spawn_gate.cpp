/*
 * Turns a player's lobby choice into button rules and judges spawn and ability requests against
 * them. ButtonsFor joins the chosen names with the battle screen's counts and loading times, and
 * SpawnGate keeps the result beside the times at which buttons are ready again. An accepted
 * request moves those times on; a refused one leaves them untouched. ButtonsFor does not call
 * CheckButtonChoice, so the menu's limits hold only if the caller checks the choice first.
 */
#include "game/multiplayer/spawn_gate.h"

#include <algorithm>

#include "game/command/battle_button_values.h"

namespace game::mp {

namespace {

const BattleButtonValues* FindButton(std::string_view name) {
    for (const BattleButtonValues& v : BattleButtons()) {
        if (name == v.name) return &v;
    }
    return nullptr;
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Takes a copy because sorting reorders the list; once sorted, equal names are neighbours, which
// is all adjacent_find compares.
bool HasRepeats(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) != names.end();
}

bool Within(float v, float lo, float hi) {
    // A NaN fails both comparisons and so counts as outside. For a box from 2 to 5, 1.995 passes
    // and 1.98 does not.
    return v >= lo - kSpawnBoxSlack && v <= hi + kSpawnBoxSlack;
}

}  // namespace

std::string CheckButtonChoice(const ButtonChoice& choice) {
    const std::vector<std::string>& normals = NormalButtonNames();
    const std::vector<std::string>& specials = SpecialButtonNames();
    for (const std::string& n : choice.normal) {
        if (!Contains(normals, n)) return "unknown ordinary button \"" + n + "\"";
    }
    for (const std::string& n : choice.special) {
        if (!Contains(specials, n)) return "unknown special button \"" + n + "\"";
    }
    if (HasRepeats(choice.normal) || HasRepeats(choice.special)) return "a button chosen twice";
    if (choice.special.size() > kMaxSpecialChoices) return "more specials than the menu allows";
    return {};
}

PlayerButtons ButtonsFor(const ButtonChoice& choice, SpawnBox spawnBox) {
    PlayerButtons out;
    out.spawnBox = spawnBox;
    for (int i = 0; i < kSoldierClassCount; ++i) {
        const std::string_view name = ButtonNameOf(static_cast<SoldierClassesEnum>(i));
        const BattleButtonValues* v = FindButton(name);
        // A class without a button entry keeps the default, not allowed, so Judge answers
        // NotChosen for it.
        if (!v) continue;
        auto& b = out.buttons[i];
        b.allowed = Contains(choice.normal, name) || Contains(choice.special, name);
        b.count = v->count;
        b.loadingTime = v->loadingTime;
    }
    // Kept in the order of Ability, whose value JudgeAbility uses as the index.
    const char* abilities[] = {"AbilityArtilleryOn", "AbilityPlaneOn"};
    for (std::size_t i = 0; i < out.abilities.size(); ++i) {
        const BattleButtonValues* v = FindButton(abilities[i]);
        if (!v) continue;
        out.abilities[i] = {Contains(choice.special, abilities[i]), 1, v->loadingTime};
    }
    return out;
}

std::string_view VerdictName(SpawnVerdict v) {
    switch (v) {
        case SpawnVerdict::Accepted:
            return "accepted";
        case SpawnVerdict::UnknownClass:
            return "unknown class";
        case SpawnVerdict::NotChosen:
            return "class not among the player's buttons";
        case SpawnVerdict::WrongCount:
            return "count differs from the button's";
        case SpawnVerdict::Recharging:
            return "button still recharging";
        case SpawnVerdict::OutsideSpawnBox:
            return "outside the player's spawn box";
        case SpawnVerdict::MortarHeld:
            return "mortar team still on the field";
        case SpawnVerdict::BattleOver:
            return "battle over";
    }
    return "?";
}

SpawnVerdict SpawnGate::Judge(const SpawnRequest& request, const SpawnContext& context) {
    if (context.battleOver) return SpawnVerdict::BattleOver;
    // The raw integer must pass this conversion before it indexes the button and recharge arrays.
    const auto cls = SoldierClassFromWire(request.soldierClass);
    if (!cls) return SpawnVerdict::UnknownClass;
    const int index = static_cast<int>(*cls);
    const PlayerButtons::Button& button = buttons.buttons[index];
    if (!button.allowed) return SpawnVerdict::NotChosen;
    if (request.soldierCount != button.count) return SpawnVerdict::WrongCount;
    // With readyAt at 20, a request at 19 passes and one at 18.9 is refused. If the one at 19 is
    // accepted with a loading time of 10, the next is due at 30, not 29.
    if (context.now + kRechargeSlackSeconds < readyAt[index]) return SpawnVerdict::Recharging;
    const SpawnBox& box = buttons.spawnBox;
    const bool inside = Within(request.xLeftRange, box.left, box.right) &&
                        Within(request.xRightRange, box.left, box.right) &&
                        Within(request.yLowRange, box.bottom, box.top) &&
                        Within(request.yUpRange, box.bottom, box.top);
    if (!inside) return SpawnVerdict::OutsideSpawnBox;
    // Still ahead of any recharge change, so a mortar request refused here does not cost the
    // player a new wait.
    if (*cls == SoldierClassesEnum::Mortar && context.mortarHeld) return SpawnVerdict::MortarHeld;

    // Recharge from the later of now and the due time, so slack never adds up over presses.
    const double from = std::max(context.now, readyAt[index]);
    // The pressed button's own loading time is given to all the ordinary classes, whichever of
    // them was asked for; a special leaves the others' times alone.
    if (IsOrdinaryClass(*cls)) {
        for (int i = 0; i < kSoldierClassCount; ++i) {
            if (IsOrdinaryClass(static_cast<SoldierClassesEnum>(i)))
                readyAt[i] = from + button.loadingTime;
        }
    } else {
        readyAt[index] = from + button.loadingTime;
    }
    return SpawnVerdict::Accepted;
}

SpawnVerdict SpawnGate::JudgeAbility(Ability ability, const SpawnContext& context) {
    if (context.battleOver) return SpawnVerdict::BattleOver;
    const PlayerButtons::Button& button = buttons.abilities[static_cast<int>(ability)];
    if (!button.allowed) return SpawnVerdict::NotChosen;
    if (context.now + kRechargeSlackSeconds < abilityReadyAt) return SpawnVerdict::Recharging;
    // Both abilities share this one time: artillery accepted at 50 with a loading time of 30 also
    // holds the plane back until 80, less the slack.
    abilityReadyAt = std::max(context.now, abilityReadyAt) + button.loadingTime;
    return SpawnVerdict::Accepted;
}

}  // namespace game::mp
