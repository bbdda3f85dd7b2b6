#pragma once
// The computer's unit and ability buttons: one readiness flag per class and ability, set when its
// recharge has passed and cleared when the button is used. The four ordinary classes share one
// recharge clock; each of the two special slots has its own.
#include <optional>

#include "engine/component.h"
#include "engine/world.h"
#include "game/ai/ai_last_stand.h"
#include "game/ai/ai_values.h"

namespace game {

// Unit classes as the computer's spawner names them.
enum class SoldierClassesEnum {
    Riflemen = 0,
    Machinegunner = 1,
    Marksman = 2,
    Officer = 3,
    Grenadier = 4,
    Assault = 5,
    Mortar = 6,
    Tank = 7
};

// One button's recharge.
struct TimerModel {
    SoldierClassesEnum soldierClass = SoldierClassesEnum::Riflemen;
    float maxTime = 0;
    TimerModel(SoldierClassesEnum soldierClass, float maxTime)
        : soldierClass(soldierClass), maxTime(maxTime) {}
    explicit TimerModel(float maxTime) : maxTime(maxTime) {}
};

// One of the computer's two special buttons.
struct SpecialButtonModel {
    TimerModel button;
    std::optional<AIValues::Specials> specialType;
    SpecialButtonModel(TimerModel button, std::optional<AIValues::Specials> specialType)
        : button(button), specialType(specialType) {}
};

class AIButtonTimers : public engine::Component {
  public:
    static inline engine::CurrentPointer<AIButtonTimers> current;

    float timeSinceLastSpawnNormal = 0;
    float timeSinceLastSpawnFirstSpecial = 0;
    float timeSinceLastSpawnSecondSpecial = 0;

    std::optional<TimerModel> timerRiflemen, timerMachinegunner, timerMarksman, timerOfficer;
    std::optional<TimerModel> timerGrenadier, timerAssault, timerMortar, timerArtillery, timerPlane,
        timerTank;
    std::optional<SpecialButtonModel> sp1, sp2;

    bool isRiflemenReady = true, isMachinegunnerReady = true, isMarksmanReady = true,
         isOfficerReady = true;
    bool isGrenadierReady = true, isAssaultReady = true, isMortarReady = true,
         isArtilleryReady = true, isPlaneReady = true, isTankReady = true;

    // Base recharges in seconds; the level's additions come on top of the ordinary ones.
    float waitTimeRiflemen = 10;
    float waitTimeMachinegunner = 15;
    float waitTimeMarksman = 18;
    float waitTimeOfficer = 21;
    float waitTimeGrenadier = 15;
    float waitTimeAssault = 15;
    float waitTimeMortar = 60;
    float waitTimeArtillery = 25;
    float waitTimePlane = 25;
    float waitTimeTank = 65;
    // Extra wait shared by both special buttons, redrawn as 0 or 1 whenever one is ready.
    float specialButtonTimerAddition = 0;
    // Lengthens the ordinary recharges while the computer is pinned to its last trench.
    AILastStand lastStand;

    // Restarts the recharge of every special slot of that type.
    void ResetTimerSpecial(std::optional<AIValues::Specials> button);
    // The shared recharge of the ordinary buttons starts again.
    void UseNormalButtons();
    bool IsReady(AIValues::Soldiers kind) const;
    bool IsReady(AIValues::Specials kind) const;
    // The timer of a special as the startup fills a slot with it.
    TimerModel MakeSpecialTimer(AIValues::Specials kind);

    void Awake() override { current = this; }
    void OnRemoved() override {
        if (current == this) current = nullptr;
    }
    void Update() override;

  private:
    void AdvanceSlot(const SpecialButtonModel& slot, float elapsed);
    bool& ReadyFlag(AIValues::Specials kind);
};

}  // namespace game
