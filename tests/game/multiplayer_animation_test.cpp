// The client's copies of the soldiers show the host's animation: each state the host's soldier
// enters (walking, jumping into a trench, firing from it, dying) shows on the client's copy a few
// network ticks later, though the copy runs no battle logic of its own.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/multiplayer_game.h"
#include "engine/animator.h"
#include "engine/animator_controller.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/battle/battle_types.h"
#include "game/battle/game_variables.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"
#include "game/command/battle_button_values.h"
#include "game/multiplayer/animation_sync.h"
#include "game/multiplayer/multiplayer_spawner.h"
#include "net/memory_transport.h"
#include "net/network_identity.h"
#include "scenes/scenario_scene.h"
#include "scenes/soldier_animation.h"

namespace app {
namespace {

namespace mp = game::mp;

constexpr double kFrame = 1.0 / 60;
// Twenty network ticks a second and one and a half of interpolation: a state shows on the client
// about a tenth of a second after the host enters it. Five ticks leave room for the link.
constexpr int kFramesToShow = 15;
constexpr int kTickFrames = 3;

struct Devices {
    explicit Devices(uint64_t seed,
                     std::optional<DeviceOptions::ButtonChoice> choice = std::nullopt)
        : network(seed, {}) {
        DeviceOptions h;
        h.role = DeviceRoleChoice::Host;
        h.seed = seed;
        h.bot = false;
        h.lobbyChoice = choice;
        h.transport = [this] { return network.CreateTransport(); };
        DeviceOptions c = h;
        c.role = DeviceRoleChoice::Client;
        c.seed = seed + 1;
        host = std::make_unique<NetworkedDevice>(h);
        client = std::make_unique<NetworkedDevice>(c);
    }
    void Step() {
        host->Step();
        client->Step();
        network.Advance(kFrame);
    }
    template <class F>
    void In(NetworkedDevice& d, F f) {
        engine::World::Scope scope(d.GetRuntime().GetWorld());
        f(*d.GetRuntime().ActiveScene());
    }
    net::MemoryNetwork network;
    std::unique_ptr<NetworkedDevice> host, client;
};

// This device's player presses a unit's button (by its object name): the soldiers come in its
// own spawn box, as many as the button gives.
void AskForUnits(engine::Scene& s, bool host, std::string_view button, int soldierClass) {
    int count = 0;
    for (const game::BattleButtonValues& b : game::BattleButtons())
        if (b.name == button) count = b.count;
    ASSERT_GT(count, 0) << button;
    engine::GameObject* box = s.Find(host ? "SoldierSpawnLeft" : "SoldierSpawnRight");
    ASSERT_NE(box, nullptr);
    const float x = box->Position().x, y = box->Position().y;
    s.FindComponent<mp::MultiplayerSpawner>()->SpawnSoldier(soldierClass, count, y, y, x - 0.5f,
                                                            x + 0.5f);
}

// The host's trench nearest its own edge.
game::Trench* FrontTrench(engine::Scene& s) {
    game::Trench* front = nullptr;
    if (game::GameVariables* gv = game::GameVariables::Find(s)) {
        for (const auto& h : gv->Trenches()) {
            if (h && (!front || h->Owner().Position().x < front->Owner().Position().x))
                front = h.Get();
        }
    }
    return front;
}

// A tap on the battlefield at a trench, as the runner's and the bot's taps go.
void TapTrench(engine::Scene& s, const game::Trench& t) {
    game::ScenarioAction a;
    a.kind = game::ScenarioAction::Kind::Tap;
    a.x = t.Owner().Position().x;
    a.y = -13.9f;
    game::RunScenarioAction(s, a);
}

// Each networked soldier's current animator state on this device, by network id.
std::map<net::NetId, std::string> States(engine::Scene& s) {
    std::map<net::NetId, std::string> out;
    for (std::string_view tag : {game::tags::kGermanSoldier, game::tags::kBritishSoldier}) {
        for (engine::GameObject* o : s.FindAllWithTag(tag)) {
            auto* id = o->GetComponent<net::NetworkIdentity>();
            auto* a = o->GetComponent<engine::Animator>();
            if (id && a && id->Id() != 0 && o->GetComponent<game::Soldier>())
                out[id->Id()] = a->CurrentStateName();
        }
    }
    return out;
}

TEST(MultiplayerAnimation, TheClientsCopyShowsTheHostsPostureDeathAndFire) {
    Devices d(53);
    for (double t = 0; t < 30 && !(d.host->Phase() == DevicePhase::Battle &&
                                   d.client->Phase() == DevicePhase::Battle);
         t += kFrame)
        d.Step();
    ASSERT_EQ(d.host->Phase(), DevicePhase::Battle);
    ASSERT_EQ(d.client->Phase(), DevicePhase::Battle);
    for (int i = 0; i < 30; ++i) d.Step();
    // The client's men take their trench; the host's take theirs, are ordered out, walk up to
    // the client's and the fight begins.
    d.In(*d.client, [&](engine::Scene& s) { AskForUnits(s, false, "CreateRiflemenOn", 0); });

    struct Entry {
        int frame;
        net::NetId id;
        std::string state;
    };
    std::vector<Entry> entered;                                 // on the host
    std::map<net::NetId, std::map<int, std::string>> onClient;  // frame -> state
    std::map<net::NetId, std::string> lastHost;
    std::set<std::string> seen;
    const int hostAsks = int(12 / kFrame);
    const int hostOut = hostAsks + int(12 / kFrame);
    const int frames = hostOut + int(60 / kFrame);
    int lastFrame = frames;
    for (int f = 0; f < frames; ++f) {
        if (f == hostAsks)
            d.In(*d.host, [&](engine::Scene& s) { AskForUnits(s, true, "CreateRiflemenOn", 0); });
        if (f == hostOut) d.In(*d.host, [&](engine::Scene& s) { TapTrench(s, *FrontTrench(s)); });
        d.Step();
        d.In(*d.host, [&](engine::Scene& s) {
            for (const auto& [id, state] : States(s)) {
                if (lastHost[id] != state) entered.push_back({f, id, state});
                lastHost[id] = state;
                seen.insert(state);
            }
        });
        d.In(*d.client, [&](engine::Scene& s) {
            for (const auto& [id, state] : States(s)) onClient[id][f] = state;
        });
        if (seen.count("Death") && f > entered.back().frame + kFramesToShow) {
            lastFrame = f + 1;
            break;
        }
    }
    // The host's soldiers walked, jumped into the trench, fired from it and died.
    for (const char* state : {"Walk1", "TrenchEnter", "Death"})
        EXPECT_TRUE(seen.count(state)) << state;
    EXPECT_TRUE(seen.count("TrenchStandFire") || seen.count("TrenchCrouchFire"));

    // How long the host held each state: one held for less than a network tick (Default between
    // standing up and walking off) may fall between two snapshots.
    std::vector<int> held(entered.size(), lastFrame);
    std::map<net::NetId, std::size_t> later;
    for (std::size_t i = entered.size(); i-- > 0;) {
        const auto next = later.find(entered[i].id);
        if (next != later.end()) held[i] = entered[next->second].frame - entered[i].frame;
        later[entered[i].id] = i;
    }
    int checked = 0;
    for (std::size_t i = 0; i < entered.size(); ++i) {
        const Entry& e = entered[i];
        if (e.frame + kFramesToShow >= lastFrame || held[i] < kTickFrames) continue;
        const auto copy = onClient.find(e.id);
        // A copy the client has not been told of yet (just spawned) has nothing to show.
        if (copy == onClient.end() || copy->second.begin()->first > e.frame) continue;
        bool shown = false;
        for (int f = e.frame; f <= e.frame + kFramesToShow && !shown; ++f) {
            const auto at = copy->second.find(f);
            shown = at != copy->second.end() && at->second == e.state;
        }
        ++checked;
        EXPECT_TRUE(shown) << "soldier " << e.id << " entered " << e.state << " at frame "
                           << e.frame << " on the host";
    }
    EXPECT_GT(checked, 20);
}

// A grenadier's throw on the client's copy flies where the host's goes: the copy is told the
// host's aim before it plays the throw.
TEST(MultiplayerAnimation, TheClientsGrenadierThrowsAtTheHostsTarget) {
    Devices d(59, DeviceOptions::ButtonChoice{{"CreateRiflemenOn"}, {"CreateGrenadierOn"}});
    for (double t = 0; t < 30 && !(d.host->Phase() == DevicePhase::Battle &&
                                   d.client->Phase() == DevicePhase::Battle);
         t += kFrame)
        d.Step();
    ASSERT_EQ(d.client->Phase(), DevicePhase::Battle);
    for (int i = 0; i < 30; ++i) d.Step();
    d.In(*d.client, [&](engine::Scene& s) { AskForUnits(s, false, "CreateRiflemenOn", 0); });
    for (double t = 0; t < 12; t += kFrame) d.Step();
    d.In(*d.host, [&](engine::Scene& s) { AskForUnits(s, true, "CreateGrenadierOn", 4); });
    for (double t = 0; t < 12; t += kFrame) d.Step();
    d.In(*d.host, [&](engine::Scene& s) { TapTrench(s, *FrontTrench(s)); });
    // Each throw the client's copy plays, with where it aims; the host's aim at its throws.
    std::map<net::NetId, engine::Vec3> hostAim;
    std::map<net::NetId, std::string> copyWas;
    int throws = 0;
    for (double t = 0; t < 60 && throws < 3; t += kFrame) {
        d.Step();
        d.In(*d.host, [&](engine::Scene& s) {
            for (engine::GameObject* o : s.FindAllWithTag(game::tags::kGermanSoldier)) {
                auto* soldier = o->GetComponent<game::Soldier>();
                auto* a = o->GetComponent<engine::Animator>();
                auto* id = o->GetComponent<net::NetworkIdentity>();
                if (soldier && a && id && a->CurrentStateName() == "GrenadeThrow")
                    hostAim[id->Id()] = soldier->GrenadeTarget();
            }
        });
        d.In(*d.client, [&](engine::Scene& s) {
            for (engine::GameObject* o : s.FindAllWithTag(game::tags::kGermanSoldier)) {
                auto* soldier = o->GetComponent<game::Soldier>();
                auto* a = o->GetComponent<engine::Animator>();
                auto* id = o->GetComponent<net::NetworkIdentity>();
                if (!soldier || !a || !id) continue;
                const std::string was = std::exchange(copyWas[id->Id()], a->CurrentStateName());
                if (was == "GrenadeThrow" || a->CurrentStateName() != "GrenadeThrow") continue;
                ASSERT_TRUE(hostAim.count(id->Id()));
                EXPECT_EQ(soldier->SoldierClassProp(), game::SoldierClassEnum::Grenadier);
                EXPECT_FLOAT_EQ(soldier->GrenadeTarget().x, hostAim[id->Id()].x);
                EXPECT_FLOAT_EQ(soldier->GrenadeTarget().y, hostAim[id->Id()].y);
                ++throws;
            }
        });
    }
    EXPECT_GT(throws, 0);
}

// The word is built from the wire on the client: a state its controller lacks changes nothing.
TEST(MultiplayerAnimation, AWordNamingNoStateLeavesTheCopyAsItIs) {
    engine::World world;
    engine::World::Scope scope(world);
    engine::Scene scene("Test");
    engine::GameObject& o = scene.CreateObject("Copy");
    auto& a = o.AddComponent<engine::Animator>(
        game::SoldierController(game::SoldierClassEnum::Riflemen, game::FreePlaySide::Germans));
    const int states = int(a.Controller().layers[0].states.size());
    ASSERT_LT(states, int(mp::kAnimationStateMask));

    int death = -1;
    for (int i = 0; i < states; ++i)
        if (a.Controller().layers[0].states[i].name == "Death") death = i;
    ASSERT_GE(death, 0);
    mp::ApplyAnimation(a, uint32_t(death + 1));
    EXPECT_EQ(a.CurrentStateName(), "Death");
    for (uint32_t bad : {uint32_t(states + 1), mp::kAnimationStateMask}) {
        mp::ApplyAnimation(a, bad);
        EXPECT_EQ(a.CurrentStateName(), "Death") << bad;
    }
}

}  // namespace
}  // namespace app
