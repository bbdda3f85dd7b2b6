#pragma once
// The statistics screen: the lifetime counters of units created and lost, overall, per campaign
// and per class, and how often each ability was used; a reset and a switch between the nations'
// pictures.
#include <map>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace game {

// The screen's labels by counter key; a key without a label is simply not shown.
using StatisticsLabels = std::map<std::string, engine::Handle<engine::UiText>, std::less<>>;

// "Created: n", "Deaths: n" or "Used: n" for a counter key.
std::string StatisticsLabelText(std::string_view key, int value);

class StatisticsStartup : public engine::Component {
  public:
    StatisticsLabels labels;
    void Start() override;
};

class StatisticsResetButton : public engine::Component {
  public:
    StatisticsLabels labels;
    // Zeroes every counter and label; the unlocks and the campaign are kept.
    void ResetAllStatistics();
};

class SwitchNationsStatistics : public engine::Component {
  public:
    std::vector<engine::Handle<engine::GameObject>> german, british;
    void SwitchNation();
};

}  // namespace game
