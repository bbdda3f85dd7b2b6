#pragma once
// The built-in player of the headless runner: it plays the player's side through the same
// buttons, taps, locks and abilities a person uses, and sees only what a person sees on the
// screen (the trenches and their counters, the soldiers on the field, which buttons are lit). It
// exists to measure levels and soak-test battles. Its skill (0..1) sets how quickly it reacts,
// how often it lets a chance go, and how well it picks units, targets and moments to advance.
#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/device_role.h"
#include "scenes/scenario.h"

namespace game {

class BotPlayer : public engine::Component {
  public:
    using Act = std::function<void(engine::Scene&, const ScenarioAction&)>;

    BotPlayer(double skill, Act act) : startSkill(skill), skill(skill), act(std::move(act)) {}

    void Start() override;

  private:
    struct SeenTrench {
        int id = 0;
        float x = 0;
        int count = 0;
        bool ours = false;
        bool theirs = false;
        bool locked = false;
    };

    void Think();
    std::vector<SeenTrench> LookAtTrenches() const;
    void CreateUnits(const std::vector<SeenTrench>& trenches);
    void UseAbilities(const std::vector<SeenTrench>& trenches);
    void OrderTrenches(const std::vector<SeenTrench>& trenches);
    bool Pressable(const char* button) const;
    bool Chance(double probability) const;
    void Do(ScenarioAction action);

    const double startSkill;
    double skill;
    Act act;
    // The player advances towards larger x unless the choices say they attack to the left.
    bool advancesRight = true;
    // Offline against the computer, or one side of a two-player battle.
    engine::DeviceRole role = engine::DeviceRole::Offline;
    // The trench the player's front stands in and since when (game seconds).
    int frontTrench = -1;
    double frontSince = 0;
};

}  // namespace game
