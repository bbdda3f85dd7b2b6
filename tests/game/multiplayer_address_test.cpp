// The join page's address field takes typed text, however fast it comes, and what a host tells
// the local network about itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "game/multiplayer/address_field.h"
#include "game/multiplayer/game_network_manager.h"
#include "net/lan_discovery.h"
#include "net/protocol.h"

namespace game::mp {
namespace {

struct AddressFieldTest : ::testing::Test {
    engine::Runtime runtime;
    engine::World::Scope scope{runtime.GetWorld()};
    AddressField* field = nullptr;
    engine::UiText* shown = nullptr;

    void SetUp() override {
        runtime.RegisterScene("Join", [this](engine::Scene& s) {
            engine::GameObject& box = s.CreateObject("AddressField");
            field = &box.AddComponent<AddressField>();
            shown = &s.CreateObject("Text", &box).AddComponent<engine::UiText>("");
            field->shown = shown->HandleAs<engine::UiText>();
        });
        runtime.LoadScene("Join");
        Frame("");
    }
    // One frame in which the keyboard typed this (as the window's text events give it).
    void Frame(const std::string& typed) {
        engine::InputState& in = runtime.GetWorld().input;
        in.BeginFrame(0);
        in.TypeText(typed);
        runtime.Step();
    }
};

// A program types a whole address within one frame; every character arrives, in order, also
// the ones typed twice in a row ("127.0.0.1" holds three zeros and two ones).
TEST_F(AddressFieldTest, AWholeAddressTypedWithinOneFrameArrivesWhole) {
    EXPECT_EQ(shown->text, "localhost") << "an empty field shows what it joins";
    Frame("127.0.0.1");
    EXPECT_EQ(field->text, "127.0.0.1");
    EXPECT_EQ(shown->text, "127.0.0.1");
    Frame("");
    EXPECT_EQ(field->text, "127.0.0.1") << "a frame's text is taken once";
}

TEST_F(AddressFieldTest, TextIsTakenAsTypedWithBackspacesWhereTheyCame) {
    const std::string bs(1, engine::InputState::kTypedBackspace);
    struct Case {
        std::string typed, held;
    } cases[] = {
        {"Trench-PC.local", "Trench-PC.local"},  // as typed: case kept
        {"10.0.0.5" + bs + "6", "10.0.0.6"},
        {bs + bs + "a", "a"},  // nothing to take back
        {"ab" + bs + bs + bs, ""},
        {"a\tb\nc\x7f", "abc"},              // control characters are no address
        {"h\xc3\xa9te", "hte"},              // nor bytes of other alphabets
        {" 192.168.1.4 ", " 192.168.1.4 "},  // spaces kept: the join judges a blank field
    };
    for (const Case& c : cases) {
        field->text.clear();
        Frame(c.typed);
        EXPECT_EQ(field->text, c.held) << "typed: " << c.typed;
    }
}

TEST_F(AddressFieldTest, TheFieldStopsAtItsLength) {
    Frame(std::string(AddressField::kMaxLength + 10, '9'));
    EXPECT_EQ(field->text.size(), AddressField::kMaxLength);
    Frame(std::string(1, engine::InputState::kTypedBackspace) + "x");
    EXPECT_EQ(field->text.back(), 'x');
    EXPECT_EQ(field->text.size(), AddressField::kMaxLength);
}

// What the host broadcasts stays within what joining needs: the device's name, which the
// privacy notice keeps on the device, is not in it.
TEST(HostAnnouncement, CarriesThePortAndVersionsAndNoDeviceName) {
    const net::HostAnnouncement a = HostAnnouncementFor(7789, "1.4.0");
    const std::vector<uint8_t> bytes = net::EncodeAnnouncement(a);
    const auto back = net::DecodeAnnouncement(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->port, 7789);
    EXPECT_EQ(back->protocolVersion, net::kProtocolVersion);
    EXPECT_EQ(back->gameVersion, "1.4.0");
    EXPECT_EQ(back->label, net::kDefaultHostLabel);
    char name[256] = {};
    ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
    const std::string device(name);
    ASSERT_FALSE(device.empty());
    const std::string wire(bytes.begin(), bytes.end());
    EXPECT_EQ(wire.find(device), std::string::npos) << "the device's name went on the wire";
    if (const char* user = getenv("USER"); user && std::string(user).size() > 2) {
        EXPECT_EQ(wire.find(user), std::string::npos) << "the user's name went on the wire";
    }
}

}  // namespace
}  // namespace game::mp
