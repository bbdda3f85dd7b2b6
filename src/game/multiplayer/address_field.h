#pragma once
// The join page's address field: takes the text typed on this device's keyboard each frame,
// every character in the order typed (a program types several within one frame), Backspace
// taking the last one back. It shows "localhost" while empty, the address an empty field joins.
#include <cstddef>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace game::mp {

class AddressField : public engine::Component {
  public:
    // An address with its port is short; anything longer is not one.
    static constexpr std::size_t kMaxLength = 64;
    // What the field holds, as typed (the join takes it as it stands).
    std::string text;
    engine::Handle<engine::UiText> shown;

    // Adds typed text: printable characters up to kMaxLength, a backspace removes the last.
    void Type(const std::string& typed);
    void Update() override;
};

}  // namespace game::mp
