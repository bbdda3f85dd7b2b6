// A host and a client, each its own runtime and world, in one process over the in-memory
// network, stepped frame by frame: lobby, battle, both end screens; the host's rules against a
// client that forges requests; the connection lost.
#include <gtest/gtest.h>

#include <memory>

#include "app/multiplayer_game.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/battle/battle_types.h"
#include "game/battle/game_variables.h"
#include "game/battle/trench.h"
#include "game/multiplayer/end_game_multiplayer.h"
#include "game/multiplayer/game_network_manager.h"
#include "game/multiplayer/level_record.h"
#include "game/multiplayer/lobby_components.h"
#include "game/multiplayer/multiplayer_spawner.h"
#include "net/memory_transport.h"

namespace app {
namespace {

namespace mp = game::mp;

constexpr double kFrame = 1.0 / 60;

class TwoDevices {
  public:
    explicit TwoDevices(uint64_t seed, net::LinkConditions link = {}, bool bots = true)
        : network(seed, link) {
        DeviceOptions h;
        h.role = DeviceRoleChoice::Host;
        h.seed = seed;
        h.bot = bots;
        h.skill = 0.9;
        h.transport = [this] { return network.CreateTransport(); };
        DeviceOptions c = h;
        c.role = DeviceRoleChoice::Client;
        c.seed = seed + 1;
        c.skill = 0.3;
        host = std::make_unique<NetworkedDevice>(h);
        client = std::make_unique<NetworkedDevice>(c);
    }

    void Step() {
        host->Step();
        client->Step();
        network.Advance(kFrame);
    }

    // Steps until both devices are in that phase, at most the given seconds; true when they are.
    bool RunUntilBoth(DevicePhase phase, double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            if (host->Phase() == phase && client->Phase() == phase) return true;
            Step();
        }
        return host->Phase() == phase && client->Phase() == phase;
    }

    // Runs f with the device's world current and its active scene.
    template <class F>
    void In(NetworkedDevice& d, F f) {
        engine::World::Scope scope(d.GetRuntime().GetWorld());
        f(*d.GetRuntime().ActiveScene());
    }

    net::MemoryNetwork network;
    std::unique_ptr<NetworkedDevice> host, client;
};

engine::UiButton* FindButton(engine::GameObject& under, const std::string& name) {
    for (engine::GameObject* c : under.Children()) {
        if (c->Name() == name) {
            if (auto* b = c->GetComponent<engine::UiButton>()) return b;
        }
        if (engine::UiButton* b = FindButton(*c, name)) return b;
    }
    return nullptr;
}

int Units(engine::Scene& s) {
    return static_cast<int>(s.FindAllWithTag(game::tags::kGermanSoldier).size() +
                            s.FindAllWithTag(game::tags::kBritishSoldier).size());
}

TEST(MultiplayerBattle, LobbyToBattleToBothEndScreens) {
    TwoDevices d(7);
    ASSERT_TRUE(d.RunUntilBoth(DevicePhase::Battle, 30));
    // Both bots press their buttons; the units appear on both devices.
    for (double t = 0; t < 20; t += kFrame) d.Step();
    int hostUnits = 0, clientUnits = 0;
    d.In(*d.host, [&](engine::Scene& s) { hostUnits = Units(s); });
    d.In(*d.client, [&](engine::Scene& s) { clientUnits = Units(s); });
    EXPECT_GT(hostUnits, 0);
    EXPECT_GT(clientUnits, 0);
    // Both devices' trench counters agree while soldiers come and go.
    const auto labels = [&](NetworkedDevice& dev) {
        std::vector<std::string> out;
        d.In(dev, [&](engine::Scene& s) {
            game::GameVariables* gv = game::GameVariables::Find(s);
            ASSERT_NE(gv, nullptr);
            for (const auto& h : gv->Trenches()) {
                auto* text =
                    h ? h->Owner().GetComponentInChildren<engine::TextRenderer>() : nullptr;
                out.push_back(text ? text->text : "?");
            }
        });
        return out;
    };
    bool everOccupied = false;
    for (int i = 0; i < 60 * 60; ++i) {
        d.Step();
        if (i % 30 != 0) continue;
        const auto h = labels(*d.host);
        for (const std::string& l : h) everOccupied = everOccupied || l.rfind("0 ", 0) != 0;
        // One frame of delivery on this link.
        d.Step();
        EXPECT_EQ(labels(*d.client), labels(*d.host));
    }
    EXPECT_TRUE(everOccupied);
    ASSERT_TRUE(d.RunUntilBoth(DevicePhase::Ended, 1200));
    // One device shows victory, the other defeat.
    EXPECT_NE(d.host->Result(), d.client->Result());
    EXPECT_TRUE(d.host->Result() == "victory" || d.host->Result() == "defeat");
    EXPECT_TRUE(d.client->Result() == "victory" || d.client->Result() == "defeat");

    // The client leaves from its end screen's Menu: both devices come back to the selection
    // screen, the host with the notice that its partner went.
    d.In(*d.client, [&](engine::Scene& s) {
        game::GameVariables* gv = game::GameVariables::Find(s);
        ASSERT_NE(gv, nullptr);
        engine::Canvas* shown =
            gv->winMenu->Owner().ActiveSelf() ? gv->winMenu.Get() : gv->looseMenu.Get();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(shown->Owner().ActiveSelf());
        engine::UiButton* menu = FindButton(shown->Owner(), "Menu");
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->Press());
    });
    for (int i = 0; i < 180; ++i) d.Step();
    EXPECT_EQ(d.client->GetRuntime().ActiveSceneName(), mp::kSelectionScene);
    EXPECT_EQ(d.host->GetRuntime().ActiveSceneName(), mp::kSelectionScene);
    d.In(*d.host, [&](engine::Scene& s) {
        EXPECT_TRUE(mp::FindGameNetworkManager(s)->Flow().ConnectionLostShown());
    });
}

TEST(MultiplayerBattle, HostRefusesForgedSpawnsAndAFalseEnd) {
    TwoDevices d(11, {}, false);
    ASSERT_TRUE(d.RunUntilBoth(DevicePhase::Battle, 30));
    for (int i = 0; i < 30; ++i) d.Step();
    int before = 0;
    d.In(*d.host, [&](engine::Scene& s) { before = Units(s); });
    // The client asks for units in the host's spawn box, a class outside the set, a flood, and
    // says it won.
    d.In(*d.client, [&](engine::Scene& s) {
        auto* spawner = s.FindComponent<mp::MultiplayerSpawner>();
        ASSERT_NE(spawner, nullptr);
        spawner->SpawnSoldier(0, 4, -13.9f, -14.1f, -12.f, -11.f);
        spawner->SpawnSoldier(9, 4, -13.9f, -14.1f, 11.f, 12.f);
        spawner->SpawnSoldier(0, 500, -13.9f, -14.1f, 11.f, 12.f);
        spawner->SpawnTracer({0, 0}, 0);
        // An artillery strike the client never chose.
        spawner->SpawnArtilleryMarker({0, -13.9f, 0});
        auto* end = s.FindComponent<mp::EndGameMultiplayer>();
        ASSERT_NE(end, nullptr);
        end->CmdEndGame(1);
    });
    for (int i = 0; i < 60; ++i) d.Step();
    d.In(*d.host, [&](engine::Scene& s) {
        EXPECT_EQ(Units(s), before);
        auto* spawner = s.FindComponent<mp::MultiplayerSpawner>();
        ASSERT_NE(spawner, nullptr);
        EXPECT_EQ(spawner->GetCounts().requestsRefused, 5);
        auto* end = s.FindComponent<mp::EndGameMultiplayer>();
        ASSERT_NE(end, nullptr);
        EXPECT_FALSE(end->hasGameEnded.Get());
    });
    EXPECT_EQ(d.client->Phase(), DevicePhase::Battle);
    EXPECT_EQ(d.client->Result(), "none");
}

TEST(MultiplayerBattle, ClientsOwnRequestIsCreatedOnTheHostAndSeenOnBoth) {
    TwoDevices d(13, {}, false);
    ASSERT_TRUE(d.RunUntilBoth(DevicePhase::Battle, 30));
    for (int i = 0; i < 30; ++i) d.Step();
    // Both devices fight on the lobby's field: the small one's trenches, at the same places.
    const mp::NetworkedLevel level =
        mp::MakeNetworkedLevel("WeatherSunnyOff", "SizeSmallOff", {}, {});
    for (NetworkedDevice* dev : {d.host.get(), d.client.get()}) {
        d.In(*dev, [&](engine::Scene& s) {
            game::GameVariables* gv = game::GameVariables::Find(s);
            ASSERT_NE(gv, nullptr);
            std::vector<double> xs;
            for (const auto& t : gv->Trenches()) xs.push_back(t->Owner().Position().x);
            EXPECT_EQ(xs, level.TrenchPositionsX);
            EXPECT_FLOAT_EQ(s.Find("RightBoundMarker")->Position().x, level.LevelWidth);
        });
    }
    d.In(*d.client, [&](engine::Scene& s) {
        engine::GameObject* box = s.Find("SoldierSpawnRight");
        ASSERT_NE(box, nullptr);
        const float x = box->Position().x;
        const float y = box->Position().y;
        s.FindComponent<mp::MultiplayerSpawner>()->SpawnSoldier(0, 4, y, y, x - 0.5f, x + 0.5f);
    });
    for (int i = 0; i < 60; ++i) d.Step();
    d.In(*d.host, [&](engine::Scene& s) {
        EXPECT_EQ(s.FindAllWithTag(game::tags::kBritishSoldier).size(), 4u);
    });
    d.In(*d.client, [&](engine::Scene& s) {
        EXPECT_EQ(s.FindAllWithTag(game::tags::kBritishSoldier).size(), 4u);
    });
}

TEST(MultiplayerBattle, LostConnectionBringsBothToTheSelectionScreenWithTheNotice) {
    TwoDevices d(17, {}, false);
    ASSERT_TRUE(d.RunUntilBoth(DevicePhase::Battle, 30));
    d.network.Cut();
    EXPECT_TRUE(d.RunUntilBoth(DevicePhase::Lost, 15));
}

TEST(MultiplayerBattle, ThroughALossyLinkBothDevicesAgreeOnTheWinner) {
    net::LinkConditions link;
    link.loss = 0.05;
    link.delay = 0.1;
    link.duplicate = 0.01;
    link.reorder = 0.02;
    TwoDevices d(23, link);
    ASSERT_TRUE(d.RunUntilBoth(DevicePhase::Battle, 60));
    ASSERT_TRUE(d.RunUntilBoth(DevicePhase::Ended, 1500));
    EXPECT_NE(d.host->Result(), d.client->Result());
    EXPECT_TRUE(d.host->Result() == "victory" || d.host->Result() == "defeat");
    EXPECT_TRUE(d.client->Result() == "victory" || d.client->Result() == "defeat");
}

TEST(MultiplayerBattle, TheHostsWeatherAndSizeAreBothDevicesBattle) {
    TwoDevices d(29, {}, false);
    // The host alone, in its lobby, chooses a medium field in the rain.
    for (int i = 0; i < 120 && d.host->Phase() != DevicePhase::Lobby; ++i) {
        d.host->Step();
        d.network.Advance(kFrame);
    }
    ASSERT_EQ(d.host->Phase(), DevicePhase::Lobby);
    d.In(*d.host, [&](engine::Scene& s) {
        auto* v = s.FindComponent<mp::MultiplayerLevelVariables>();
        ASSERT_NE(v, nullptr);
        v->ChangeSize("SizeMediumOff");
        v->ChangeWeather("WeatherRainOff");
    });
    ASSERT_TRUE(d.RunUntilBoth(DevicePhase::Battle, 30));
    for (int i = 0; i < 10; ++i) d.Step();
    const mp::NetworkedLevel level =
        mp::MakeNetworkedLevel("WeatherRainOff", "SizeMediumOff", {}, {});
    for (NetworkedDevice* dev : {d.host.get(), d.client.get()}) {
        d.In(*dev, [&](engine::Scene& s) {
            game::GameVariables* gv = game::GameVariables::Find(s);
            ASSERT_NE(gv, nullptr);
            std::vector<double> xs;
            for (const auto& t : gv->Trenches()) xs.push_back(t->Owner().Position().x);
            EXPECT_EQ(xs, level.TrenchPositionsX);
            engine::GameObject* rain = s.Find("WeatherRain");
            ASSERT_NE(rain, nullptr);
            EXPECT_TRUE(rain->ActiveSelf());
        });
    }
}

}  // namespace
}  // namespace app
