/*
 * Builds a device's networking layer and connection flow on first use, then drives both once per
 * frame. Wire hands the flow a set of lambdas that act on the layer and subscribes to the layer's
 * events, so commands go down through the seam and results come back through the subscriptions.
 * Update reports scene changes to the flow, steps the layer and then the flow, and runs the LAN
 * listener or announcer as the connection state calls for. The component lives on one tagged
 * object kept across scene loads, which is how other code finds it again.
 */
#include "game/multiplayer/game_network_manager.h"

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "game/multiplayer/lobby_components.h"
#include "net/protocol.h"

namespace game::mp {

namespace {
// LanHosts returns a reference, so with no listener it needs an empty list that outlives the call.
const std::vector<net::HostAnnouncement> kNoHosts;
}  // namespace

net::HostAnnouncement HostAnnouncementFor(uint16_t port, const std::string& gameVersion) {
    net::HostAnnouncement a;
    a.port = port;
    a.protocolVersion = net::kProtocolVersion;
    a.gameVersion = gameVersion;
    return a;
}

ConnectionFlow& GameNetworkManager::Flow() {
    if (!flow) Wire();
    return *flow;
}

net::NetworkManager& GameNetworkManager::Net() {
    if (!manager) Wire();
    return *manager;
}

void GameNetworkManager::Wire() {
    if (manager) return;
    engine::Runtime* runtime = engine::Runtime::Current();
    net::NetworkConfig config = setup.config;
    // Fills gaps in the local copy only; setup.config keeps what the caller gave.
    if (config.onlineScene.empty()) config.onlineScene = kLobbyScene;
    if (config.offlineScene.empty()) config.offlineScene = kSelectionScene;
    if (config.playerTemplate.empty()) config.playerTemplate = kPlayerTemplate;
    manager = std::make_unique<net::NetworkManager>(*runtime, config, setup.transport);
    // The lambdas below hold raw pointers to the manager and the flow. That works because this
    // component owns both and does not replace either once Wire has made them.
    net::NetworkManager* m = manager.get();
    // Runs before the flow exists, so the callback must use the manager it is given: Flow() called
    // from here would find the manager set, skip the wiring and dereference a null flow.
    if (setup.registerTemplates) setup.registerTemplates(*m);
    ConnectionSeam seam;
    seam.startHost = [m](std::string& error) { return m->StartHost(&error); };
    seam.startClient = [m](const std::string& address, std::string& error) {
        m->SetNetworkAddress(address);
        return m->StartClient(&error);
    };
    seam.stopHost = [m] {
        m->StopHost();
        m->StopServer();
    };
    seam.stopClient = [m] { m->StopClient(); };
    // Looks the start button's component up at each call because it belongs to the scene; in a
    // scene without one the request does nothing.
    seam.nextMap = [this] {
        if (auto* start = GetScene().FindComponent<StartGame>()) start->NextMap();
    };
    seam.joinWait = [] {
        return static_cast<double>(engine::Random::Range(static_cast<float>(kJoinWaitMin),
                                                         static_cast<float>(kJoinWaitMax)));
    };
    flow = std::make_unique<ConnectionFlow>(std::move(seam));
    ConnectionFlow* f = flow.get();
    // The announcement is made on the start event, not in Wire, because it carries the port the
    // manager is then listening on.
    m->onStartHost.Subscribe([this, f] {
        f->OnStartHost();
        if (setup.lanDiscovery) {
            announcer = std::make_unique<net::LanAnnouncer>(
                HostAnnouncementFor(manager->ListeningPort(), setup.config.gameVersion));
        }
    });
    m->onStartClient.Subscribe([f] { f->OnStartClient(); });
    m->onStopServer.Subscribe([this, f] {
        announcer.reset();
        f->OnStopServer();
    });
    m->onStopClient.Subscribe([f] { f->OnStopClient(); });
    // A partner who leaves the lobby or the battle ends the game here too: the host closes its
    // server and lands on the selection screen with the connection-lost notice, as the client
    // does when the host goes.
    m->onServerDisconnect.Subscribe([this, m](net::PeerId) {
        // Compared by prefix, so a scene whose name adds a suffix to the lobby's or battle's still
        // counts. In other scenes a lost peer leaves the server running.
        const std::string scene = GetScene().Name();
        if (scene.starts_with(kLobbyScene) || scene.starts_with(kBattleScene)) {
            m->StopHost();
            m->StopServer();
        }
    });
    m->onClientRefused.Subscribe([f](const std::string& why) {
        engine::Log::Error("The host refused this game: " + why);
        f->OnRefused(why);
    });
}

void GameNetworkManager::StopEverything() {
    // Tests the pointer instead of calling Net(), which would build a manager only to stop it.
    if (!manager) return;
    manager->StopHost();
    manager->StopServer();
    manager->StopClient();
}

const std::vector<net::HostAnnouncement>& GameNetworkManager::LanHosts() const {
    return listener ? listener->Hosts() : kNoHosts;
}

void GameNetworkManager::Update() {
    // The network runs on real time: an ended battle's stopped clock must not stop the link.
    const double dt = engine::kFrameSeconds;
    const std::string scene = GetScene().Name();
    // lastScene starts empty, so the first update reports the scene already loaded too. The flow
    // hears of a new scene before this frame's network step.
    if (scene != lastScene) {
        lastScene = scene;
        Flow().OnSceneLoaded(scene);
    }
    if (manager) manager->Step(dt);
    Flow().Step(dt);
    // Mode is read after the step, so a connection begun this frame ends listening at once.
    // Dropping the listener also drops its hosts, and LanHosts goes back to the empty list.
    if (setup.lanDiscovery && scene == kSelectionScene && manager &&
        manager->Mode() == net::NetworkMode::Offline) {
        if (!listener) listener = std::make_unique<net::LanListener>();
        listener->Step(dt);
    } else {
        listener.reset();
    }
    if (announcer) announcer->Step(dt);
}

void GameNetworkManager::OnRemoved() {
    // Stopped first, while the flow and the announcer its event handlers use still exist.
    if (manager) manager->Stop();
    listener.reset();
    announcer.reset();
}

GameNetworkManager* FindGameNetworkManager(engine::Scene& scene) {
    engine::GameObject* o = scene.FindWithTag(kNetworkManagerName);
    return o ? o->GetComponent<GameNetworkManager>() : nullptr;
}

// The setup counts only when this call makes the manager; an existing one is returned with the
// setup it already has.
GameNetworkManager& EnsureGameNetworkManager(engine::Scene& scene, const NetworkSetup& setup) {
    if (GameNetworkManager* g = FindGameNetworkManager(scene)) return *g;
    engine::GameObject& o = scene.CreateObject(kNetworkManagerName);
    // FindGameNetworkManager searches by tag, so without this each call would make another
    // manager.
    o.SetTag(kNetworkManagerName);
    scene.DontDestroyOnLoad(o);
    return o.AddComponent<GameNetworkManager>(setup);
}

}  // namespace game::mp
