#pragma once
// The campaign battle's startup: which campaign level this battle is. The campaign scene sets it
// before the battle starts.
#include "engine/component.h"

namespace game {

class Startup : public engine::Component {
  public:
    int currentLevelID = 1;
};

}  // namespace game
