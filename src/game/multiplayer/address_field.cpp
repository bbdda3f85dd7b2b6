#include "game/multiplayer/address_field.h"

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/world.h"

namespace game::mp {

namespace {
constexpr engine::Color kTyped{0.93f, 0.88f, 0.76f, 1};
// The "localhost" shown in an empty field is a hint, not text: dimmer.
constexpr engine::Color kHint{0.75f, 0.7f, 0.6f, 0.7f};
}  // namespace

void AddressField::Type(const std::string& typed) {
    for (char c : typed) {
        if (c == engine::InputState::kTypedBackspace) {
            if (!text.empty()) text.pop_back();
            continue;
        }
        // An address is plain text: control characters and the bytes of other alphabets are
        // not part of one.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E) continue;
        if (text.size() < kMaxLength) text += c;
    }
}

void AddressField::Update() {
    Type(World().input.textTyped);
    if (engine::UiText* t = shown.Get()) {
        t->text = text.empty() ? "localhost" : text;
        t->color = text.empty() ? kHint : kTyped;
    }
}

}  // namespace game::mp
