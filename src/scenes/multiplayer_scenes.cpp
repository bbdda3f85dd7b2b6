/*
 * Builds the selection screen and the lobby of the two-player game and registers them, together
 * with the battle when a builder is supplied, as scenes of the runtime. Each builder makes sure
 * the network manager exists, lays out canvases, texts and buttons, and leaves handles to them in
 * a screen component. Clicks mostly change state: the shown page, the connection flow or the
 * shared lobby settings. The component's Update reads that state back each frame and adjusts what
 * is visible, pressable and written, so a click shows its effect on the next update. The lobby
 * also copies the shared settings into the local selection record, where the battle finds them.
 */
#include "scenes/multiplayer_scenes.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/menus/scene_transitions.h"
#include "game/multiplayer/address_field.h"
#include "game/multiplayer/connection_flow.h"
#include "game/multiplayer/lobby_components.h"
#include "game/multiplayer/local_address.h"
#include "game/setup/selected_buttons.h"
#include "scenes/menu_scenes.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec2;

// The menus' own colours, so the two-player screens look like the rest.
constexpr engine::Color kInk{0.93f, 0.88f, 0.76f, 1};
constexpr engine::Color kGold{1, 0.85f, 0.45f, 1};
constexpr engine::Color kBackdrop{0.12f, 0.1f, 0.08f, 0.86f};
constexpr engine::Color kShade{0.08f, 0.07f, 0.05f, 1};
constexpr int kScreenLayer = 10;
// Notices get a higher sort order than the screens (10) and the footer (11), which keeps them
// apart from both pages.
constexpr int kNoticeLayer = 40;
constexpr Vec2 kButton{300, 60};
// The join page lists at most this many hosts heard on the local network.
constexpr std::size_t kListedHosts = 4;
// The loading wheel turns this many degrees a second.
constexpr float kWheelSpeed = 240;

GameObject& Layer(engine::Scene& s, const std::string& name, int order, bool shown) {
    GameObject& o = s.CreateObject(name);
    auto& c = o.AddComponent<engine::Canvas>();
    c.sortOrder = order;
    c.SetShown(shown);
    return o;
}

// Both anchor values are 0.5, so `at` is an offset from the middle of the parent. Smaller y lies
// higher: titles sit at -250, the address footer at 330.
GameObject& Rect(engine::Scene& s, GameObject& parent, const std::string& name, Vec2 at,
                 Vec2 size) {
    GameObject& o = s.CreateObject(name, &parent);
    o.AddComponent<engine::RectTransform>(Vec2{0.5f, 0.5f}, at, size);
    return o;
}

// Hands back the component so that the caller can recolour it, as Screen does for the title, or
// take a handle for later updates.
engine::UiText& Text(engine::Scene& s, GameObject& parent, const std::string& name,
                     const std::string& text, Vec2 at, float fontSize = 28, Vec2 size = {900, 40}) {
    auto& t = Rect(s, parent, name, at, size).AddComponent<engine::UiText>(text);
    t.fontSize = fontSize;
    t.color = kInk;
    return t;
}

// The text goes into a child named "Label" with the button's own size. LabelOf finds it by that
// name, so a rename here would silently stop the labels from changing.
engine::UiButton& Button(engine::Scene& s, GameObject& parent, const std::string& name,
                         const std::string& label, Vec2 at, std::function<void()> onClick,
                         Vec2 size = kButton) {
    GameObject& o = Rect(s, parent, name, at, size);
    o.AddComponent<engine::UiImage>("UI/Button");
    auto& b = o.AddComponent<engine::UiButton>(std::move(onClick));
    b.picture = "UI/Button";
    Text(s, o, "Label", label, {0, 0}, 26, size);
    return b;
}

// Gives null when the button has no "Label" child or the child has no text; callers test for it
// before writing.
engine::UiText* LabelOf(engine::UiButton& b) {
    GameObject* label = b.Owner().FindChild("Label");
    return label ? label->GetComponent<engine::UiText>() : nullptr;
}

// The layer starts shown. A scene with two pages has to hide the second one itself, as
// BuildSelection does.
GameObject& Screen(engine::Scene& s, const std::string& name, const std::string& title) {
    s.CreateObject("Main Camera");
    GameObject& layer = Layer(s, name, kScreenLayer, true);
    Rect(s, layer, "Shade", {0, 0}, {engine::kReferenceWidth, engine::kReferenceHeight})
        .AddComponent<engine::UiImage>()
        .color = kShade;
    Rect(s, layer, "Back", {0, 20}, {1000, 600}).AddComponent<engine::UiImage>("UI/Panel").color =
        kBackdrop;
    Text(s, layer, "Title", title, {0, -250}, 52, {1000, 70}).color = kGold;
    return layer;
}

// A notice layer with its text and an OK that closes it.
engine::Canvas& Notice(engine::Scene& s, const std::string& name, const std::string& text,
                       std::function<void()> onOk) {
    // Starts hidden. The OK button does not touch the canvas: onOk changes the connection flow,
    // and SelectionScreen::Update hides the notice once the flow's flag is down.
    GameObject& layer = Layer(s, name, kNoticeLayer, false);
    Rect(s, layer, "Panel", {0, 0}, {760, 300}).AddComponent<engine::UiImage>("UI/Panel").color = {
        0.16f, 0.12f, 0.09f, 0.97f};
    Text(s, layer, "Text", text, {0, -50}, 28, {720, 120});
    Button(s, layer, "OK", "OK", {0, 80}, std::move(onOk), {180, 56});
    return *layer.GetComponent<engine::Canvas>();
}

// Mirrors the connection flow on the selection screen each frame.
class SelectionScreen : public engine::Component {
  public:
    // Kept as handles, each resolved with Get() and tested for null at every use, so a missing
    // element is skipped.
    engine::Handle<engine::Canvas> lobbyCanvas, selectionCanvas, cannotFindServer, hostError,
        connectionLost;
    engine::ObjectHandle loadingWheel;
    engine::Handle<engine::UiButton> host, join;
    engine::Handle<engine::UiText> ipAddress;
    std::array<engine::Handle<engine::UiButton>, kListedHosts> lanHosts;
    engine::Handle<mp::AddressField> field;
    // Either "lobby" or "join"; with any other value Update would hide both pages.
    std::string shownPage = "lobby";

    // Records the page; the canvases follow in the next Update.
    void ShowPage(const std::string& page) { shownPage = page; }

    void Start() override {
        // The lookup asks the resolver; once a visit is enough.
        if (engine::UiText* t = ipAddress.Get())
            t->text = mp::IPAddressText(mp::LocalIPv4Addresses());
    }

    void Update() override {
        // The Back button destroys the manager before the scene changes, so a frame that finds
        // none has to pass quietly.
        mp::GameNetworkManager* g = mp::FindGameNetworkManager(GetScene());
        if (!g) return;
        mp::ConnectionFlow& flow = g->Flow();
        if (engine::Canvas* c = lobbyCanvas.Get()) c->SetShown(shownPage == "lobby");
        if (engine::Canvas* c = selectionCanvas.Get()) c->SetShown(shownPage == "join");
        if (engine::Canvas* c = cannotFindServer.Get()) c->SetShown(flow.CannotFindServerShown());
        if (engine::Canvas* c = hostError.Get()) c->SetShown(flow.HostErrorShown());
        if (engine::Canvas* c = connectionLost.Get()) c->SetShown(flow.ConnectionLostShown());
        // The wheel turns whether or not it is shown. At 60 frames a second, 240 degrees a second
        // makes 4 degrees a frame, one full turn in 90 frames.
        if (GameObject* w = loadingWheel.Get()) {
            w->SetActive(flow.LoadingWheel());
            w->SetLocalRotation(w->LocalRotation() - kWheelSpeed * engine::kFrameSeconds);
        }
        // Host and join follow the flow, so neither can be pressed while it is not ready for a new
        // attempt.
        if (engine::UiButton* b = host.Get()) b->interactable = flow.ButtonsPressable();
        if (engine::UiButton* b = join.Get()) b->interactable = flow.ButtonsPressable();
        const auto& hosts = g->LanHosts();
        for (std::size_t i = 0; i < lanHosts.size(); ++i) {
            engine::UiButton* b = lanHosts[i].Get();
            if (!b) continue;
            // With two hosts heard, rows 0 and 1 appear and rows 2 and 3 are switched off; hosts
            // beyond the fourth get no row. The check on the next line must stay ahead of the
            // indexing below.
            b->Owner().SetActive(i < hosts.size());
            if (i >= hosts.size()) continue;
            if (engine::UiText* t = LabelOf(*b))
                t->text =
                    hosts[i].label + "  " + hosts[i].address + ":" + std::to_string(hosts[i].port);
        }
    }
};

void BuildSelection(engine::Scene& s, const MultiplayerSceneHooks& hooks) {
    mp::GameNetworkManager& g = mp::EnsureGameNetworkManager(s, hooks.network);
    EnsureButtonSelection(s);
    // The click handlers below keep plain pointers to the manager, the screen component and the
    // address field, so these must live as long as the buttons that use them.
    mp::GameNetworkManager* gp = &g;
    auto& screen = s.CreateObject("SelectionScreen").AddComponent<SelectionScreen>();
    SelectionScreen* sc = &screen;

    GameObject& first = Screen(s, "LobbyCanvas", "Two players");
    screen.lobbyCanvas = first.GetComponent<engine::Canvas>()->HandleAs<engine::Canvas>();
    Text(s, first, "Explain", "One device hosts the battle; the other joins it.", {0, -160}, 26);
    screen.host = Button(s, first, "HostButton", "Host game", {0, -60}, [gp] {
                      gp->HostGameClick();
                  }).HandleAs<engine::UiButton>();
    Button(s, first, "JoinPageButton", "Join game", {0, 20}, [sc] { sc->ShowPage("join"); });
    Button(s, first, "BackButton", "Back", {0, 200}, [&s] {
        // Looks the manager up afresh instead of using gp, and still leads to the menu when there
        // is none. The network is stopped before the object that owns it is destroyed.
        if (mp::GameNetworkManager* m = mp::FindGameNetworkManager(s)) {
            m->StopEverything();
            s.Destroy(m->Owner());
        }
        TransitionTo(s, kMainMenuScene);
    });

    GameObject& second = Screen(s, "SelectionCanvas", "Join a game");
    // Hidden at once, in step with shownPage starting as "lobby", so both pages are not up
    // together before the first Update.
    second.GetComponent<engine::Canvas>()->SetShown(false);
    screen.selectionCanvas = second.GetComponent<engine::Canvas>()->HandleAs<engine::Canvas>();
    Text(s, second, "AddressLabel", "Host address (type it; empty is this device)", {0, -170}, 24);
    GameObject& box = Rect(s, second, "AddressField", {0, -120}, {520, 56});
    box.AddComponent<engine::UiImage>("UI/Panel").color = {0.05f, 0.04f, 0.03f, 1};
    auto& field = box.AddComponent<mp::AddressField>();
    // `shown` is the text drawn in the box; the join handlers use the field's separate `text`. The
    // box starts out with "localhost", in keeping with the label's word that an empty address
    // means this device.
    field.shown =
        Text(s, box, "Text", "localhost", {0, 0}, 28, {500, 50}).HandleAs<engine::UiText>();
    screen.field = field.HandleAs<mp::AddressField>();
    mp::AddressField* f = &field;
    // JoinGameClick takes no address, so the hostname has to be set before it is called.
    screen.join = Button(s, second, "JoinButton", "Join", {0, -40}, [gp, f] {
                      gp->SetHostname(f->text);
                      gp->JoinGameClick();
                  }).HandleAs<engine::UiButton>();
    Text(s, second, "LanLabel", "Games on this network", {0, 30}, 24);
    for (std::size_t i = 0; i < kListedHosts; ++i) {
        // Rows are 50 high and 56 apart, which leaves a gap of 6; the last of the four sits at y
        // 80 + 3 * 56 = 248. The index is captured by value because the loop variable is gone when
        // a click comes.
        engine::UiButton& b =
            Button(s, second, "LanHost" + std::to_string(i), "", {0, 80 + 56.0f * i},
                   [gp, f, i] {
                       // The list may have shrunk since the row was last drawn, so the index is
                       // checked again at the click.
                       const auto& hosts = gp->LanHosts();
                       if (i >= hosts.size()) return;
                       f->text = hosts[i].address;
                       gp->SetHostname(hosts[i].address);
                       // The announced port replaces the configured one, since the host may listen
                       // on another port than this device is set to. Address and port both go in
                       // before the join starts.
                       gp->Net().Config().port = hosts[i].port;
                       gp->JoinGameClick();
                   },
                   {620, 50});
        // Rows stay off until Update sees a host for them.
        b.Owner().SetActive(false);
        screen.lanHosts[i] = b.HandleAs<engine::UiButton>();
    }
    Button(s, second, "BackButton", "Back", {-360, 270}, [sc] { sc->ShowPage("lobby"); },
           {200, 56});

    // A separate layer above both pages, so the device's address and the loading wheel stay
    // visible when the page changes.
    GameObject& footer = Layer(s, "Footer", kScreenLayer + 1, true);
    screen.ipAddress = Text(s, footer, "IPAddress", "IPAddress: ", {0, 330}, 22, {1100, 36})
                           .HandleAs<engine::UiText>();

    GameObject& wheel = Rect(s, footer, "Spinner 6", {420, -120}, {56, 56});
    wheel.AddComponent<engine::UiImage>("UI/Button").color = kGold;
    wheel.SetActive(false);
    screen.loadingWheel = wheel.GetHandle();

    // One handler serves the three notices: it clears them in the flow, and the next Update hides
    // whichever was open.
    const auto dismiss = [gp] { gp->Flow().DismissNotices(); };
    screen.cannotFindServer = Notice(s, "CannotFindServer", "Cannot find the server.", dismiss)
                                  .HandleAs<engine::Canvas>();
    screen.hostError = Notice(s, "HostErrorCanvas",
                              "This device cannot host a game (is the port in use?).", dismiss)
                           .HandleAs<engine::Canvas>();
    screen.connectionLost =
        Notice(s, "ConnectionLostCanvas", "The connection to the other player was lost.", dismiss)
            .HandleAs<engine::Canvas>();
}

// The lobby's screen: count, start button, host-only options, back button text, and this
// device's settings copied into its selection record for the battle.
class LobbyScreen : public engine::Component {
  public:
    engine::Handle<mp::PlayersConnected> players;
    engine::Handle<mp::MultiplayerLevelVariables> settings;
    engine::Handle<engine::UiText> countText, boltsHost, boltsClient;
    engine::Handle<engine::UiButton> start, back;
    std::vector<engine::ObjectHandle> hostOnly;
    // Makes the unit choice go out once per lobby. Each lobby scene builds a new LobbyScreen, so
    // coming back to the lobby sends the choice again.
    bool sentChoice = false;

    // Runs on both devices; IsServer decides which of the two views is shown. HasNet is tested
    // first because the rest works on the network object.
    void Update() override {
        mp::GameNetworkManager* g = mp::FindGameNetworkManager(GetScene());
        if (!g || !g->HasNet()) return;
        const bool onHost = g->Net().IsServer();
        // Counts 0 while the shared counter object is gone.
        const int count = players ? players->playersConnected.Get() : 0;
        if (engine::UiText* t = countText.Get()) t->text = mp::PlayersConnectedText(count);
        if (engine::UiButton* b = start.Get()) {
            const mp::StartButtonState st = mp::StartButtonFor(onHost, count);
            b->interactable = st.interactable;
            // An empty text from StartButtonFor means that the label stays as it is.
            if (engine::UiText* t = LabelOf(*b); t && !st.text.empty()) t->text = st.text;
        }
        if (engine::UiButton* b = back.Get()) {
            if (engine::UiText* t = LabelOf(*b)) t->text = onHost ? "Close server" : "Disconnect";
        }
        if (engine::UiText* t = boltsHost.Get()) t->Owner().SetActive(onHost);
        if (engine::UiText* t = boltsClient.Get()) t->Owner().SetActive(!onHost);
        for (const auto& h : hostOnly) {
            if (GameObject* o = h.Get()) o->SetActive(onHost);
        }
        SelectedButtons* record = FindSelectedButtons(GetScene());
        mp::MultiplayerLevelVariables* v = settings.Get();
        if (record && record->activeNormalButtons.empty()) {
            // A player who never opened the freeplay pages fights with its first two ordinary
            // units, as both devices then agree.
            for (const char* n : mp::kDefaultNormalChoice) record->AddNormalButton(n);
        }
        // Copied each frame, so whenever the battle starts the record holds the latest weather and
        // size the host picked, on the joining device as well.
        if (record && v) {
            record->selectedWeather = v->selectedWeather.Get();
            record->selectedSize = v->selectedSize.Get();
            // Waits until this device's client side is connected. It has to come after the default
            // units are filled in above, or a player without a choice would send an empty list.
            if (!sentChoice && g->Net().IsClientConnected()) {
                sentChoice = true;
                v->ChangeButtons(ChoiceOf(*record).normal, ChoiceOf(*record).special);
            }
        }
    }

    // This device's unit choice, as the freeplay menu left it.
    static mp::ButtonChoice ChoiceOf(const SelectedButtons& r) {
        mp::ButtonChoice c{r.activeNormalButtons, r.activeSpecialButtons};
        // Cuts the copy, keeping the first specials; the record itself is left as it was.
        if (c.special.size() > mp::kMaxSpecialChoices) c.special.resize(mp::kMaxSpecialChoices);
        return c;
    }
};

void BuildLobby(engine::Scene& s, const MultiplayerSceneHooks& hooks) {
    mp::GameNetworkManager& g = mp::EnsureGameNetworkManager(s, hooks.network);
    EnsureButtonSelection(s);
    // The three objects below carry state shared over the network. Both devices build them alike
    // and under the same fixed ids, which is how one device's object is matched to the other's, so
    // ids and components must change on both together. They have no place in the world, hence no
    // position sync.
    net::NetworkManager& m = g.Net();
    mp::GameNetworkManager* gp = &g;

    GameObject& playersObject = s.CreateObject("PlayersConnected");
    auto& players = playersObject.AddComponent<mp::PlayersConnected>();
    m.AddSceneIdentity(playersObject, kLobbyPlayersId).syncPosition = false;
    GameObject& startObject = s.CreateObject("StartGame");
    startObject.AddComponent<mp::StartGame>();
    m.AddSceneIdentity(startObject, kLobbyStartId).syncPosition = false;
    GameObject& settingsObject = s.CreateObject("LevelVariables");
    settingsObject.SetTag("MultiplayerPlayer");
    auto& settings = settingsObject.AddComponent<mp::MultiplayerLevelVariables>();
    m.AddSceneIdentity(settingsObject, kLobbySettingsId).syncPosition = false;

    auto& screen = s.CreateObject("LobbyScreen").AddComponent<LobbyScreen>();
    screen.players = players.HandleAs<mp::PlayersConnected>();
    screen.settings = settings.HandleAs<mp::MultiplayerLevelVariables>();

    GameObject& layer = Screen(s, "LobbyCanvas", "Lobby");
    screen.countText =
        Text(s, layer, "PlayersConnected", mp::PlayersConnectedText(0), {0, -180}, 30)
            .HandleAs<engine::UiText>();
    screen.boltsHost = Text(s, layer, "BoltsHost",
                            "You host this battle: your units come from the left.", {0, -135}, 24)
                           .HandleAs<engine::UiText>();
    screen.boltsClient =
        Text(s, layer, "BoltsClient", "You joined: your units come from the right.", {0, -135}, 24)
            .HandleAs<engine::UiText>();

    // The option's object name doubles as the value that is sent. "SizeMediumOff" contains "Size"
    // but not "Weather", so a click calls ChangeSize("SizeMediumOff"); renaming an option
    // therefore changes the setting.
    mp::MultiplayerLevelVariables* v = &settings;
    struct Opt {
        const char* name;
        const char* label;
        float x, y;
    };
    const Opt options[] = {
        {"WeatherSunnyOff", "Sunny", -160, -60}, {"WeatherRainOff", "Rain", 160, -60},
        {"SizeSmallOff", "Small", -320, 30},     {"SizeMediumOff", "Medium", 0, 30},
        {"SizeLargeOff", "Large", 320, 30},
    };
    // Parent of the five options, so switching this one object hides them together on the joining
    // device.
    GameObject& hostOnly = Rect(s, layer, "OnlyActivateIfServer", {0, 0}, {1000, 300});
    screen.hostOnly.push_back(hostOnly.GetHandle());
    for (const Opt& o : options) {
        // Copied into a string so that the click handler owns its name after the options array is
        // gone.
        const std::string name = o.name;
        Button(s, hostOnly, name, o.label, {o.x, o.y},
               [v, name] {
                   if (name.find("Weather") != std::string::npos) v->ChangeWeather(name);
                   if (name.find("Size") != std::string::npos) v->ChangeSize(name);
               },
               {260, 56});
    }
    screen.start = Button(s, layer, "StartButton", "Start game", {0, 150}, [gp] {
                       gp->StartClick();
                   }).HandleAs<engine::UiButton>();
    // "Back" is only the first label; Update replaces it with "Close server" or "Disconnect".
    screen.back = Button(s, layer, "BackButton", "Back", {0, 230}, [gp] {
                      gp->DisconnectClientHostHandler();
                  }).HandleAs<engine::UiButton>();
}

}  // namespace

// The hooks are copied into each scene's builder, so the caller need not keep them.
void RegisterMultiplayerScenes(engine::Runtime& runtime, const MultiplayerSceneHooks& hooks) {
    // Shared through a pointer so that copies of the stored builder agree on whether the first
    // visit is over.
    auto visited = std::make_shared<bool>(false);
    runtime.RegisterScene(mp::kSelectionScene, [hooks, visited](engine::Scene& s) {
        // The screen is built first because firstVisit needs the manager that BuildSelection makes
        // sure of.
        BuildSelection(s, hooks);
        // The flag goes up before the hook runs, so a hook that leads back to this scene is not
        // run twice.
        if (*visited || !hooks.firstVisit) return;
        *visited = true;
        if (mp::GameNetworkManager* g = mp::FindGameNetworkManager(s)) hooks.firstVisit(*g);
    });
    runtime.RegisterScene(mp::kLobbyScene, [hooks](engine::Scene& s) { BuildLobby(s, hooks); });
    // Without a battle builder the battle scene is not registered, while the selection screen and
    // lobby still are.
    if (hooks.buildBattle) {
        runtime.RegisterScene(mp::kBattleScene, [hooks](engine::Scene& s) {
            mp::GameNetworkManager& g = mp::EnsureGameNetworkManager(s, hooks.network);
            hooks.buildBattle(s, g);
        });
    }
}

}  // namespace game
