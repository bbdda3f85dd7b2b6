#include "app/multiplayer_game.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <iostream>
#include <set>
#include <thread>

#include "app/battle_runner.h"
#include "app/menu_battles.h"
#include "app/runner_names.h"
#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/battle/battle_types.h"
#include "game/battle/game_variables.h"
#include "game/multiplayer/end_game_multiplayer.h"
#include "game/multiplayer/multiplayer_spawner.h"
#include "game/multiplayer/networked_counters.h"
#include "game/multiplayer/peers.h"
#include "game/multiplayer/player_click_multiplayer.h"
#include "game/multiplayer/soldier_class.h"
#include "game/multiplayer/trench_networking.h"
#include "game/setup/selected_buttons.h"
#include "scenes/battle_field.h"
#include "scenes/multiplayer_battle.h"
#include "scenes/multiplayer_scenes.h"

namespace app {

namespace {

namespace mp = game::mp;

// How often a headless client presses Join before it gives up on a host that is not there.
constexpr int kJoinAttempts = 10;
// A device that has shown its end screen keeps the link this long (frames) for the other's.
constexpr int kLingerFrames = 120;
// The flag whose nation a player's buttons wear.
constexpr const char* kHostFlag = "GermanFlagOff";
constexpr const char* kClientFlag = "BritishFlagOff";

// The field of a battle built into the scene, found by its objects' names.
game::BattleField FieldOf(engine::Scene& scene) {
    game::BattleField f;
    f.game = scene.Find("Game");
    f.leftBoundMarker = scene.Find("LeftBoundMarker");
    f.rightBoundMarker = scene.Find("RightBoundMarker");
    f.soldierSpawnLeft = scene.Find("SoldierSpawnLeft");
    f.soldierSpawnRight = scene.Find("SoldierSpawnRight");
    f.endLeftTrigger = scene.Find("EndGameLeft");
    f.endRightTrigger = scene.Find("EndGameRight");
    f.audio = scene.Find("Audio");
    return f;
}

// The battle each device fights: freeplay on the lobby's weather and size with this device's
// own unit choice, no computer opponent, this device's player (the bot when asked).
void BuildNetworkedBattle(engine::Scene& scene, mp::GameNetworkManager& network,
                          const DeviceOptions& o) {
    Scenario base;
    base.seed = o.seed;
    Scenario battle = MenuBattle(scene, base, false);
    battle.seed = o.seed;
    // Each player's buttons wear its own nation, the host's German and the client's British: the
    // screen takes its look from the selection record's flag as it is built. The record is the
    // player's own freeplay choice, which it keeps.
    game::SelectedButtons* record = game::FindSelectedButtons(scene);
    const std::string ownFlag = record ? record->selectedFlag : std::string();
    const char* nation = network.Net().IsServer() ? kHostFlag : kClientFlag;
    if (record) record->selectedFlag = nation;
    if (battle.freeplay) battle.freeplay->selectedFlag = nation;
    // A networked battle lasts until one side breaks through.
    battle.until = 1e9;
    battle.opponent = false;
    battle.screen = true;
    battle.botPlayer = o.bot;
    battle.botSkill = o.skill;
    BeginBattle(scene.World(), battle.seed);
    // A networked battle is not fought again: the end screens' and the pause menu's buttons leave
    // it (the host closes its server, the client disconnects), back to the selection screen.
    ScenarioHooks hooks;
    engine::Scene* at = &scene;
    hooks.leave = [at] {
        engine::Clock& clock = at->World().clock;
        if (clock.Speed() < 1) clock.SetSpeed(1);
        if (mp::GameNetworkManager* g = mp::FindGameNetworkManager(*at))
            g->DisconnectClientHostHandler();
    };
    hooks.restart = hooks.leave;
    BuildScenarioScene(scene, battle, hooks);
    if (record) record->selectedFlag = ownFlag;
    game::BuildMultiplayerBattle(scene, network, FieldOf(scene));
}

}  // namespace

void RegisterMultiplayerGame(engine::Runtime& runtime, const DeviceOptions& options,
                             bool connectAtOnce) {
    game::MultiplayerSceneHooks hooks;
    hooks.network.config.port = options.port;
    hooks.network.transport = options.transport;
    hooks.network.lanDiscovery = options.lanDiscovery;
    hooks.network.registerTemplates = game::RegisterNetworkTemplates;
    hooks.buildBattle = [options](engine::Scene& s, mp::GameNetworkManager& g) {
        BuildNetworkedBattle(s, g, options);
    };
    if (connectAtOnce) {
        hooks.firstVisit = [options](mp::GameNetworkManager& g) {
            if (options.role == DeviceRoleChoice::Host) {
                g.HostGameClick();
            } else {
                g.SetHostname(options.address);
                g.JoinGameClick();
            }
        };
    }
    game::RegisterMultiplayerScenes(runtime, hooks);
}

bool ParseAddress(const std::string& text, std::string& address, uint16_t& port,
                  std::string& error) {
    const std::size_t colon = text.rfind(':');
    // More than one colon is an IPv6 address without a port.
    if (colon == std::string::npos || text.find(':') != colon) {
        address = text.empty() ? std::string("localhost") : text;
        return true;
    }
    address = text.substr(0, colon);
    const std::string digits = text.substr(colon + 1);
    unsigned value = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size() ||
        value < 1 || value > 65535) {
        error = "the port of \"" + text + "\" must be a whole number from 1 to 65535";
        return false;
    }
    port = static_cast<uint16_t>(value);
    if (address.empty()) address = "localhost";
    return true;
}

NetworkedDevice::NetworkedDevice(DeviceOptions o)
    : options(std::move(o)),
      prefs(engine::KeyValueStore::InMemory()),
      runtime(std::make_unique<engine::Runtime>()) {
    engine::World& world = runtime->GetWorld();
    engine::World::Scope scope(world);
    world.UseStore(&prefs);
    world.random.Seed(options.seed);
    RegisterMultiplayerGame(*runtime, options, false);
    runtime->LoadScene(mp::kSelectionScene);
}

NetworkedDevice::~NetworkedDevice() {
    if (!runtime) return;
    engine::World::Scope scope(runtime->GetWorld());
    if (mp::GameNetworkManager* g = Network()) g->StopEverything();
    runtime.reset();
}

mp::GameNetworkManager* NetworkedDevice::Network() {
    engine::Scene* scene = runtime->ActiveScene();
    return scene ? mp::FindGameNetworkManager(*scene) : nullptr;
}

void NetworkedDevice::Drive() {
    mp::GameNetworkManager* g = Network();
    engine::Scene* scene = runtime->ActiveScene();
    if (!g || !scene) return;
    if (!started) {
        started = true;
        if (options.role == DeviceRoleChoice::Host) {
            g->HostGameClick();
        } else {
            g->SetHostname(options.address);
            g->JoinGameClick();
        }
    }
    // A client started before its host tries again, as a player would press Join again.
    if (options.role == DeviceRoleChoice::Client && scene->Name() == mp::kSelectionScene &&
        g->Flow().CannotFindServerShown() && joinAttempts < kJoinAttempts) {
        ++joinAttempts;
        g->Flow().DismissNotices();
        g->JoinGameClick();
    }
    // The built-in player fights with every ordinary unit and both abilities, unless the device
    // was given a choice.
    if ((scene->Name() == mp::kSelectionScene || scene->Name() == mp::kLobbyScene) &&
        (options.lobbyChoice || options.bot)) {
        const DeviceOptions::ButtonChoice choice = options.lobbyChoice.value_or(
            DeviceOptions::ButtonChoice{{"CreateRiflemenOn", "CreateMachinegunnerOn",
                                         "CreateMarksmanOn", "CreateOfficerOn"},
                                        {"AbilityArtilleryOn", "AbilityPlaneOn"}});
        if (game::SelectedButtons* r = game::FindSelectedButtons(*scene);
            r && r->activeNormalButtons.empty()) {
            for (const std::string& n : choice.normal) r->AddNormalButton(n);
            for (const std::string& s : choice.special) r->AddSpecialButton(s);
        }
    }
    // The host starts once the client has finished its handshake and is in the lobby.
    if (options.role == DeviceRoleChoice::Host && !startPressed &&
        scene->Name() == mp::kLobbyScene && g->HasNet() &&
        g->Net().ConnectionCount() >= mp::kMinPlayerCount) {
        startPressed = true;
        g->StartClick();
    }
}

void NetworkedDevice::Step() {
    engine::World::Scope scope(runtime->GetWorld());
    engine::Input::BeginFrame(engine::Time::RealTime());
    Drive();
    runtime->Step();
    ++frames;
    // The link's figures as they last stood (a stopped link keeps none).
    if (mp::GameNetworkManager* g = Network();
        g && g->HasNet() && g->Net().Mode() != net::NetworkMode::Offline) {
        kept.network = true;
        kept.stats = g->Net().Stats();
    }
    if (engine::Scene* scene = runtime->ActiveScene(); scene && scene->Name() == mp::kBattleScene) {
        sawBattle = true;
        ++battleFrames;
        const long long now =
            static_cast<long long>(scene->FindAllWithTag(game::tags::kGermanSoldier).size() +
                                   scene->FindAllWithTag(game::tags::kBritishSoldier).size());
        unitsSeen = std::max(unitsSeen, now);
        unitSeconds += static_cast<double>(now) * engine::kFrameSeconds;
        if (mp::GameNetworkManager* g = Network(); g && g->HasNet() && !g->Net().IsServer())
            lagMs.push_back(g->Net().InterpolationLag() * 1000.0);
        if (auto* e = scene->FindComponent<mp::EndGameMultiplayer>()) {
            if (e->Result() != mp::DeviceResult::None)
                lastResult = std::string(mp::ResultName(e->Result()));
        }
        // Every half second, and every frame once the end screen shows.
        if (frames % 30 == 0 || lastResult != "none") battleFields = BattleFields(*scene);
    }
}

DevicePhase NetworkedDevice::Phase() {
    engine::World::Scope scope(runtime->GetWorld());
    if (lastResult != "none") return DevicePhase::Ended;
    const std::string name = runtime->ActiveSceneName();
    if (name == mp::kBattleScene) return DevicePhase::Battle;
    if (name == mp::kLobbyScene) return DevicePhase::Lobby;
    mp::GameNetworkManager* g = Network();
    if (g && g->Flow().ConnectionLostShown()) return DevicePhase::Lost;
    return DevicePhase::Selection;
}

std::string NetworkedDevice::Result() {
    return lastResult;
}

nlohmann::json NetworkedDevice::BattleFields(engine::Scene& scene) const {
    nlohmann::json r = nlohmann::json::object();
    // This player's own soldiers, as its end screen counts them.
    if (auto* c = scene.FindComponent<mp::NetworkedCounters>()) {
        r["soldiersCreated"] = c->Counts().made;
        r["soldiersDead"] = c->Counts().lost;
        r["kills"] = c->Counts().kills;
    }
    if (auto* s = scene.FindComponent<mp::MultiplayerSpawner>()) {
        const auto tally = [](const mp::ActionTally& t) {
            return nlohmann::json{{"trenchOrders", t.trenchOrders},
                                  {"locks", t.locks},
                                  {"artillery", t.artillery},
                                  {"strafingRuns", t.strafingRuns}};
        };
        r["asked"] = tally(s->asked);
        if (options.role == DeviceRoleChoice::Host) {
            r["requestsRefused"] = s->GetCounts().requestsRefused;
            r["unitsCreatedByHost"] = s->GetCounts().unitsCreated;
            // What the host carried out for each player.
            std::array<mp::ActionTally, 2> done = s->AbilitiesCarriedOut();
            if (auto* clicks = scene.FindComponent<mp::PlayerClickMultiplayer>()) {
                for (int p : {mp::kHostPlayer, mp::kClientPlayer})
                    done[p].trenchOrders = clicks->OrdersCarriedOut()[p];
            }
            for (engine::GameObject* o : scene.Objects()) {
                if (auto* t = o->GetComponent<mp::TrenchNetworking>()) {
                    for (int p : {mp::kHostPlayer, mp::kClientPlayer})
                        done[p].locks += t->LocksCarriedOut()[p];
                }
            }
            // The host's own orders go to its marker directly: what it asked is what it did.
            done[mp::kHostPlayer].trenchOrders = s->asked.trenchOrders;
            r["carriedOut"] = {{"host", tally(done[mp::kHostPlayer])},
                               {"client", tally(done[mp::kClientPlayer])}};
            // What each player's requests made and the buttons the host judged them by, so a
            // report shows that every unit is one its player's rules allowed.
            for (int player : {mp::kHostPlayer, mp::kClientPlayer}) {
                const char* who = player == mp::kHostPlayer ? "host" : "client";
                nlohmann::json made = nlohmann::json::object(), buttons = nlohmann::json::array();
                const mp::PlayerButtons& b = s->Gate(player).Buttons();
                for (int c = 0; c < mp::kSoldierClassCount; ++c) {
                    const auto cls = mp::SoldierClassFromWire(c);
                    const std::string name(mp::ButtonNameOf(*cls));
                    if (const int n = s->GetCounts().unitsFor[player][c]) made[name] = n;
                    const auto& button = b.buttons[c];
                    if (!button.allowed) continue;
                    buttons.push_back({{"button", name},
                                       {"count", button.count},
                                       {"loadingTime", button.loadingTime},
                                       {"ordinary", mp::IsOrdinaryClass(*cls)}});
                }
                r["unitsMadeFor"][who] = made;
                r["buttons"][who] = buttons;
            }
        }
    }
    return r;
}

nlohmann::json NetworkedDevice::Report() {
    engine::World::Scope scope(runtime->GetWorld());
    nlohmann::json r;
    r["role"] = options.role == DeviceRoleChoice::Host ? "host" : "client";
    r["result"] = lastResult;
    r["frames"] = frames;
    // As the battle last stood: a device that lost its partner reports from the selection screen.
    for (const auto& [key, value] : battleFields.items()) r[key] = value;
    nlohmann::json n;
    if (kept.network) {
        const net::NetworkStats& st = kept.stats;
        n["bytesSent"] = st.bytesSent;
        n["bytesReceived"] = st.bytesReceived;
        n["messagesDropped"] = st.messagesDropped;
        n["peersRefused"] = st.peersRefused;
    }
    n["unitsSeen"] = unitsSeen;
    if (options.role == DeviceRoleChoice::Host && unitSeconds > 0 && n.contains("bytesSent"))
        n["bytesPerUnitSecondToClient"] = n["bytesSent"].get<double>() / unitSeconds;
    if (!lagMs.empty()) {
        std::vector<double> sorted = lagMs;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&sorted](double q) {
            return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(
                                                          q * static_cast<double>(sorted.size())))];
        };
        n["clientLagMs"] = {{"median", at(0.5)}, {"p95", at(0.95)}};
    }
    r["network"] = n;
    r["reachedBattle"] = sawBattle;
    // Where the device stands as it reports, and the notices its screen shows.
    r["scene"] = runtime->ActiveSceneName();
    if (mp::GameNetworkManager* g = Network()) {
        r["notices"] = {{"cannotFindServer", g->Flow().CannotFindServerShown()},
                        {"hostError", g->Flow().HostErrorShown()},
                        {"connectionLost", g->Flow().ConnectionLostShown()}};
    }
    // Each of a client's joins again followed a cannot-find-server notice.
    if (options.role == DeviceRoleChoice::Client) r["joinAttempts"] = joinAttempts;
    r["battleSeconds"] = static_cast<double>(battleFrames) / 60.0;
    return r;
}

int RunHeadlessDevice(const DeviceOptions& options, bool json, double maxSeconds) {
    NetworkedDevice device(options);
    const long long maxFrames = static_cast<long long>(std::ceil(maxSeconds * 60));
    auto next = std::chrono::steady_clock::now();
    while (device.Frames() < maxFrames) {
        if (options.realTime) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        device.Step();
        const DevicePhase p = device.Phase();
        if (p == DevicePhase::Lost) break;
        if (p == DevicePhase::Ended) {
            // The end has to reach the other device before this one goes.
            for (int i = 0; i < kLingerFrames; ++i) {
                if (options.realTime) {
                    next += std::chrono::microseconds(16667);
                    std::this_thread::sleep_until(next);
                }
                device.Step();
            }
            break;
        }
    }
    const nlohmann::json report = device.Report();
    if (json) {
        std::cout << report.dump(2) << "\n";
    } else {
        std::cout << report["role"].get<std::string>() << ": "
                  << report["result"].get<std::string>() << "\n";
    }
    return device.Result() == "none" ? 1 : 0;
}

}  // namespace app
