// A host and a client, each its own runtime and world, in one process over the in-memory
// network, stepped frame by frame: lobby, battle, both end screens; the host's rules against a
// client that forges requests; the connection lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/multiplayer_game.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/abilities/plane_strafing_run.h"
#include "game/abilities/plane_too_high.h"
#include "game/battle/battle_types.h"
#include "game/battle/game_variables.h"
#include "game/battle/mortar_impact.h"
#include "game/battle/mortar_shot.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"
#include "game/battle/trench_lock.h"
#include "game/command/battle_buttons.h"
#include "game/command/player_click.h"
#include "game/effects/marker.h"
#include "game/effects/soldier_message.h"
#include "game/multiplayer/effects_multiplayer.h"
#include "game/multiplayer/end_game_multiplayer.h"
#include "game/multiplayer/game_network_manager.h"
#include "game/multiplayer/level_record.h"
#include "game/multiplayer/lobby_components.h"
#include "game/multiplayer/multiplayer_spawner.h"
#include "game/multiplayer/networked_counters.h"
#include "game/multiplayer/peers.h"
#include "game/multiplayer/player_click_multiplayer.h"
#include "game/multiplayer/soldier_variables.h"
#include "game/multiplayer/trench_networking.h"
#include "game/setup/selected_buttons.h"
#include "net/memory_transport.h"
#include "scenes/scenario_scene.h"

namespace app {
namespace {

namespace mp = game::mp;

constexpr double kFrame = 1.0 / 60;

class TwoDevices {
  public:
    explicit TwoDevices(uint64_t seed, net::LinkConditions link = {}, bool bots = true,
                        std::optional<DeviceOptions::ButtonChoice> choice = std::nullopt)
        : network(seed, link) {
        DeviceOptions h;
        h.role = DeviceRoleChoice::Host;
        h.seed = seed;
        h.bot = bots;
        h.skill = 0.9;
        h.transport = [this] { return network.CreateTransport(); };
        h.lobbyChoice = choice;
        DeviceOptions c = h;
        c.role = DeviceRoleChoice::Client;
        c.seed = seed + 1;
        // Practised enough to lock the trenches behind its front.
        c.skill = 0.4;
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

// The battle's trenches from the left edge to the right.
std::vector<game::Trench*> TrenchesOf(engine::Scene& s) {
    std::vector<game::Trench*> out;
    if (game::GameVariables* gv = game::GameVariables::Find(s)) {
        for (const auto& h : gv->Trenches()) {
            if (h) out.push_back(h.Get());
        }
    }
    std::sort(out.begin(), out.end(), [](game::Trench* a, game::Trench* b) {
        return a->Owner().Position().x < b->Owner().Position().x;
    });
    return out;
}

// Soldiers listed in a trench on this device, by tag.
int Listed(game::Trench& t, std::string_view tag) {
    int n = 0;
    for (const auto& h : t.soldiersInTrench) {
        if (h && h->Owner().CompareTag(tag)) ++n;
    }
    return n;
}

// This device's player asks for four riflemen in its own spawn box.
void AskForRiflemen(engine::Scene& s, bool host) {
    engine::GameObject* box = s.Find(host ? "SoldierSpawnLeft" : "SoldierSpawnRight");
    ASSERT_NE(box, nullptr);
    const float x = box->Position().x, y = box->Position().y;
    s.FindComponent<mp::MultiplayerSpawner>()->SpawnSoldier(0, 4, y, y, x - 0.5f, x + 0.5f);
}

// A tap on the battlefield at a trench, as the runner's and the bot's taps go.
void TapTrench(engine::Scene& s, const game::Trench& t) {
    game::ScenarioAction a;
    a.kind = game::ScenarioAction::Kind::Tap;
    a.x = t.Owner().Position().x;
    a.y = -13.9f;
    game::RunScenarioAction(s, a);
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

    // Each device counts its own player's soldiers: together the two made what the host made,
    // and each one's losses are the other's kills.
    const nlohmann::json h = d.host->Report(), c = d.client->Report();
    EXPECT_GT(h["soldiersCreated"].get<int>(), 0);
    EXPECT_GT(c["soldiersCreated"].get<int>(), 0);
    EXPECT_EQ(h["soldiersCreated"].get<int>() + c["soldiersCreated"].get<int>(),
              h["unitsCreatedByHost"].get<int>());
    EXPECT_EQ(h["soldiersDead"], c["kills"]);
    EXPECT_EQ(h["kills"], c["soldiersDead"]);
    // Both built-in players ordered trenches and called in their abilities, and locked trenches
    // as their front allowed; the host carried out the client's.
    for (const nlohmann::json* r : {&h, &c}) {
        EXPECT_GT((*r)["asked"]["trenchOrders"].get<int>(), 0) << r->dump();
        EXPECT_GT((*r)["asked"]["artillery"].get<int>() + (*r)["asked"]["strafingRuns"].get<int>(),
                  0)
            << r->dump();
    }
    EXPECT_GT(h["asked"]["locks"].get<int>() + c["asked"]["locks"].get<int>(), 0);
    EXPECT_GT(h["carriedOut"]["client"]["trenchOrders"].get<int>(), 0);
    EXPECT_LE(h["carriedOut"]["client"]["trenchOrders"], c["asked"]["trenchOrders"]);
    EXPECT_EQ(h["carriedOut"]["client"]["locks"], c["asked"]["locks"]);
    EXPECT_EQ(h["carriedOut"]["client"]["artillery"], c["asked"]["artillery"]);
    // The screen shown says the same.
    d.In(*d.host, [&](engine::Scene& s) {
        game::GameVariables* gv = game::GameVariables::Find(s);
        ASSERT_NE(gv, nullptr);
        engine::UiText* lost =
            d.host->Result() == "victory" ? gv->solDeathWin.Get() : gv->solDeathLoose.Get();
        ASSERT_NE(lost, nullptr);
        EXPECT_EQ(lost->text,
                  "Soldiers lost: " + std::to_string(h["soldiersDead"].get<int>()) +
                      "   Enemy soldiers killed: " + std::to_string(h["kills"].get<int>()));
    });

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

TEST(MultiplayerBattle, EachPlayersTapsOrderOnlyThatPlayersSoldiers) {
    TwoDevices d(31, {}, false);
    ASSERT_TRUE(d.RunUntilBoth(DevicePhase::Battle, 30));
    for (int i = 0; i < 30; ++i) d.Step();
    d.In(*d.host, [&](engine::Scene& s) { AskForRiflemen(s, true); });
    d.In(*d.client, [&](engine::Scene& s) { AskForRiflemen(s, false); });
    // Each side's men walk into the first trench on their way and hold it (the trenches between
    // keep them out of each other's reach).
    const auto listed = [&](NetworkedDevice& dev, bool left, std::string_view tag) {
        int n = 0;
        d.In(dev, [&](engine::Scene& s) {
            std::vector<game::Trench*> t = TrenchesOf(s);
            if (!t.empty()) n = Listed(*(left ? t.front() : t.back()), tag);
        });
        return n;
    };
    for (double t = 0; t < 30; t += kFrame) {
        if (listed(*d.host, true, game::tags::kGermanSoldier) == 4 &&
            listed(*d.host, false, game::tags::kBritishSoldier) == 4)
            break;
        d.Step();
    }
    ASSERT_EQ(listed(*d.host, true, game::tags::kGermanSoldier), 4);
    ASSERT_EQ(listed(*d.host, false, game::tags::kBritishSoldier), 4);
    for (int i = 0; i < 120; ++i) d.Step();
    const auto tap = [&](NetworkedDevice& dev, bool left) {
        d.In(dev, [&](engine::Scene& s) {
            std::vector<game::Trench*> t = TrenchesOf(s);
            TapTrench(s, *(left ? t.front() : t.back()));
        });
        for (double t = 0; t < 3; t += kFrame) d.Step();
    };
    // Each player taps the other's trench: nobody moves.
    tap(*d.client, true);
    tap(*d.host, false);
    EXPECT_EQ(listed(*d.host, true, game::tags::kGermanSoldier), 4);
    EXPECT_EQ(listed(*d.host, false, game::tags::kBritishSoldier), 4);
    // The client taps its own: its men climb out on the host, the host's stay.
    tap(*d.client, false);
    EXPECT_EQ(listed(*d.host, false, game::tags::kBritishSoldier), 0);
    EXPECT_EQ(listed(*d.host, true, game::tags::kGermanSoldier), 4);
    // And the host its own.
    tap(*d.host, true);
    EXPECT_EQ(listed(*d.host, true, game::tags::kGermanSoldier), 0);
    // A request for a point off the field moves nothing.
    d.In(*d.client, [&](engine::Scene& s) {
        s.FindComponent<mp::PlayerClickMultiplayer>()->SetPosition(engine::Vec3{0, 50, 0});
    });
    for (int i = 0; i < 10; ++i) d.Step();
    d.In(*d.host, [&](engine::Scene& s) {
        auto* clicks = s.FindComponent<mp::PlayerClickMultiplayer>();
        ASSERT_NE(clicks, nullptr);
        // The client's two taps reached the host as orders for its own marker only.
        EXPECT_EQ(clicks->OrdersCarriedOut()[mp::kClientPlayer], 2);
        EXPECT_EQ(clicks->OrdersCarriedOut()[mp::kHostPlayer], 0);
    });
}

TEST(MultiplayerBattle, EachPlayersLockKeepsOutOnlyThatPlayersSoldiers) {
    TwoDevices d(37, {}, false);
    ASSERT_TRUE(d.RunUntilBoth(DevicePhase::Battle, 30));
    for (int i = 0; i < 30; ++i) d.Step();
    // The client presses the lock of the trench nearest its own edge, and forges a lock in the
    // host's name on the host's first trench.
    d.In(*d.client, [&](engine::Scene& s) {
        std::vector<game::Trench*> t = TrenchesOf(s);
        ASSERT_GE(t.size(), 2u);
        auto* lock = t.back()->trenchLock->GetComponent<game::TrenchLock>();
        ASSERT_NE(lock, nullptr);
        lock->ChangeLock();
        auto* first = t.front()->Owner().GetComponentInParent<mp::TrenchNetworking>();
        ASSERT_NE(first, nullptr);
        first->ChangeLock(mp::kHostLockPlayer, true);
        // A player number outside 1 and 2 is refused.
        first->ChangeLock(7, false);
    });
    for (int i = 0; i < 30; ++i) d.Step();
    for (NetworkedDevice* dev : {d.host.get(), d.client.get()}) {
        d.In(*dev, [&](engine::Scene& s) {
            std::vector<game::Trench*> t = TrenchesOf(s);
            for (game::Trench* each : t) {
                auto* n = each->Owner().GetComponentInParent<mp::TrenchNetworking>();
                ASSERT_NE(n, nullptr);
                EXPECT_FALSE(n->firstPlayerLocked.Get());
                EXPECT_TRUE(n->secondPlayerLocked.Get());
            }
        });
    }
    // The host's own lock icons did not change.
    d.In(*d.host, [&](engine::Scene& s) {
        for (game::Trench* t : TrenchesOf(s)) {
            EXPECT_FALSE(t->trenchLock->GetComponent<game::TrenchLock>()->isLocked);
            EXPECT_FALSE(t->isTrenchLocked);
        }
    });
    d.In(*d.host, [&](engine::Scene& s) { AskForRiflemen(s, true); });
    d.In(*d.client, [&](engine::Scene& s) { AskForRiflemen(s, false); });
    // The host's men hold the trench the client locked; the client's pass its own locked one.
    bool hostHeldIt = false, clientPassed = false, clientListedThere = false;
    for (double time = 0; time < 30 && !(hostHeldIt && clientPassed); time += kFrame) {
        d.Step();
        d.In(*d.host, [&](engine::Scene& s) {
            std::vector<game::Trench*> t = TrenchesOf(s);
            hostHeldIt = hostHeldIt || Listed(*t.front(), game::tags::kGermanSoldier) > 0;
            clientListedThere =
                clientListedThere || Listed(*t.back(), game::tags::kBritishSoldier) > 0;
            const float beyond = t.back()->Owner().Position().x - 1.0f;
            for (engine::GameObject* o : s.FindAllWithTag(game::tags::kBritishSoldier))
                clientPassed = clientPassed || o->Position().x < beyond;
        });
    }
    EXPECT_TRUE(hostHeldIt);
    EXPECT_TRUE(clientPassed);
    EXPECT_FALSE(clientListedThere);
}

TEST(MultiplayerBattle, EachPlayerStartsOnItsOwnSideInItsOwnNation) {
    TwoDevices d(41, {}, false);
    // A field wider than the view.
    for (int i = 0; i < 120 && d.host->Phase() != DevicePhase::Lobby; ++i) {
        d.host->Step();
        d.network.Advance(kFrame);
    }
    d.In(*d.host, [&](engine::Scene& s) {
        s.FindComponent<mp::MultiplayerLevelVariables>()->ChangeSize("SizeLargeOff");
    });
    ASSERT_TRUE(d.RunUntilBoth(DevicePhase::Battle, 30));
    for (int i = 0; i < 5; ++i) d.Step();
    // Each camera starts over its own player's spawn box, and each player's buttons wear its
    // own nation.
    const auto look = [&](NetworkedDevice& dev, float& cameraX, std::string& icon) {
        d.In(dev, [&](engine::Scene& s) {
            cameraX = dev.GetRuntime().GetWorld().input.camera.position.x;
            engine::GameObject* button = game::FindObjectAnyState(s, "CreateRiflemenOn");
            ASSERT_NE(button, nullptr);
            for (engine::GameObject* c : button->Children()) {
                if (auto* image = c->GetComponent<engine::UiImage>()) {
                    if (image->picture.find("Riflemen") != std::string::npos) icon = image->picture;
                }
            }
        });
    };
    float hostX = 0, clientX = 0;
    std::string hostIcon, clientIcon;
    look(*d.host, hostX, hostIcon);
    look(*d.client, clientX, clientIcon);
    EXPECT_LT(hostX, 0);
    EXPECT_GT(clientX, 0);
    EXPECT_NE(hostIcon.find("German"), std::string::npos) << hostIcon;
    EXPECT_NE(clientIcon.find("British"), std::string::npos) << clientIcon;
    // The player's own freeplay flag (the record's first) is as it was.
    d.In(*d.client, [&](engine::Scene& s) {
        EXPECT_EQ(game::FindSelectedButtons(s)->selectedFlag, "GermanFlagOff");
    });
}

TEST(MultiplayerBattle, TheClientSeesTheHostsShots) {
    TwoDevices d(41);
    ASSERT_TRUE(d.RunUntilBoth(DevicePhase::Battle, 30));
    // The host's shots show on the client: their tracers and the smoke of their misses.
    int tracers = 0, puffs = 0;
    for (double t = 0; t < 90 && !(tracers > 0 && puffs > 0); t += kFrame) {
        d.Step();
        d.In(*d.client, [&](engine::Scene& s) {
            for (engine::GameObject* o : s.Objects()) {
                if (o->GetComponent<mp::TracerMultiplayer>()) ++tracers;
                if (o->GetComponent<game::Marker>()) ++puffs;
            }
        });
    }
    EXPECT_GT(tracers, 0);
    EXPECT_GT(puffs, 0);
    // The client only shows the battle: its copies of the soldiers neither fight nor ask the
    // host for the effects of shots.
    d.In(*d.client, [&](engine::Scene& s) {
        int soldiers = 0;
        for (std::string_view tag : {game::tags::kGermanSoldier, game::tags::kBritishSoldier}) {
            for (engine::GameObject* o : s.FindAllWithTag(tag)) {
                auto* soldier = o->GetComponent<game::Soldier>();
                if (!soldier) continue;
                ++soldiers;
                EXPECT_FALSE(soldier->DoesEverything());
                EXPECT_EQ(o->FindChild(game::names::kRange), nullptr);
            }
        }
        EXPECT_GT(soldiers, 0);
    });
    d.In(*d.host, [&](engine::Scene& s) {
        EXPECT_EQ(s.FindComponent<mp::MultiplayerSpawner>()->GetCounts().requestsRefused, 0);
    });
}

TEST(MultiplayerBattle, TheClientsAbilitiesFallOnBothDevices) {
    TwoDevices d(43, {}, false,
                 DeviceOptions::ButtonChoice{{"CreateRiflemenOn"},
                                             {"AbilityArtilleryOn", "AbilityPlaneOn"}});
    ASSERT_TRUE(d.RunUntilBoth(DevicePhase::Battle, 30));
    for (int i = 0; i < 60; ++i) d.Step();
    // A strafing line drawn too high: the notice shows on the client's screen, not the host's,
    // and nothing flies.
    const auto noticeShown = [&](NetworkedDevice& dev) {
        bool shown = false;
        d.In(dev, [&](engine::Scene& s) {
            if (auto* n = s.FindComponent<game::PlaneTooHigh>()) shown = n->isRunning;
        });
        return shown;
    };
    d.In(*d.client, [&](engine::Scene& s) {
        game::ScenarioAction a;
        a.kind = game::ScenarioAction::Kind::Strafe;
        a.x = 1;
        a.y = -9;
        a.toX = 4;
        a.toY = -9.4f;
        game::RunScenarioAction(s, a);
    });
    bool clientNotice = false, hostNotice = false;
    for (int i = 0; i < 30; ++i) {
        d.Step();
        clientNotice = clientNotice || noticeShown(*d.client);
        hostNotice = hostNotice || noticeShown(*d.host);
    }
    EXPECT_TRUE(clientNotice);
    EXPECT_FALSE(hostNotice);
    // An artillery strike at the middle of the field: the host drops the shells, and each
    // device's shell flies to the landing point the host chose for it.
    d.In(*d.client, [&](engine::Scene& s) {
        game::ScenarioAction a;
        a.kind = game::ScenarioAction::Kind::Artillery;
        a.x = 0;
        a.y = -13.9f;
        game::RunScenarioAction(s, a);
    });
    int hostShells = 0, clientShells = 0, clientImpacts = 0;
    bool clientLandingsNearTarget = true;
    for (double t = 0; t < 6; t += kFrame) {
        d.Step();
        d.In(*d.host, [&](engine::Scene& s) {
            for (engine::GameObject* o : s.Objects())
                if (o->GetComponent<mp::MortarShotMultiplayer>()) ++hostShells;
        });
        d.In(*d.client, [&](engine::Scene& s) {
            for (engine::GameObject* o : s.Objects()) {
                if (o->GetComponent<mp::MortarShotMultiplayer>()) ++clientShells;
                // Each shell bursts where the host aimed it: around the target, on the ground.
                if (o->GetComponent<game::MortarImpact>()) {
                    ++clientImpacts;
                    const engine::Vec3 e = o->Position();
                    if (std::abs(e.x) > 3 || std::abs(e.y + 13.9f) > 2)
                        clientLandingsNearTarget = false;
                }
            }
        });
    }
    EXPECT_GT(hostShells, 0);
    EXPECT_GT(clientShells, 0);
    EXPECT_GT(clientImpacts, 0);
    EXPECT_TRUE(clientLandingsNearTarget);
    // Once recharged, a strafing run low enough flies on both devices.
    int hostPlanes = 0, clientPlanes = 0;
    for (double t = 0; t < 60 && !(hostPlanes > 0 && clientPlanes > 0); t += kFrame) {
        if (static_cast<int>(t / kFrame) % 60 == 0) {
            d.In(*d.client, [&](engine::Scene& s) {
                game::ScenarioAction a;
                a.kind = game::ScenarioAction::Kind::Strafe;
                a.x = 1;
                a.y = -13.3f;
                a.toX = 4;
                a.toY = -13.7f;
                game::RunScenarioAction(s, a);
            });
        }
        d.Step();
        for (NetworkedDevice* dev : {d.host.get(), d.client.get()}) {
            d.In(*dev, [&](engine::Scene& s) {
                if (s.FindComponent<game::PlaneStrafingRun>())
                    ++(dev == d.host.get() ? hostPlanes : clientPlanes);
            });
        }
    }
    EXPECT_GT(hostPlanes, 0);
    EXPECT_GT(clientPlanes, 0);
    d.In(*d.host, [&](engine::Scene& s) {
        auto* sp = s.FindComponent<mp::MultiplayerSpawner>();
        EXPECT_EQ(sp->AbilitiesCarriedOut()[mp::kClientPlayer].artillery, 1);
        EXPECT_EQ(sp->AbilitiesCarriedOut()[mp::kClientPlayer].strafingRuns, 1);
        EXPECT_EQ(sp->AbilitiesCarriedOut()[mp::kHostPlayer].artillery, 0);
    });
}

TEST(MultiplayerBattle, AFightingSoldierTappedShowsItsMessageOnItsOwnPlayersScreen) {
    TwoDevices d(47, {}, false);
    ASSERT_TRUE(d.RunUntilBoth(DevicePhase::Battle, 30));
    for (int i = 0; i < 30; ++i) d.Step();
    // The client's men hold their trench; the host's walk up to it and the fight begins.
    d.In(*d.client, [&](engine::Scene& s) { AskForRiflemen(s, false); });
    for (double t = 0; t < 12; t += kFrame) d.Step();
    d.In(*d.host, [&](engine::Scene& s) { AskForRiflemen(s, true); });
    for (double t = 0; t < 12; t += kFrame) d.Step();
    d.In(*d.host, [&](engine::Scene& s) { TapTrench(s, *TrenchesOf(s).front()); });
    const auto clientFighting = [&] {
        int n = 0;
        d.In(*d.client, [&](engine::Scene& s) {
            for (engine::GameObject* o : s.FindAllWithTag(game::tags::kBritishSoldier)) {
                auto* v = o->GetComponent<mp::SoldierVariables>();
                if (v && v->isInTrench.Get() && v->isAttacking.Get()) ++n;
            }
        });
        return n;
    };
    for (double t = 0; t < 40 && clientFighting() == 0; t += kFrame) d.Step();
    ASSERT_GT(clientFighting(), 0);
    const auto messages = [&](NetworkedDevice& dev) {
        int n = 0;
        d.In(dev, [&](engine::Scene& s) {
            for (engine::GameObject* o : s.Objects())
                if (o->GetComponent<game::SoldierMessage>()) ++n;
        });
        return n;
    };
    // The client taps its fighting trench: its screen says so, the host's does not.
    d.In(*d.client, [&](engine::Scene& s) { TapTrench(s, *TrenchesOf(s).back()); });
    int onClient = 0, onHost = 0;
    for (int i = 0; i < 10; ++i) {
        d.Step();
        onClient = std::max(onClient, messages(*d.client));
        onHost = std::max(onHost, messages(*d.host));
    }
    EXPECT_GT(onClient, 0);
    EXPECT_EQ(onHost, 0);
}

}  // namespace
}  // namespace app
