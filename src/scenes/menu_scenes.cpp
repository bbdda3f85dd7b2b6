/*
 * Builds the menu screens in code and registers one builder per scene name. Each registered
 * builder gets the common parts from Screen, directly or through FreeplayPage, adds its controls
 * with the Ui helper, and creates the logic components that hold handles to those controls. Clicks
 * reach these components through lambdas with raw pointers, which works because button and
 * component live in the same scene. Screen changes run through SceneTransitions objects made while
 * the screen is built, and battles are entered by way of an AdManager. Stored choices are read
 * from the key-value store or the SelectedButtons record, and ModalNotices keeps notices from
 * overlapping.
 */
#include "scenes/menu_scenes.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/color_grading.h"
#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/ui.h"
#include "game/multiplayer/connection_flow.h"
#include "game/multiplayer/game_network_manager.h"
#include "game/ads/ad_manager.h"
#include "game/ads/house_cards.h"
#include "game/battle/battle_types.h"
#include "game/effects/rainbow.h"
#include "game/menus/campaign_menu.h"
#include "game/menus/freeplay_options.h"
#include "game/menus/main_menu.h"
#include "game/menus/player_pref_names.h"
#include "game/menus/scene_transitions.h"
#include "game/menus/sound_options.h"
#include "game/menus/statistics.h"
#include "game/menus/upgrade_confirm.h"
#include "game/menus/visual_options.h"
#include "game/setup/selected_buttons.h"
#include "game/sound/set_audio.h"
#include "scenes/effect_templates.h"
#include "scenes/level_scenes.h"
#include "scenes/tutorial_scene.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec2;
using P = PlayerPrefNames;

// The default colour of whatever Ui::Text makes; callers that want another overwrite it through
// the returned component.
constexpr engine::Color kInk{0.93f, 0.88f, 0.76f, 1};
constexpr engine::Color kDim{0.75f, 0.7f, 0.6f, 1};
constexpr engine::Color kGold{1, 0.85f, 0.45f, 1};
constexpr engine::Color kBackdrop{0.12f, 0.1f, 0.08f, 0.86f};
// A notice's panel hides what lies under it: nothing of the screen beneath may read through.
constexpr engine::Color kNoticeBackdrop{0.12f, 0.1f, 0.08f, 1};
// The screen behind a notice is dimmed further, so the notice alone draws the eye.
constexpr engine::Color kNoticeShade{0.02f, 0.02f, 0.015f, 0.6f};
constexpr engine::Color kScreenShade{0.05f, 0.04f, 0.03f, 0.35f};
constexpr engine::Color kWhite{1, 1, 1, 1};
// The sort orders leave gaps so that a screen can stack a layer just above another: the campaign
// layer is at 10 + 1, the privacy notice at 40 + 1, the error notice at 40 + 2 and the house card
// at 60 + 1. A new layer has to fit between these and stay below the panel's 100.
constexpr int kMenuLayer = 10;
constexpr int kNoticeLayer = 40;
// The advert's warning and card lie over the notices and under the sliding panel.
constexpr int kAdvertLayer = 60;
constexpr int kPanelLayer = 100;
// How long each half of the panel takes is the panel's; the menus only draw it.
constexpr Vec2 kButtonSize{260, 60};
constexpr Vec2 kOptionSize{190, 56};

// Asks for the current store on each call and keeps no reference of its own, so a read or write
// here goes to whichever store is current at that moment.
engine::KeyValueStore& Store() {
    return engine::KeyValueStore::Current();
}

// Keeps a control the size of the window, centred on it: set once per frame, so a window that
// changes shape is still covered edge to edge.
class FillWindow : public engine::Component {
  public:
    // Fitting in Awake and OnEnable as well gives the control the window's size before its first
    // Update, so it does not show for a frame at the reference size or at an outdated one.
    void Awake() override { Fit(); }
    void OnEnable() override { Fit(); }
    void Update() override { Fit(); }

  private:
    void Fit() {
        auto* rect = Owner().GetComponent<engine::RectTransform>();
        if (!rect) return;
        const engine::ScreenRect window = engine::WindowRect();
        // Anchor and position are rewritten along with the size, so the control is centred again
        // even if something else has moved it. Without the centring a correct size would still
        // leave one edge of the window bare.
        rect->toWindowEdges = true;
        rect->anchor = {0.5f, 0.5f};
        rect->position = {0, 0};
        rect->size = {window.width, window.height};
    }
};

// Small builders for the controls of a screen.
struct Ui {
    // The helper holds nothing but this reference, so a builder can make one wherever it needs it.
    // What it creates belongs to the scene and outlives the helper.
    engine::Scene& s;

    // Returns the layer's object, not its canvas. A layer made with `shown` false still exists in
    // full, which lets a builder wire handles and buttons to it before anything shows it.
    GameObject& Layer(const std::string& name, int order, bool shown = true) {
        GameObject& o = s.CreateObject(name);
        auto& c = o.AddComponent<engine::Canvas>();
        c.sortOrder = order;
        c.SetShown(shown);
        return o;
    }
    // The base of the other control builders. Positions are offsets from the anchor with y growing
    // downwards: titles sit at about -300 and the Back buttons at about 300. The rectangle draws
    // nothing until the caller adds an image or a text.
    GameObject& Rect(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 at, Vec2 size) {
        GameObject& o = s.CreateObject(name, &parent);
        o.AddComponent<engine::RectTransform>(anchor, at, size);
        return o;
    }
    // A plain colour over the whole window, whatever its shape (the bands beside the reference
    // screen too).
    GameObject& Shade(GameObject& layer, const std::string& name, engine::Color color) {
        // The reference size is just a starting value; FillWindow replaces it with the window's
        // real size.
        GameObject& o = Rect(layer, name, {0.5f, 0.5f}, {0, 0},
                             {engine::kReferenceWidth, engine::kReferenceHeight});
        o.AddComponent<engine::UiImage>().color = color;
        o.AddComponent<FillWindow>();
        return o;
    }
    GameObject& Panel(GameObject& parent, const std::string& name, Vec2 at, Vec2 size,
                      engine::Color color = kBackdrop) {
        GameObject& o = Rect(parent, name, {0.5f, 0.5f}, at, size);
        o.AddComponent<engine::UiImage>("UI/Panel").color = color;
        return o;
    }
    // Returns the text component so that the caller can recolour it or keep a handle to fill it in
    // later. The default size of 600 by 40 holds one line, so longer texts pass a size of their
    // own.
    engine::UiText& Text(GameObject& parent, const std::string& name, const std::string& text,
                         Vec2 at, float fontSize = 28, Vec2 size = {600, 40},
                         Vec2 anchor = {0.5f, 0.5f}) {
        GameObject& o = Rect(parent, name, anchor, at, size);
        auto& t = o.AddComponent<engine::UiText>(text);
        t.fontSize = fontSize;
        t.color = kInk;
        return t;
    }
    engine::UiImage& Picture(GameObject& parent, const std::string& name, const std::string& key,
                             Vec2 at, Vec2 size) {
        return Rect(parent, name, {0.5f, 0.5f}, at, size).AddComponent<engine::UiImage>(key);
    }
    engine::UiButton& Button(GameObject& parent, const std::string& name, const std::string& label,
                             Vec2 at, std::function<void()> onClick, Vec2 size = kButtonSize) {
        GameObject& o = Rect(parent, name, {0.5f, 0.5f}, at, size);
        o.AddComponent<engine::UiImage>("UI/Button");
        auto& b = o.AddComponent<engine::UiButton>(std::move(onClick));
        b.picture = "UI/Button";
        // The child's name is relied on elsewhere: FlagToggle and BuildSettings look up "Label"
        // under a button and use the result directly. Renaming it here breaks them.
        Text(o, "Label", label, {0, 0}, 26, size);
        return b;
    }
    // A single-choice option: the frame (its parent) shows when chosen, the option's own face
    // when not.
    GameObject& Option(GameObject& parent, const std::string& name, const std::string& label,
                       Vec2 at, std::function<void(GameObject&)> onClick, Vec2 size = kOptionSize) {
        // The frame is 12 units larger than the option in both directions, so a default option of
        // 190 by 56 gets a frame of 202 by 68 and a rim of 6 units on each side. It starts with
        // alpha 0, so the rim is invisible until something raises it.
        GameObject& frame = Rect(parent, name + "Frame", {0.5f, 0.5f}, at, size + Vec2{12, 12});
        frame.AddComponent<engine::UiImage>("UI/Button").color = {kGold.r, kGold.g, kGold.b, 0};
        GameObject& o = Rect(frame, name, {0.5f, 0.5f}, {0, 0}, size);
        o.AddComponent<engine::UiImage>("UI/Button");
        auto& b = o.AddComponent<engine::UiButton>();
        b.picture = "UI/Button";
        // The button passes its own object to the callback, so one handler can serve a whole row
        // and still know which option was pressed. Capturing `o` by reference holds as long as the
        // scene object does, and the button sits on that same object.
        b.onClick = [&o, onClick = std::move(onClick)] { onClick(o); };
        Text(o, "Label", label, {0, 0}, 24, size);
        // What comes back is the inner option and not the frame, so code that wants the rim has to
        // go through the option's parent.
        return o;
    }
    // A multiple-choice option: its own face is the chosen look, its "Off" child the other.
    GameObject& Toggle(GameObject& parent, const std::string& onName, const std::string& offName,
                       const std::string& tag, const std::string& label, const std::string& icon,
                       Vec2 at, std::function<void(GameObject&)> onClick) {
        const Vec2 size{150, 150};
        GameObject& o = Rect(parent, onName, {0.5f, 0.5f}, at, size);
        o.SetTag(tag);
        o.AddComponent<engine::UiImage>("UI/Button").color = kGold;
        auto& b = o.AddComponent<engine::UiButton>();
        b.picture = "UI/Button";
        b.onClick = [&o, onClick = std::move(onClick)] { onClick(o); };
        // The child is 150 - 10 = 140 units wide and high, so 5 units of the gold face stay
        // visible on each side even while the child covers it. Icon and label hang under this
        // child and not under the button itself.
        GameObject& off = Rect(o, offName, {0.5f, 0.5f}, {0, 0}, size - Vec2{10, 10});
        off.AddComponent<engine::UiImage>("UI/Button");
        Picture(off, "Icon", icon, {0, -12}, {84, 84});
        Text(off, "Label", label, {0, 52}, 20, {140, 30});
        return o;
    }
    void Title(GameObject& parent, const std::string& text) {
        Text(parent, "Title", text, {0, -300}, 52, {1000, 70}).color = kGold;
    }
};

// The notices of a screen come one at a time, in the order they are listed: while one is up the
// others that ask to be shown wait hidden, and the next shows once the one up is answered. While
// any is up the controls of the layers beneath take no clicks (a click on the notice's panel
// would press what lies under it), and once the last closes they are as they were.
class ModalNotices : public engine::Component {
  public:
    // The order matters when several notices are shown in the same frame: the first of them in the
    // list goes up and the others queue behind it in list order.
    std::vector<engine::Handle<engine::Canvas>> notices;
    // The layers whose buttons are blocked while a notice is up. A notice's own canvas must not be
    // in here, or its OK button would be switched off and the notice could not be answered.
    std::vector<engine::Handle<engine::Canvas>> beneath;

    // After every other update, so a notice shown this frame never shows with another.
    void LateUpdate() override {
        // Has to run first, because it settles `current`, which decides below whether the buttons
        // are released or blocked in this frame.
        QueueNotices();
        if (!current) {
            // Just the buttons in `held` are switched on again, so a button that was already
            // disabled for a reason of its own stays disabled. A button destroyed in the meantime
            // gives null and is skipped.
            for (const auto& h : held) {
                if (engine::UiButton* b = h.Get()) b->interactable = true;
            }
            held.clear();
            return;
        }
        for (const auto& layer : beneath) {
            engine::Canvas* c = layer.Get();
            if (!c) continue;
            // The layers are searched again in each frame that a notice is up, so a button that
            // another component enables meanwhile is caught too. Such a button can enter `held`
            // twice, which does no harm, since releasing it just sets the flag to true.
            for (GameObject* o : engine::DrawOrder(c->Owner())) {
                auto* b = o->GetComponent<engine::UiButton>();
                if (!b || !b->interactable) continue;
                b->interactable = false;
                held.push_back(b->HandleAs<engine::UiButton>());
            }
        }
    }

  private:
    // Suppose notices A, B and C are all shown in one frame. A becomes `up`, B and C are hidden
    // and put in `waiting`. When A's button hides it, the next call finds it not shown, takes B
    // from the front of the queue and shows it; C follows in the same way after B.
    void QueueNotices() {
        engine::Canvas* up = current.Get();
        // Hiding the canvas is the whole signal that a notice was answered, so a notice's buttons
        // need no knowledge of this class.
        if (up && !up->IsShown()) up = nullptr;
        // The one up was answered: the longest waiting comes next.
        while (!up && !waiting.empty()) {
            // The loop goes on when an entry's canvas no longer exists, so a destroyed notice
            // cannot hold up those behind it.
            up = waiting.front().Get();
            waiting.erase(waiting.begin());
            if (up) up->Show();
        }
        for (const auto& n : notices) {
            engine::Canvas* c = n.Get();
            if (!c || c == up || !c->IsShown()) continue;
            // Reached with `up` empty just when nothing was showing and nothing waited. A notice
            // that is already up keeps its place, even against one that stands earlier in the
            // list.
            if (!up) {
                up = c;
                continue;
            }
            c->Hide();
            // A notice that is shown again while it waits is hidden again but not queued a second
            // time, so the player answers it once.
            if (std::find(waiting.begin(), waiting.end(), n) == waiting.end()) waiting.push_back(n);
        }
        current = up ? up->HandleAs<engine::Canvas>() : engine::Handle<engine::Canvas>();
    }

    // A handle and not a pointer, so a canvas destroyed while it is up reads as null and the queue
    // moves on.
    engine::Handle<engine::Canvas> current;
    // Once a notice is hidden here, this list is the one trace that it asked to be shown. Dropping
    // an entry loses the notice.
    std::vector<engine::Handle<engine::Canvas>> waiting;
    // The buttons this component itself switched off; anything else must stay out, as release
    // enables whatever is listed.
    std::vector<engine::Handle<engine::UiButton>> held;
};

// Buttons of which the chosen one is the one that cannot be pressed (the particle quality): it
// wears the chosen look of every other option (gold, with the bright rim), never the grey of a
// control that is not available.
class ChosenWhenTaken : public engine::Component {
  public:
    std::vector<engine::Handle<engine::UiButton>> buttons;

    void Start() override { Show(); }
    void Update() override { Show(); }

  private:
    // Reads the state from the buttons and keeps none of its own. With the quality at Low, that
    // button cannot be pressed, so it turns gold and lit while the other two turn white; after a
    // click on High the next Update swaps the looks.
    void Show() {
        for (const auto& h : buttons) {
            engine::UiButton* b = h.Get();
            if (!b) continue;
            // Without this the chosen button would be drawn grey, because being chosen here is the
            // same as being disabled.
            b->greyWhenDisabled = false;
            const bool chosen = !b->interactable;
            b->lit = chosen;
            if (auto* face = b->Owner().GetComponent<engine::UiImage>())
                face->color = chosen ? kGold : kWhite;
        }
    }
};

// Makes a new object on each call, named after its target. The caller starts the change, or hands
// the component to something that will.
SceneTransitions& Transition(engine::Scene& s, const std::string& target) {
    GameObject& o = s.CreateObject("To " + target);
    auto& t = o.AddComponent<SceneTransitions>();
    t.sceneName = target;
    return t;
}

// The transition object is made now, while the screen is built, and the returned function merely
// starts it. The function can be copied, so one call serves several buttons: the main menu binds
// the same tutorial change to its list entry and to the first-start notice.
std::function<void()> GoTo(engine::Scene& s, const std::string& target) {
    SceneTransitions* t = &Transition(s, target);
    return [t] { t->StartTransition(); };
}

// Same as GoTo apart from the start, which uses the transition's backward variant.
std::function<void()> GoBack(engine::Scene& s, const std::string& target) {
    SceneTransitions* t = &Transition(s, target);
    return [t] { t->StartTransitionBack(); };
}

// The warning before an advert: a strip over the screen saying what comes.
engine::GameObject& AdWarning(engine::Scene& s) {
    // Called when a warning is wanted and not while the screen is built, so the layer is made
    // visible from the start. It has no buttons, and whoever receives the returned object has to
    // remove it.
    Ui ui{s};
    GameObject& layer = ui.Layer("AdWarning", kAdvertLayer);
    GameObject& panel = ui.Panel(layer, "Panel", {0, 0}, {760, 110});
    ui.Text(panel, "Text", "A card of No Man's Land follows in a moment.", {0, -18}, 28, {720, 40})
        .color = kGold;
    ui.Text(panel, "Text2", "It is the game's own, made on this computer.", {0, 22}, 22, {720, 34})
        .color = kDim;
    return layer;
}

// The advert manager of a screen whose buttons lead into a battle, with the screen change it
// goes on with.
AdManager* Adverts(engine::Scene& s) {
    GameObject& o = s.CreateObject("AdManager");
    // The transition is made without a target, unlike those of GoTo, and carries a tag as well as
    // being handed over as a handle.
    SceneTransitions& t = Transition(s, "");
    t.Owner().SetTag(kTransitionTag);
    auto& ads = o.AddComponent<AdManager>();
    ads.sceneTransitions = t.HandleAs<SceneTransitions>();
    // The factory receives a position like other templates, but a layer has no place in the world,
    // so it is ignored.
    ads.adWarning = [](engine::Scene& scene, engine::Vec3) -> GameObject& {
        return AdWarning(scene);
    };
    return &ads;
}

// The campaign's battle starts through its level selection, after the advert.
AdManager* CampaignAdverts(engine::Scene& s, LevelSelection* sel) {
    AdManager* ads = Adverts(s);
    // The callback drops the scene name it is given and leaves the destination to the level
    // selection. The name passed to ShowInterstitialAds on the campaign screens therefore does not
    // decide where this callback leads.
    ads->changeScreen = [sel](const std::string&) { sel->SwitchToLastScene(); };
    return ads;
}

std::function<void()> AdvertThen(AdManager* ads, const std::string& target) {
    return [ads, target] { ads->ShowInterstitialAds(target); };
}

// Carried across loads with the menus' wind: whatever scene it arrives in, a battle (from the
// campaign map, the freeplay pages or the tutorial) has its own sounds, and the wind goes.
class WindLeavesBattles : public engine::Component {
  public:
    void Update() override {
        // This runs each frame and not once per load, so Wind::OnSceneLoaded must bear being told
        // the same scene name over and over.
        if (auto* wind = Owner().GetComponent<Wind>()) wind->OnSceneLoaded(GetScene().Name());
    }
};

// The wind that blows over every menu screen: made by the first one and kept across the menus'
// screen changes (so it does not start again at each), gone once a battle loads.
engine::AudioPlayer* MenuWind(engine::Scene& s) {
    // A wind kept from an earlier screen is found by its tag and reused. The template therefore
    // has to give its object that tag, or each screen would start one more wind.
    GameObject* wind = s.FindWithTag(std::string(tags::kWind));
    if (!wind) {
        wind = &s.Instantiate(WindTemplate(), {});
        // The watcher is added before the object is made to outlast the scene, so it travels along
        // and can still act in the scene that loads next.
        wind->AddComponent<WindLeavesBattles>();
        s.DontDestroyOnLoad(*wind);
    }
    return wind->GetComponent<engine::AudioPlayer>();
}

// What every screen has: the look of the stored brightness, the panning field behind and the
// sliding panel.
GameObject& Screen(engine::Scene& s, const std::string& title) {
    // The parts made here are found again by others: BuildSettings gets the colour grading through
    // the "PostProcessing" tag and SoundToggles gets the wind through its own tag. A builder must
    // call Screen before it uses either.
    GameObject& pp = s.CreateObject("PostProcessing");
    pp.SetTag("PostProcessing");
    pp.AddComponent<engine::ColorGrading>();
    pp.AddComponent<SetPPP>();
    s.CreateObject("Main Camera").AddComponent<MainMenuCamera>();
    BuildPanelTransition(s);
    MenuWind(s);
    Ui ui{s};
    GameObject& layer = ui.Layer("Canvas", kMenuLayer);
    ui.Shade(layer, "Shade", kScreenShade);
    // The campaign map passes an empty title, because it puts its own level line near the same
    // place.
    if (!title.empty()) ui.Title(layer, title);
    return layer;
}

// Null when there is no record, so callers check the result or call EnsureButtonSelection first.
SelectedButtons* Record(engine::Scene& s) {
    return FindSelectedButtons(s);
}

// The units' pictures on the menus show the army the player leads: the campaign's stored side, or
// in freeplay the flag chosen on the first page.
std::string ArmyIcon(engine::Scene& s, bool campaign, std::string icon) {
    // The paths name the German army and are rewritten for the British one: "Icon/German/Tank"
    // becomes "Icon/British/Tank", while "Icon/ArtilleryStrike" has no army in it and stays as it
    // is. In freeplay the flag is recognised by the word "British" in the option's name, such as
    // "BritishFlagOff"; with no record the German picture is kept.
    const SelectedButtons* r = campaign ? nullptr : Record(s);
    const bool british = campaign ? Store().Get(P::Side) != 0
                                  : r && r->selectedFlag.find("British") != std::string::npos;
    const std::string german = "/German/";
    if (const auto at = icon.find(german); british && at != std::string::npos)
        icon.replace(at, german.size(), "/British/");
    return icon;
}

// A notice's layer: the whole window dimmed behind an opaque panel of `size`.
GameObject& NoticeLayer(engine::Scene& s, const std::string& name, Vec2 size, int order) {
    // Returns the panel, since that is what the callers put their controls on. The layer with the
    // canvas is the panel's parent, and callers reach it through Parent(), so the panel must stay
    // a direct child of the layer. The layer starts hidden.
    Ui ui{s};
    GameObject& layer = ui.Layer(name, order, false);
    ui.Shade(layer, "Shade", kNoticeShade);
    return ui.Panel(layer, "Panel", {0, 0}, size, kNoticeBackdrop);
}

// A notice layer with a text, an optional picture and an OK button that hides it.
engine::Canvas& Notice(engine::Scene& s, const std::string& name, const std::string& text,
                       engine::UiImage** picture = nullptr, engine::UiText** textOut = nullptr) {
    Ui ui{s};
    GameObject& panel = NoticeLayer(s, name, {620, 340}, kNoticeLayer);
    auto* canvas = panel.Parent()->GetComponent<engine::Canvas>();
    engine::UiText& t = ui.Text(panel, "Text", text, {0, -100}, 30, {560, 90});
    // The two out parameters are optional; the picture is created just when the caller asks for
    // it. Both point to components in the scene, so callers turn them into handles if they keep
    // them.
    if (textOut) *textOut = &t;
    if (picture) *picture = &ui.Picture(panel, "Picture", "", {0, 10}, {110, 110});
    // OK does nothing but hide the canvas, which is what ModalNotices waits for before it shows
    // the next notice.
    ui.Button(panel, "OK", "OK", {0, 120}, [canvas] { canvas->Hide(); }, {180, 56});
    return *canvas;
}

// A house card over the screen: the backdrop, the poster with the headline, the unit of the
// player's own army and its tip, and the close button that comes after a moment.
constexpr engine::Color kPosterInk{0.24f, 0.16f, 0.1f, 1};
constexpr engine::Color kPosterRed{0.55f, 0.12f, 0.08f, 1};

// RegisterMenuScenes installs this function as the presenter of the advert service. It builds the
// card in whatever scene it is given, so it cannot count on anything a menu screen would have
// made.
HouseCard* PresentHouseCard(engine::Scene& s, const HouseCardContent& card) {
    Ui ui{s};
    GameObject& layer = ui.Layer("HouseCard", kAdvertLayer + 1);
    auto& view = layer.AddComponent<HouseCard>();
    ui.Rect(layer, "Backdrop", {0.5f, 0.5f}, {0, 0},
            {engine::kReferenceWidth, engine::kReferenceHeight})
        .AddComponent<engine::UiImage>()
        .color = {0.04f, 0.03f, 0.02f, 0.92f};
    GameObject& poster = ui.Rect(layer, "Poster", {0.5f, 0.5f}, {0, 0}, {900, 640});
    poster.AddComponent<engine::UiImage>("Advert/Poster");
    ui.Text(poster, "Brand", "NO MAN'S LAND", {0, -255}, 46, {800, 60}).color = kPosterInk;
    ui.Text(poster, "Headline", card.headline, {0, -195}, 36, {800, 50}).color = kPosterRed;
    // Comparing at position 0 tests for a prefix, so "CampaignLevelTemplate" counts as campaign
    // and "FreeplayLevelTemplate" does not. The answer picks where ArmyIcon reads the player's
    // side from: the store or the freeplay record.
    const bool campaign = s.Name().rfind("Campaign", 0) == 0;
    ui.Picture(poster, "Unit", ArmyIcon(s, campaign, card.picture), {0, -20}, {240, 240});
    ui.Text(poster, "Tip", card.tip, {0, 140}, 26, {800, 40}).color = kPosterInk;
    ui.Text(poster, "Note", "A card of the game itself: nothing is sent anywhere.", {-90, 250}, 20,
            {560, 30})
        .color = {kPosterInk.r, kPosterInk.g, kPosterInk.b, 0.7f};
    HouseCard* v = &view;
    auto& close =
        ui.Button(poster, "AdvertClose", "Close", {320, 250}, [v] { v->Close(); }, {180, 56});
    view.closeButton = close.HandleAs<engine::UiButton>();
    // The countdown sits at the same spot as the close button, {320, 250}, so one has to give way
    // to the other. The card holds handles to both.
    auto& countdown = ui.Text(poster, "Countdown", "", {320, 250}, 20, {220, 40});
    countdown.color = kPosterInk;
    view.countdown = countdown.HandleAs<engine::UiText>();
    return v;
}

// The screen's notice of what went wrong, above every other layer; the screen's ModalNotices
// lists it with its other notices.
MenuNotice& BuildMenuNotice(engine::Scene& s) {
    Ui ui{s};
    GameObject& panel = NoticeLayer(s, kMenuNoticeName, {860, 400}, kNoticeLayer + 2);
    GameObject& layer = *panel.Parent();
    // The component sits on the layer itself, and the layer bears kMenuNoticeName.
    // EnsureMenuNotice depends on both: it finds the object by name and then asks that object for
    // the component.
    auto& notice = layer.AddComponent<MenuNotice>();
    notice.canvas = layer.GetComponent<engine::Canvas>()->HandleAs<engine::Canvas>();
    notice.text = ui.Text(panel, "Text", "", {0, -40}, 24, {820, 250}).HandleAs<engine::UiText>();
    MenuNotice* n = &notice;
    // Closes through the MenuNotice and not by hiding the canvas directly, unlike the plain
    // notices above.
    ui.Button(panel, "NoticeOK", "OK", {0, 140}, [n] { n->Hide(); }, {180, 56});
    return notice;
}

// ---- Main menu with the campaign layer ----

void BuildMainMenu(engine::Scene& s, const MenuHooks& hooks) {
    GameObject& main = Screen(s, "No Man's Land");
    Ui ui{s};
    // The campaign layer is part of the main menu's scene and starts hidden, so opening it swaps
    // two canvases and loads nothing. Its order is one above the main layer.
    GameObject& campaign = ui.Layer("CampaignCanvas", kMenuLayer + 1, false);
    auto& swap = s.CreateObject("CampainCanvas").AddComponent<CampainCanvas>();
    swap.mainMenuCanvas = main.GetComponent<engine::Canvas>()->HandleAs<engine::Canvas>();
    swap.campaignCanvas = campaign.GetComponent<engine::Canvas>()->HandleAs<engine::Canvas>();
    CampainCanvas* swapper = &swap;

    ui.Text(main, "Subtitle", "Trench warfare, 1916", {0, -240}, 26).color = kDim;
    const std::function<void()> quit = hooks.quit;
    const auto toTutorial = GoTo(s, kTutorialScene);
    const std::array<std::pair<const char*, std::function<void()>>, 6> entries = {{
        {"Campaign", [swapper] { swapper->ChangeCanvas(); }},
        {"Freeplay", GoTo(s, kFreeplayFlagScene)},
        {"Settings", GoTo(s, kSettingsScene)},
        {"Statistics", GoTo(s, kStatisticsScene)},
        {"Tutorial", toTutorial},
        {"Quit", quit},
    }};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The entries stand 80 units apart from -130 down: Campaign at -130, Freeplay at -50, and
        // so on to Quit at 270. The two-player button below is placed at -50 by hand to line up
        // with Freeplay, so reordering the list means moving it too.
        ui.Button(main, std::string(entries[i].first) + "Button", entries[i].first,
                  {0, -130 + 80.0f * static_cast<float>(i)}, entries[i].second);
    }
    // The two-player game, beside Freeplay (the list keeps its places). A network game left
    // for the main menu ends here: its manager goes with it.
    if (engine::GameObject* network = s.FindWithTag(mp::kNetworkManagerName)) s.Destroy(*network);
    ui.Button(main, "MultiplayerButton", "Two players", {300, -50}, GoTo(s, mp::kSelectionScene),
              {220, 60});

    // The campaign layer: side, difficulty, new campaign and continue.
    ui.Panel(campaign, "Back", {0, 20}, {900, 560});
    ui.Text(campaign, "Title", "Campaign", {0, -220}, 48).color = kGold;
    auto& country = s.CreateObject("SelectCountry").AddComponent<SelectCountry>();
    auto& difficulty = s.CreateObject("SelectDifficulty").AddComponent<SelectDifficulty>();
    SelectCountry* c = &country;
    SelectDifficulty* d = &difficulty;
    ui.Text(campaign, "SideLabel", "Side", {-300, -130}, 28);
    for (auto [name, label, x] : {std::tuple{"GermanButton", "German", -80.0f},
                                  std::tuple{"BritishButton", "British", 140.0f}}) {
        GameObject& o = ui.Option(campaign, name, label, {x, -130},
                                  [c](GameObject& b) { c->SwitchButton1(b); });
        ui.Picture(o, "Flag", std::string("Flag/") + label, {-70, 0}, {40, 25});
        country.buttonsToSwitch.push_back(o.GetHandle());
    }
    // Depends on the German option being first in the loop above; Preselect uses this handle to
    // choose a side.
    country.germanButton = country.buttonsToSwitch[0];
    ui.Text(campaign, "DifficultyLabel", "Difficulty", {-300, -30}, 28);
    const std::array<const char*, 3> levels = {"Easy", "Medium", "Hard"};
    // The order of the options is their meaning: Preselect turns a stored difficulty of 1, 2 or 3
    // into index 0, 1 or 2 of this list, so Easy, Medium and Hard must stay in this order.
    for (int i = 0; i < 3; ++i) {
        GameObject& o =
            ui.Option(campaign, std::string(levels[i]) + "Button", levels[i],
                      {-80 + 200.0f * i, -30}, [d](GameObject& b) { d->SwitchButton(b); });
        difficulty.buttonsToSwitch.push_back(o.GetHandle());
    }
    auto& newCampaign = s.CreateObject("NewCampaign").AddComponent<NewCampaign>();
    newCampaign.selectCountry = country.HandleAs<SelectCountry>();
    newCampaign.selectDifficulty = difficulty.HandleAs<SelectDifficulty>();
    NewCampaign* nc = &newCampaign;
    const auto toMap = GoTo(s, kCampaignMapScene);
    MenuNotice* notice = &BuildMenuNotice(s);
    // The check comes before anything is stored. If it fails, the handler returns, the old
    // campaign is untouched and the screen does not change; otherwise the new campaign is stored
    // first, so the map opens on it.
    ui.Button(campaign, "NewCampaignButton", "New campaign", {-150, 100}, [nc, toMap, notice] {
        // A campaign that could not be fought is not begun over the one stored.
        if (!CheckCampaignBattle(1, notice)) return;
        nc->StartNewCampaign();
        toMap();
    });
    // Shares the transition made for the New campaign button but skips both the check and the
    // reset, so the stored campaign is carried on as it is.
    auto& cont = ui.Button(campaign, "ContinueButton", "Continue", {150, 100}, toMap);
    auto& selectButtons =
        s.CreateObject("SelectCampaignButtons").AddComponent<SelectCampaignButtons>();
    selectButtons.continueButton = cont.HandleAs<engine::UiButton>();
    s.CreateObject("DifficultyUpdater").AddComponent<DifficultyUpdater>();
    ui.Button(campaign, "BackButton", "Back", {0, 200}, [swapper] { swapper->ChangeCanvas(); },
              {200, 56});
    // The scene preselects the stored difficulty, so a campaign never begins without one.
    struct Preselect : engine::Component {
        SelectCountry* country = nullptr;
        SelectDifficulty* difficulty = nullptr;
        // Works in Start because the two pointers are set after AddComponent has returned. By then
        // the option lists are filled as well, which the direct dereferences below require.
        void Start() override {
            country->SwitchButton1(*country->germanButton);
            const int stored = Store().Has(P::CampaignDifficulty)
                                   ? Store().Get(P::CampaignDifficulty)
                                   : kDefaultCampaignDifficulty;
            // A stored 1 gives index 0 and a stored 3 gives index 2. A value outside 1 to 3, such
            // as 0 or 7, also gives index 2, so a damaged entry cannot reach past the list.
            const int i = stored >= 1 && stored <= 3 ? stored - 1 : 2;
            difficulty->SwitchButton(*difficulty->buttonsToSwitch[i]);
        }
    };
    auto& pre = s.CreateObject("Preselect").AddComponent<Preselect>();
    pre.country = c;
    pre.difficulty = d;

    // The first-start screen and the privacy screen above everything.
    GameObject& tp = NoticeLayer(s, "FirstTimePlaying", {700, 360}, kNoticeLayer);
    auto* tutorialCanvas = tp.Parent()->GetComponent<engine::Canvas>();
    ui.Text(tp, "Text", "First time in the trenches?", {0, -110}, 34).color = kGold;
    ui.Text(tp, "Text2", "We recommend the tutorial before the campaign.", {0, -50}, 24, {640, 40});
    auto& recommend = s.CreateObject("ShowRecommendTutorial").AddComponent<ShowRecommendTutorial>();
    recommend.canvas = tutorialCanvas->HandleAs<engine::Canvas>();
    ShowRecommendTutorial* r = &recommend;
    // The notice is hidden before the change starts, so it does not stay over the screen while the
    // scene is being left.
    ui.Button(tp, "PlayTutorial", "Play the tutorial", {0, 25},
              [tutorialCanvas, toTutorial] {
                  tutorialCanvas->Hide();
                  toTutorial();
              },
              {320, 60});
    ui.Button(tp, "GotIt", "Got it", {-150, 100}, [tutorialCanvas] { tutorialCanvas->Hide(); });
    // Differs from "Got it" in the call to SetFalse before hiding; "Got it" leaves the component's
    // state alone.
    ui.Button(tp, "RemindMe", "Remind me", {150, 100}, [r, tutorialCanvas] {
        r->SetFalse();
        tutorialCanvas->Hide();
    });

    // One order above the first-start notice, so the privacy notice would lie on top even if both
    // were shown in the same frame.
    GameObject& pp = NoticeLayer(s, "Policy", {760, 400}, kNoticeLayer + 1);
    auto* policyCanvas = pp.Parent()->GetComponent<engine::Canvas>();
    ui.Text(pp, "Text", "Privacy", {0, -140}, 40).color = kGold;
    ui.Text(pp, "Text2", "The game keeps its settings and statistics", {0, -70}, 24, {700, 36});
    ui.Text(pp, "Text3", "on this computer only, and sends nothing anywhere.", {0, -34}, 24,
            {700, 36});
    ui.Text(pp, "Text4", "Its adverts are cards of the game itself.", {0, 2}, 24, {700, 36});
    auto& consent = pp.Parent()->AddComponent<PolicyConsent>();
    PolicyConsent* pc = &consent;
    // The answer is recorded first and the canvas hidden after, because hiding is what lets the
    // next notice come up.
    ui.Button(pp, "Accept", "Accept", {-150, 110}, [pc, policyCanvas] {
        pc->Accept();
        policyCanvas->Hide();
    });
    ui.Button(pp, "Decline", "Decline", {150, 110}, [pc, policyCanvas] {
        pc->Decline();
        policyCanvas->Hide();
    });
    // The clock since the last advert, for the whole run, and the (local) online services.
    GameObject& clock = s.CreateObject("AdClock");
    clock.SetTag(kAdClockTag);
    clock.AddComponent<AdClock>();
    s.CreateObject("InitializeServices").AddComponent<InitializeServices>();
    auto& startup = s.CreateObject("StartupMainMenu").AddComponent<StartupMainMenu>();
    startup.policy = policyCanvas->HandleAs<engine::Canvas>();
    if (engine::AudioPlayer* wind = MenuWind(s))
        startup.wind = wind->HandleAs<engine::AudioPlayer>();
    // The privacy answer first, then the tutorial's recommendation, then what went wrong.
    auto& modal = s.CreateObject("ModalNotices").AddComponent<ModalNotices>();
    // The list order is also the order in which notices that come up together are answered.
    modal.notices = {policyCanvas->HandleAs<engine::Canvas>(),
                     tutorialCanvas->HandleAs<engine::Canvas>(), notice->canvas};
    // Both layers are listed because either may be the visible one when a notice comes up. A layer
    // left out would still take clicks through the notice.
    modal.beneath = {main.GetComponent<engine::Canvas>()->HandleAs<engine::Canvas>(),
                     campaign.GetComponent<engine::Canvas>()->HandleAs<engine::Canvas>()};
}

// ---- Campaign map, upgrades and specials ----

void BuildCampaignMap(engine::Scene& s) {
    GameObject& layer = Screen(s, "");
    Ui ui{s};
    auto& selector = s.CreateObject("CampaignImageSelector").AddComponent<CampaignImageSelector>();
    const Vec2 mapSize{960, 540};
    GameObject& first = ui.Rect(layer, "FirstMap", {0.5f, 0.5f}, {0, -20}, mapSize);
    first.AddComponent<engine::UiImage>("Map/First");
    GameObject& second = ui.Rect(layer, "SecondMap", {0.5f, 0.5f}, {0, -20}, mapSize);
    second.AddComponent<engine::UiImage>("Map/Second");
    selector.firstMap = first.GetHandle();
    selector.secondMap = second.GetHandle();
    selector.firstMapBorders =
        ui.Picture(first, "Borders", "", {0, 0}, mapSize).HandleAs<engine::UiImage>();
    selector.secondMapBorders =
        ui.Picture(second, "Borders", "", {0, 0}, mapSize).HandleAs<engine::UiImage>();
    // The level numbers start at 1 and the list at 0, so the border of level 1 is at index 0. Code
    // that indexes the list by level has to subtract one.
    for (int l = 1; l <= kCampaignLevels; ++l)
        selector.levelBordersImages.push_back("Map/Border/" + std::to_string(l));
    selector.firstCampaignLastSprite = "Map/FirstDone";
    // The second map shows the first one's end in its corner, so the war's course stays in view.
    ui.Picture(second, "FirstPartDone", "Map/FirstDone", {-390, -200}, {160, 90});
    auto& level = ui.Text(layer, "LevelText", "Level ", {0, -320}, 44);
    level.color = kGold;
    selector.levelText = level.HandleAs<engine::UiText>();
    // Both flags are made at the same position, and the selector gets a handle to each so that one
    // can be shown in place of the other.
    selector.germanFlag =
        ui.Picture(layer, "GermanFlag", "Flag/German", {-420, -320}, {96, 60}).Owner().GetHandle();
    selector.britishFlag = ui.Picture(layer, "BritishFlag", "Flag/British", {-420, -320}, {96, 60})
                               .Owner()
                               .GetHandle();

    auto& go = s.CreateObject("LevelSelection").AddComponent<LevelSelection>();
    LevelSelection* sel = &go;
    AdManager* ads = CampaignAdverts(s, sel);
    const auto toSpecials = GoTo(s, kCampaignSpecialsScene);
    // The level is worked out at the click and not when the map is built. The notice is read from
    // `sel` at the click too, which is why it can be assigned further down, after this handler has
    // been made.
    ui.Button(layer, "AttackButton", "Attack!", {330, 310}, [sel, toSpecials, ads] {
        const int level = CampaignLevelToPlay();
        // A failed check ends the click here, before a screen change or an advert.
        if (!CheckCampaignBattle(level, sel->notice.Get())) return;
        // Before the first special arrives there is nothing to choose.
        if (level >= kSpecialArrivalLevels[0]) {
            // The specials screen runs its own check and its own advert, so this path must not
            // show an advert as well.
            toSpecials();
        } else {
            ads->ShowInterstitialAds(kCampaignScene);
        }
    });
    ui.Button(layer, "UpgradesButton", "Upgrades", {0, 310}, GoTo(s, kCampaignUpgradesScene));
    ui.Button(layer, "MenuButton", "Main menu", {-330, 310}, GoBack(s, kMainMenuScene));

    auto& point = s.CreateObject("NewUpgradePoint").AddComponent<NewUpgradePoint>();
    point.canvas = Notice(s, "NewPointCanvas", "A new upgrade point!").HandleAs<engine::Canvas>();
    // Notice fills both pointers because their addresses are passed, so they can be dereferenced
    // below without a check.
    engine::UiImage* picture = nullptr;
    engine::UiText* unitText = nullptr;
    engine::Canvas& unit =
        Notice(s, "NewUnitCanvas", NewUnitOrAbility::kHeading, &picture, &unitText);
    auto& arrival = s.CreateObject("NewUnitOrAbility").AddComponent<NewUnitOrAbility>();
    arrival.canvas = unit.HandleAs<engine::Canvas>();
    arrival.specialImage = picture->HandleAs<engine::UiImage>();
    arrival.specialText = unitText->HandleAs<engine::UiText>();
    // Same order as kSpecials: three units, two abilities, then the tank. The pictures are handed
    // over by index, so the two lists have to change together.
    const std::array<const char*, 6> arrivals = {"Icon/German/Grenadier", "Icon/German/Assault",
                                                 "Icon/German/Mortar",    "Icon/ArtilleryStrike",
                                                 "Icon/StrafingRun",      "Icon/German/Tank"};
    for (std::size_t i = 0; i < arrivals.size(); ++i)
        arrival.buttonsImages[i] = ArmyIcon(s, true, arrivals[i]);
    // A level that brings a point and a new unit announces them one after the other, after what
    // the map shows instead of a stored level out of range.
    MenuNotice& notice = BuildMenuNotice(s);
    selector.notice = notice.HandleAs<MenuNotice>();
    go.notice = selector.notice;
    auto& modal = s.CreateObject("ModalNotices").AddComponent<ModalNotices>();
    modal.notices = {notice.canvas, point.canvas, arrival.canvas};
    modal.beneath = {layer.GetComponent<engine::Canvas>()->HandleAs<engine::Canvas>()};
}

// The key is the object's name and what UpgradeConfirm::Ask receives; the label is the wording on
// the button, passed along for the question.
struct UpgradeLabel {
    const char* key;
    const char* label;
};

void BuildUpgrades(engine::Scene& s) {
    GameObject& layer = Screen(s, "Upgrades");
    Ui ui{s};
    auto& tree = s.CreateObject("MenuUpgradeHandler").AddComponent<MenuUpgradeHandler>();
    // The panel that asks before a point is spent, over the tree.
    GameObject& askPanel = NoticeLayer(s, "UpgradeConfirmCanvas", {700, 340}, kNoticeLayer);
    // Sits on the notice layer itself, beside the canvas it shows and hides, and holds the tree so
    // that a Yes can be passed on to it.
    auto& confirm = askPanel.Parent()->AddComponent<UpgradeConfirm>();
    confirm.canvas = askPanel.Parent()->GetComponent<engine::Canvas>()->HandleAs<engine::Canvas>();
    confirm.tree = tree.HandleAs<MenuUpgradeHandler>();
    confirm.title =
        ui.Text(askPanel, "UpgradeTitle", "", {0, -120}, 34, {640, 50}).HandleAs<engine::UiText>();
    confirm.title->color = kGold;
    confirm.effect =
        ui.Text(askPanel, "UpgradeEffect", "", {0, -45}, 24, {640, 80}).HandleAs<engine::UiText>();
    confirm.question =
        ui.Text(askPanel, "UpgradeQuestion", "", {0, 30}, 26, {640, 60}).HandleAs<engine::UiText>();
    UpgradeConfirm* c = &confirm;
    confirm.yes =
        ui.Button(askPanel, "UpgradeYes", "Yes", {-110, 110}, [c] { c->Answer(true); }, {180, 56})
            .HandleAs<engine::UiButton>();
    ui.Button(askPanel, "UpgradeNo", "No", {110, 110}, [c] { c->Answer(false); }, {180, 56});
    const std::array<UpgradeLabel, 11> labels = {{{"Helmet", "Helmets"},
                                                  {"Officer", "Officers"},
                                                  {"Target", "Targeting"},
                                                  {"Rifle", "Rifles"},
                                                  {"Machinegun", "Machine guns"},
                                                  {"Marksman", "Marksmen"},
                                                  {"Health", "Field care"},
                                                  {"Soldier", "Drill"},
                                                  {"Grenade", "Grenades"},
                                                  {"Artillery", "Artillery"},
                                                  {"Tank", "Tanks"}}};
    // The list of 11 is cut into three chains, one per line: indices 0 to 2, 3 to 5 and 6 to 10.
    // These starts and the limits in the loop below describe the same cut, so moving an entry from
    // one chain to another changes both.
    const std::array<int, 3> chainStart = {0, 3, 6};
    const Vec2 size{170, 84};
    for (int i = 0; i < 11; ++i) {
        // For i = 7 the chain is 2 and the step is 7 - 6 = 1, so the button lands at x = -460 +
        // 230 = -230 and y = -150 + 280 = 130.
        const int chain = i < 3 ? 0 : i < 6 ? 1 : 2;
        const int step = i - chainStart[chain];
        const Vec2 at{-460 + 230.0f * step, -150 + 140.0f * chain};
        const bool first = step == 0;
        GameObject& b = ui.Rect(layer, labels[i].key, {0.5f, 0.5f}, at, size);
        // At first just the opening upgrade of each chain is bright and can be pressed; the later
        // ones are dimmed and disabled until something changes them.
        b.AddComponent<engine::UiImage>("UI/Button").color = {1, 1, 1, first ? 1 : 0.45f};
        auto& button = b.AddComponent<engine::UiButton>();
        button.picture = "UI/Button";
        button.interactable = first;
        const std::string key = labels[i].key;
        const std::string label = labels[i].label;
        button.onClick = [c, key, label] { c->Ask(key, label); };
        // A gold cover over the whole button, invisible at alpha 0. It is made before the label,
        // and it is a child so that it can be found under the button by name.
        ui.Picture(b, "Bought", "UI/Button", {0, 0}, size).color = {kGold.r, kGold.g, kGold.b, 0};
        ui.Text(b, "Label", labels[i].label, {0, 0}, 22, size);
        tree.upgradeButtons[i] = b.GetHandle();
        if (first) continue;
        // Centred 115 units to the left, half the spacing of 230. Buttons are 170 wide, which
        // leaves a gap of 60, and the arrow of 50 fits in it with 5 units to spare at each end.
        GameObject& arrow = ui.Rect(layer, "Arrow", {0.5f, 0.5f}, at - Vec2{115, 0}, {50, 12});
        arrow.AddComponent<engine::UiImage>().color = {kDim.r, kDim.g, kDim.b, 0.45f};
        ui.Rect(arrow, "Bought", {0.5f, 0.5f}, {0, 0}, {50, 12})
            .AddComponent<engine::UiImage>()
            .color = {kGold.r, kGold.g, kGold.b, 0};
        // Arrows share the index of the button they lead to. The first button of a chain has none,
        // so entries 0, 3 and 6 keep their empty handles and readers must allow for that.
        tree.arrows[i] = arrow.GetHandle();
    }
    ui.Text(layer, "PointsLabel", "Upgrade points:", {-60, 210}, 30, {320, 40});
    auto& points = ui.Text(layer, "Points", "0", {130, 210}, 36, {80, 40});
    points.color = kGold;
    tree.points = points.HandleAs<engine::UiText>();
    ui.Button(layer, "BackButton", "Back", {0, 300}, GoBack(s, kCampaignMapScene));
}

// One entry describes a toggle: the name of the button, the name of its child face, the tag, and
// what is shown on it. The freeplay units page uses the same type for its ordinary units.
struct SpecialOption {
    const char* onName;
    const char* offName;
    const char* tag;
    const char* label;
    const char* icon;
};
// In the order in which they arrive in the campaign.
constexpr std::array<SpecialOption, 6> kSpecials = {{
    {"CreateGrenadierOn", "CreateGrenadierOff", "SpecialButton", "Grenadiers",
     "Icon/German/Grenadier"},
    {"CreateAssaultOn", "CreateAssaultOff", "SpecialButton", "Assault", "Icon/German/Assault"},
    {"CreateMortarOn", "CreateMortarOff", "SpecialButton", "Mortar", "Icon/German/Mortar"},
    {"AbilityArtilleryOn", "AbilityArtilleryOff", "AbilityButton", "Artillery",
     "Icon/ArtilleryStrike"},
    {"AbilityPlaneOn", "AbilityPlaneOff", "AbilityButton", "Strafing run", "Icon/StrafingRun"},
    {"CreateTankOn", "CreateTankOff", "SpecialButton", "Tank", "Icon/German/Tank"},
}};
// Two specials go into a battle: the battle screen has two special slots.
constexpr int kSelectableSpecials = 2;

ButtonSelectorHandler& SpecialGroup(engine::Scene& s, GameObject& layer, bool campaign) {
    Ui ui{s};
    auto& group = s.CreateObject("SpecialSelector").AddComponent<ButtonSelectorHandler>();
    group.selectableButtons = kSelectableSpecials;
    ButtonSelectorHandler* g = &group;
    // Null in freeplay, where nothing is locked; the loop below uses that to skip the level
    // plates.
    SpecialButtonAvailabilityCampaign* availability =
        campaign ? &s.CreateObject("Availability").AddComponent<SpecialButtonAvailabilityCampaign>()
                 : nullptr;
    for (std::size_t i = 0; i < kSpecials.size(); ++i) {
        // The six toggles run from -425 to 425 in steps of 170, so the row is centred and the
        // 150-unit faces keep 20 units between them.
        const Vec2 at{-425 + 170.0f * static_cast<float>(i), -40};
        GameObject& o =
            ui.Toggle(layer, kSpecials[i].onName, kSpecials[i].offName, kSpecials[i].tag,
                      kSpecials[i].label, ArmyIcon(s, campaign, kSpecials[i].icon), at,
                      [g](GameObject& b) { g->ButtonClick(b); });
        group.buttonsOn.push_back(o.GetHandle());
        if (!availability) continue;
        // The greyed plate has the same place and size as the toggle, so it covers the toggle
        // completely. Both handles go to the availability component together with the level at
        // which the special arrives.
        GameObject& locked = ui.Rect(layer, std::string(kSpecials[i].label) + "Locked",
                                     {0.5f, 0.5f}, at, {150, 150});
        locked.AddComponent<engine::UiImage>("UI/ButtonGreyed");
        // Uses the same index for the label as for kSpecialArrivalLevels, so that table must
        // follow the order of kSpecials.
        ui.Text(locked, "Label", "Level " + std::to_string(kSpecialArrivalLevels[i]), {0, 0}, 24,
                {140, 40})
            .color = kDim;
        availability->specialButtonEntries.push_back(
            {o.GetHandle(), locked.GetHandle(), kSpecialArrivalLevels[i]});
    }
    ui.Text(layer, "Hint", "Choose up to two specials", {0, 90}, 26).color = kDim;
    return group;
}

void BuildCampaignSpecials(engine::Scene& s) {
    // The record is made before the rest of the screen, so it exists by the time any component of
    // the screen looks for it.
    EnsureButtonSelection(s);
    GameObject& layer = Screen(s, "Specials for the attack");
    Ui ui{s};
    SpecialGroup(s, layer, true);
    auto& go = s.CreateObject("LevelSelection").AddComponent<LevelSelection>();
    LevelSelection* sel = &go;
    AdManager* ads = CampaignAdverts(s, sel);
    // A level that cannot be fought says so at once, before any advert.
    ui.Button(layer, "FightButton", "Fight!", {200, 260}, [sel, ads] {
        // The level is determined anew at the click and not passed on from the map. A failed check
        // shows no advert and stays on this screen.
        if (!CheckCampaignBattle(CampaignLevelToPlay(), sel->notice.Get())) return;
        ads->ShowInterstitialAds(kCampaignScene);
    });
    ui.Button(layer, "BackButton", "Back", {-200, 260}, GoBack(s, kCampaignMapScene));
    MenuNotice& notice = BuildMenuNotice(s);
    go.notice = notice.HandleAs<MenuNotice>();
    auto& modal = s.CreateObject("ModalNotices").AddComponent<ModalNotices>();
    modal.notices = {notice.canvas};
    modal.beneath = {layer.GetComponent<engine::Canvas>()->HandleAs<engine::Canvas>()};
}

// ---- Freeplay pages ----

struct Choice {
    // The name is data and not just a label for the object: ChoiceRow compares it with the string
    // in the record to find the chosen option. Changing it here means changing whatever writes or
    // reads that string.
    const char* name;
    const char* label;
};

// A row of single-choice options; the one whose name the record holds is shown chosen.
void ChoiceRow(engine::Scene& s, GameObject& layer, const char* title, float y,
               std::vector<Choice> choices, std::string SelectedButtons::*field) {
    // The field is a pointer to a member of SelectedButtons, which lets one function serve the
    // flag, weather, size, direction and difficulty rows.
    Ui ui{s};
    // One switcher per group: choosing in one row leaves the others as they are.
    auto& switcher = s.CreateObject(std::string(title) + "Switcher").AddComponent<ButtonSwitcher>();
    ui.Text(layer, std::string(title) + "Label", title, {-420, y}, 28, {240, 40});
    ButtonSwitcher* sw = &switcher;
    std::vector<GameObject*> row;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Options stand 215 units apart, at -170, 45 and 260. With its frame an option is 202
        // wide, so 13 units remain between neighbours; a fourth option would be centred at 475.
        GameObject& o = ui.Option(layer, choices[i].name, choices[i].label,
                                  {-170 + 215.0f * static_cast<float>(i), y},
                                  [sw](GameObject& b) { sw->SwitchButton1(b); });
        switcher.buttonsToSwitch.push_back(o.GetHandle());
        row.push_back(&o);
    }
    // Shows the record's choice once the page has reset it.
    struct ShowChoice : engine::Component {
        std::vector<GameObject*> row;
        std::string SelectedButtons::*field = nullptr;
        // Runs after PageReset has set the defaults, because the pages create the PageReset object
        // before their rows. With no record each option is shown as not chosen.
        void Start() override {
            SelectedButtons* r = Record(GetScene());
            for (GameObject* o : row) ShowOptionLook(*o, r && o->Name() == r->*field);
        }
    };
    auto& show = s.CreateObject("ShowChoice").AddComponent<ShowChoice>();
    show.row = std::move(row);
    show.field = field;
}

// Resets the record as the first or second page does, once before the page's first frame.
struct PageReset : engine::Component {
    // Set by the builder after AddComponent returns, so the reset happens in Start; in Awake it
    // would still see the default value.
    bool firstPage = true;
    void Awake() override {}
    void Start() override {
        if (SelectedButtons* r = Record(GetScene())) {
            if (firstPage) {
                ResetFirstPage(*r, GetScene().Name());
            } else {
                ResetSecondPage(*r, GetScene().Name());
            }
        }
    }
};

GameObject& FreeplayPage(engine::Scene& s, const std::string& title, const std::string& back,
                         const std::string& next, const char* nextLabel = "Next") {
    // Comes before the page is filled, since ArmyIcon reads the chosen flag from the record while
    // the unit and special toggles are being built.
    EnsureButtonSelection(s);
    GameObject& layer = Screen(s, title);
    Ui ui{s};
    ui.Button(layer, "BackButton", "Back", {-200, 290}, GoBack(s, back));
    // Into a battle by way of the advert manager.
    ui.Button(layer, "NextButton", nextLabel, {200, 290},
              next == kFreeplayScene ? AdvertThen(Adverts(s), next) : GoTo(s, next));
    return layer;
}

void BuildFreeplayFlag(engine::Scene& s) {
    GameObject& layer = FreeplayPage(s, "Freeplay: your side", kMainMenuScene, kFreeplayFieldScene);
    // Must be created before the ChoiceRow, so that the record is reset before the row shows what
    // it holds.
    s.CreateObject("PageReset").AddComponent<PageReset>().firstPage = true;
    ChoiceRow(s, layer, "Flag", -40, {{"GermanFlagOff", "German"}, {"BritishFlagOff", "British"}},
              &SelectedButtons::selectedFlag);
    Ui ui{s};
    // The x values repeat the places ChoiceRow gives its first two options, -170 and -170 + 215 =
    // 45, so each flag stands above its own button.
    for (auto [key, x] : {std::pair{"Flag/German", -170.0f}, std::pair{"Flag/British", 45.0f}})
        ui.Picture(layer, "Flag", key, {x, -130}, {120, 75});
}

void BuildFreeplayField(engine::Scene& s) {
    GameObject& layer =
        FreeplayPage(s, "Freeplay: the battlefield", kFreeplayFlagScene, kFreeplayUnitsScene);
    // The first page's choice of flag is made by now, so this page asks for the other reset. As on
    // the first page, it comes ahead of the rows.
    s.CreateObject("PageReset").AddComponent<PageReset>().firstPage = false;
    ChoiceRow(s, layer, "Weather", -150, {{"WeatherSunnyOff", "Sunny"}, {"WeatherRainOff", "Rain"}},
              &SelectedButtons::selectedWeather);
    ChoiceRow(s, layer, "Size", -40,
              {{"SizeSmallOff", "Small"}, {"SizeMediumOff", "Medium"}, {"SizeLargeOff", "Large"}},
              &SelectedButtons::selectedSize);
    ChoiceRow(
        s, layer, "Attack", 70,
        {{"AttackDirectionLeftOff", "To the left"}, {"AttackDirectionRightOff", "To the right"}},
        &SelectedButtons::selectedDirection);
}

void BuildFreeplayUnits(engine::Scene& s) {
    GameObject& layer =
        FreeplayPage(s, "Freeplay: your army", kFreeplayFieldScene, kFreeplaySpecialsScene);
    Ui ui{s};
    // This page has no PageReset, so the row shows the difficulty the record already holds.
    ChoiceRow(s, layer, "Enemy", -200,
              {{"DifficultyEasyOff", "Easy"},
               {"DifficultyMediumOff", "Medium"},
               {"DifficultyHardOff", "Hard"}},
              &SelectedButtons::selectedDifficulty);
    auto& group = s.CreateObject("NormalSelector").AddComponent<ButtonSelectorHandler>();
    // As many as there are toggles on this page, so the limit does not keep the player from taking
    // all four.
    group.selectableButtons = 4;
    ButtonSelectorHandler* g = &group;
    const std::array<SpecialOption, 4> normal = {{
        {"CreateRiflemenOn", "CreateRiflemenOff", "NormalButton", "Riflemen",
         "Icon/German/Riflemen"},
        {"CreateMachinegunnerOn", "CreateMachinegunnerOff", "NormalButton", "Machine gun",
         "Icon/German/Machinegunner"},
        {"CreateMarksmanOn", "CreateMarksmanOff", "NormalButton", "Marksmen",
         "Icon/German/Marksman"},
        {"CreateOfficerOn", "CreateOfficerOff", "NormalButton", "Officers", "Icon/German/Officer"},
    }};
    for (std::size_t i = 0; i < normal.size(); ++i) {
        GameObject& o = ui.Toggle(layer, normal[i].onName, normal[i].offName, normal[i].tag,
                                  normal[i].label, ArmyIcon(s, false, normal[i].icon),
                                  {-255 + 170.0f * static_cast<float>(i), -10},
                                  [g](GameObject& b) { g->ButtonClick(b); });
        group.buttonsOn.push_back(o.GetHandle());
    }
    ui.Text(layer, "Hint", "Choose at least one unit type", {0, 120}, 26).color = kDim;
    auto& next = s.CreateObject("NextPageChecker").AddComponent<NextPageChecker>();
    next.checkFor = CheckForListEnum::Normal;
    next.checkNumberNormal = 1;
    // Looks up the button that FreeplayPage has just made and uses the result directly, so the
    // name "NextButton" has to match in both places.
    next.button =
        s.Find("NextButton")->GetComponent<engine::UiButton>()->HandleAs<engine::UiButton>();
}

void BuildFreeplaySpecials(engine::Scene& s) {
    // The target has the same text as kFreeplayScene, so FreeplayPage's comparison holds and the
    // button goes through the adverts instead of a plain screen change.
    GameObject& layer = FreeplayPage(s, "Freeplay: specials", kFreeplayUnitsScene,
                                     "FreeplayLevelTemplate", "Battle!");
    SpecialGroup(s, layer, false);
    auto& next = s.CreateObject("NextPageChecker").AddComponent<NextPageChecker>();
    next.checkFor = CheckForListEnum::Special;
    // Where the units page asks for at least one choice, none is needed here: a battle can be
    // fought without specials.
    next.checkNumberSpecial = 0;
    next.button =
        s.Find("NextButton")->GetComponent<engine::UiButton>()->HandleAs<engine::UiButton>();
}

// ---- Settings and statistics ----

// A button that flips a stored flag and shows "On" or "Off"; `flip` does the flipping when given.
void FlagToggle(engine::Scene& s, GameObject& layer, const char* label, engine::IntKey key, Vec2 at,
                std::function<void()> flip = nullptr) {
    Ui ui{s};
    ui.Text(layer, std::string(label) + "Label", label, at - Vec2{170, 0}, 28, {260, 40});
    // Made without a handler, because the handler needs the button's label, which exists only once
    // the button does.
    auto& b =
        ui.Button(layer, std::string(label) + "Toggle", "", at + Vec2{60, 0}, nullptr, {150, 54});
    engine::UiText* text = b.Owner().FindChild("Label")->GetComponent<engine::UiText>();
    // The text is read back from the store each time and not flipped on its own, so it cannot
    // drift from the stored value. A `flip` passed in must therefore write the flag itself.
    const auto show = [text, key] { text->text = Store().Get(key) ? "On" : "Off"; };
    show();
    // A stored 0 becomes 1 and any other value becomes 0, so odd values are brought back to the
    // two expected ones at the first click.
    if (!flip) flip = [key] { Store().Set(key, Store().Get(key) == 0 ? 1 : 0); };
    b.onClick = [flip, show] {
        flip();
        show();
    };
}

// A volume from 0 to 1 under `key` (full when missing), stored and applied as it moves.
engine::UiSlider& VolumeSlider(engine::Scene& s, GameObject& layer, const std::string& name,
                               engine::RealKey key, Vec2 at, std::function<void()> applied) {
    Ui ui{s};
    auto& slider =
        ui.Rect(layer, name, {0.5f, 0.5f}, at, {220, 40}).AddComponent<engine::UiSlider>();
    // Set before the handler is attached, so putting the slider at its stored place does not write
    // to the store or call `applied`.
    slider.value = StoredVolume(key);
    slider.onValueChanged = [key, applied](float v) {
        // Stored before `applied` runs, since that callback gets no value and has to read the new
        // volume from the store. With no callback the volume is just stored.
        Store().Set(key, v);
        if (applied) applied();
    };
    return slider;
}

// The sound toggles also mute or raise what plays at once: the menus' wind.
void SoundToggles(engine::Scene& s, GameObject& layer) {
    SetAudio* sounds = &s.CreateObject("SoundsSetAudio").AddComponent<SetAudio>();
    SetAudio* ambience = &s.CreateObject("AmbienceSetAudio").AddComponent<SetAudio>();
    // Finds the wind because Screen has made or found it earlier in the same build. It is added to
    // the ambience component and not to the sounds one, so the Sounds switch leaves it alone.
    if (GameObject* wind = s.FindWithTag(std::string(tags::kWind))) {
        if (auto* player = wind->GetComponent<engine::AudioPlayer>())
            ambience->ambienceSounds.push_back(player->HandleAs<engine::AudioPlayer>());
    }
    FlagToggle(s, layer, "Sounds", P::Sounds, {-330, -225}, [sounds] { sounds->SetSound(); });
    FlagToggle(s, layer, "Ambience", P::Ambience, {-330, -160},
               [ambience] { ambience->SetAmbience(); });
}

void BuildSettings(engine::Scene& s, const MenuHooks& hooks) {
    GameObject& layer = Screen(s, "Settings");
    Ui ui{s};
    // The switches, each sound with its volume beside it.
    ui.Text(layer, "VolumeLabel", "Volume", {-40, -262}, 20, {220, 26}).color = kDim;
    SoundToggles(s, layer);
    // The sliders repeat the heights of the two switches, -225 and -160, so that each volume
    // stands in the row of its own switch.
    VolumeSlider(s, layer, "SoundVolumeSlider", P::SoundVolume, {-40, -225}, hooks.volumes);
    VolumeSlider(s, layer, "AmbienceVolumeSlider", P::AmbienceVolume, {-40, -160}, hooks.volumes);
    const std::function<void(bool)> fullscreen = hooks.fullscreen;
    FlagToggle(s, layer, "Fullscreen", P::Fullscreen, {-330, -95}, [fullscreen] {
        // `on` is the state to change to: a stored 0 gives true, which is stored as 1 and passed
        // to the hook. This handler writes the flag itself because FlagToggle's default flip does
        // not run when one is given.
        const bool on = Store().Get(P::Fullscreen) == 0;
        Store().Set(P::Fullscreen, on ? 1 : 0);
        if (fullscreen) fullscreen(on);
    });
    ui.Text(layer, "AdvertsLabel", "Adverts", {-500, -30}, 28, {260, 40});
    auto& adButton = ui.Button(layer, "AdButton", "", {-230, -30}, nullptr, {230, 54});
    auto& ad = adButton.Owner().AddComponent<AdButton>();
    ad.button = adButton.HandleAs<engine::UiButton>();
    ad.text = adButton.Owner()
                  .FindChild("Label")
                  ->GetComponent<engine::UiText>()
                  ->HandleAs<engine::UiText>();
    AdButton* adb = &ad;
    // Attached last, because the handler needs the AdButton component, which in turn is added to
    // the button's own object.
    adButton.onClick = [adb] { adb->ChangeButton(); };

    // Captures the layer and the Ui helper by reference, which is fine because it is called just
    // within this function.
    const auto slider = [&](const char* label, float y) -> engine::UiSlider& {
        ui.Text(layer, std::string(label) + "Label", label, {-500, y}, 28, {260, 40});
        return ui.Rect(layer, std::string(label) + "Slider", {0.5f, 0.5f}, {-250, y}, {300, 40})
            .AddComponent<engine::UiSlider>();
    };
    engine::UiSlider& brightnessSlider = slider("Brightness", 40);
    auto& brightness = s.CreateObject("BrightnessSlider").AddComponent<BrightnessSlider>();
    brightness.slider = brightnessSlider.HandleAs<engine::UiSlider>();
    // Screen made this object and tagged it earlier in the build; the chain of calls has no check,
    // so Screen has to come first.
    brightness.ppp = s.FindWithTag("PostProcessing")
                         ->GetComponent<engine::ColorGrading>()
                         ->HandleAs<engine::ColorGrading>();
    BrightnessSlider* bs = &brightness;
    // The value passed in is ignored, as the component has its own handle to the slider. The
    // scrolling slider below works in the same way.
    brightnessSlider.onValueChanged = [bs](float) { bs->ChangeColorFilterIntensity(); };
    engine::UiSlider& speedSlider = slider("Scrolling", 105);
    auto& speed = s.CreateObject("ScrollingSpeedSlider").AddComponent<ScrollingSpeedSlider>();
    speed.slider = speedSlider.HandleAs<engine::UiSlider>();
    speed.swipeMove = hooks.scrollSpeed;
    ScrollingSpeedSlider* ss = &speed;
    speedSlider.onValueChanged = [ss](float) { ss->ChangeScrollingSpeed(); };

    ui.Text(layer, "ParticlesLabel", "Particles", {-500, 170}, 28, {260, 40});
    auto& particles = s.CreateObject("ParticleOptions").AddComponent<ParticleOptions>();
    ParticleOptions* po = &particles;
    particles.off =
        ui.Button(layer, "ParticlesOff", "Off", {-330, 170}, [po] { po->Off(); }, {120, 54})
            .HandleAs<engine::UiButton>();
    particles.low =
        ui.Button(layer, "ParticlesLow", "Low", {-200, 170}, [po] { po->Low(); }, {120, 54})
            .HandleAs<engine::UiButton>();
    particles.high =
        ui.Button(layer, "ParticlesHigh", "High", {-70, 170}, [po] { po->High(); }, {120, 54})
            .HandleAs<engine::UiButton>();
    // Takes copies of the three handles, so it has to come after the buttons are made and
    // assigned.
    s.CreateObject("ParticlesLook").AddComponent<ChosenWhenTaken>().buttons = {
        particles.off, particles.low, particles.high};

    // The two earned looks.
    auto& visuals = s.CreateObject("VisualsScript").AddComponent<VisualsScript>();
    VisualsScript* v = &visuals;
    ui.Panel(layer, "LooksPanel", {330, -20}, {460, 420});
    ui.Text(layer, "LooksTitle", "Looks", {330, -190}, 34).color = kGold;
    ui.Text(layer, "BlackWhiteLabel", "Black and white", {330, -130}, 26);
    // Made with an empty label. Two components share this button: VisualsScript gets the label,
    // and the unlocker gets the button with the progress text beside it. The rainbow button is
    // wired in the same way.
    auto& bw = ui.Button(layer, "BlackWhiteButton", "", {250, -75},
                         [v] { v->SwitchBlackAndWhite(); }, {150, 54});
    visuals.textBlackAndWhite =
        bw.Owner().FindChild("Label")->GetComponent<engine::UiText>()->HandleAs<engine::UiText>();
    auto& bwUnlock =
        s.CreateObject("VisualsUnlockerBlackWhite").AddComponent<VisualsUnlockerBlackWhite>();
    bwUnlock.button = bw.HandleAs<engine::UiButton>();
    bwUnlock.text = ui.Text(layer, "BlackWhiteProgress", "", {430, -75}, 22, {200, 40})
                        .HandleAs<engine::UiText>();
    ui.Text(layer, "RainbowLabel", "Rainbow", {330, 10}, 26);
    auto& rb =
        ui.Button(layer, "RainbowButton", "", {250, 65}, [v] { v->SwitchRainbow(); }, {150, 54});
    visuals.textRainbow =
        rb.Owner().FindChild("Label")->GetComponent<engine::UiText>()->HandleAs<engine::UiText>();
    auto& rbUnlock =
        s.CreateObject("VisualsUnlockerRainbow").AddComponent<VisualsUnlockerRainbow>();
    rbUnlock.button = rb.HandleAs<engine::UiButton>();
    rbUnlock.text =
        ui.Text(layer, "RainbowProgress", "", {420, 65}, 18, {200, 40}).HandleAs<engine::UiText>();
    ui.Text(layer, "AdvertsNote",
            "Adverts are house cards of the game itself, made on this computer: no network, no "
            "tracking.",
            {0, 228}, 22, {1200, 34})
        .color = kDim;
    ui.Button(layer, "BackButton", "Back", {0, 290}, GoBack(s, kMainMenuScene));
}

void BuildStatistics(engine::Scene& s) {
    GameObject& layer = Screen(s, "Statistics");
    Ui ui{s};
    // Between the title and the buttons: the title stays whole above it.
    ui.Panel(layer, "Backdrop", {0, -2}, {1240, 500});
    StatisticsLabels labels;
    // Adds a title and one or two lines under it, at 30 and 56 units below, and files the lines in
    // `labels` under their names. A null `died` leaves the second line out, as for artillery and
    // strafing runs, which have no deaths.
    const auto pair = [&](const char* title, const char* created, const char* died, Vec2 at) {
        ui.Text(layer, std::string(title) + "Title", title, at, 24, {260, 34}).color = kGold;
        labels[created] =
            ui.Text(layer, created, "", at + Vec2{0, 30}, 22, {260, 30}).HandleAs<engine::UiText>();
        if (died)
            labels[died] = ui.Text(layer, died, "", at + Vec2{0, 56}, 22, {260, 30})
                               .HandleAs<engine::UiText>();
    };
    pair("All battles", "OverallCreated", "OverallDeaths", {-420, -220});
    pair("This campaign", "CurrentCampaignCreated", "CurrentCampaignDeaths", {0, -220});
    pair("Last campaign", "LastCampaignCreated", "LastCampaignDeaths", {420, -220});
    struct Row {
        const char* title;
        const char* created;
        const char* died;
        const char* icon;
    };
    // The order counts: the two abilities without an icon must stay last, because the loop below
    // tells artillery from the strafing run by index 8.
    const std::array<Row, 10> rows = {{
        {"Riflemen", "RiflemenCreated", "RiflemenDeaths", "Riflemen"},
        {"Machine gunners", "MachinegunnerCreated", "MachinegunnerDeaths", "Machinegunner"},
        {"Marksmen", "MarksmanCreated", "MarksmanDeaths", "Marksman"},
        {"Officers", "OfficerCreated", "OfficerDeaths", "Officer"},
        {"Grenadiers", "GrenadierCreated", "GrenadierDeaths", "Grenadier"},
        {"Assault troops", "AssaultCreated", "AssaultDeaths", "Assault"},
        {"Mortar teams", "MortarCreated", "MortarDeaths", "Mortar"},
        {"Tanks", "TankCreated", "TankDeaths", "Tank"},
        {"Artillery", "ArtilleryCreated", nullptr, nullptr},
        {"Strafing runs", "PlaneCreated", nullptr, nullptr},
    }};
    auto& nations =
        s.CreateObject("SwitchNationsStatistics").AddComponent<SwitchNationsStatistics>();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Vec2 at{-470 + 235.0f * static_cast<float>(i % 5),
                      -60 + 160.0f * static_cast<float>(i / 5)};
        pair(rows[i].title, rows[i].created, rows[i].died, at + Vec2{0, 40});
        if (!rows[i].icon) {
            const char* ability = i == 8 ? "Icon/ArtilleryStrike" : "Icon/StrafingRun";
            ui.Picture(layer, "AbilityIcon", ability, at - Vec2{0, 20}, {56, 56});
            continue;
        }
        // Both nations' pictures are made at the same place and the British one is switched off,
        // so the screen opens with the German set. The first letter sorts them into the two lists.
        for (const char* nation : {"German", "British"}) {
            auto& icon = ui.Picture(layer, std::string(nation) + "Icon",
                                    std::string("Icon/") + nation + "/" + rows[i].icon,
                                    at - Vec2{0, 20}, {56, 56});
            auto& set = nation[0] == 'G' ? nations.german : nations.british;
            set.push_back(icon.Owner().GetHandle());
            if (nation[0] == 'B') icon.Owner().SetActive(false);
        }
    }
    auto& startup = s.CreateObject("StatisticsStartup").AddComponent<StatisticsStartup>();
    // Handed over after the loop, when each pair has been entered; a line added to `labels` later
    // would be missing here and in the reset component.
    startup.labels = labels;
    auto& reset = s.CreateObject("StatisticsResetButton").AddComponent<StatisticsResetButton>();
    reset.labels = labels;
    StatisticsResetButton* r = &reset;
    SwitchNationsStatistics* n = &nations;
    ui.Button(layer, "ResetButton", "Reset", {330, 300}, [r] { r->ResetAllStatistics(); });
    ui.Button(layer, "NationButton", "Switch nation", {0, 300}, [n] { n->SwitchNation(); });
    ui.Button(layer, "BackButton", "Back", {-330, 300}, GoBack(s, kMainMenuScene));
}

}  // namespace

void BuildPanelTransition(engine::Scene& s) {
    Ui ui{s};
    GameObject& root = ui.Layer("PanelTransition", kPanelLayer);
    root.SetTag("PanelTransition");
    auto& panel = root.AddComponent<PanelTransition>();
    // Each half is half the reference width, centred a quarter of the width from the middle, so
    // the two meet at x = 0 and together cover the reference screen.
    const Vec2 half{engine::kReferenceWidth / 2, engine::kReferenceHeight};
    for (auto [name, x] : {std::pair{"Left", -half.x / 2}, std::pair{"Right", half.x / 2}}) {
        GameObject& o = ui.Rect(root, name, {0.5f, 0.5f}, {x, 0}, half);
        o.AddComponent<engine::UiImage>("UI/Panel").color = {0.2f, 0.17f, 0.13f, 1};
    }
    GameObject& loading = ui.Rect(root, "Loading", {0.5f, 0.5f}, {0, 0}, {400, 60});
    loading.AddComponent<engine::UiText>("Loading...").color = kInk;
    // Kept inactive until it is switched on through the handle given to the panel.
    loading.SetActive(false);
    panel.loading = loading.GetHandle();
}

void BuildMenuBattleExtras(engine::Scene& s) {
    // The same post-processing object and sliding panel that Screen makes, without its camera,
    // wind and canvas, for a scene that brings its own.
    GameObject& pp = s.CreateObject("PostProcessing");
    pp.SetTag("PostProcessing");
    pp.AddComponent<engine::ColorGrading>();
    pp.AddComponent<SetPPP>();
    BuildPanelTransition(s);
}

void EnsureButtonSelection(engine::Scene& s) {
    // A record already there is left untouched, so the choices of earlier pages survive and
    // calling this on each page is harmless.
    if (Record(s)) return;
    GameObject& o = s.CreateObject(std::string(tags::kButtonSelection));
    o.SetTag(std::string(tags::kButtonSelection));
    o.AddComponent<SelectedButtons>();
}

void TransitionTo(engine::Scene& s, const std::string& sceneName) {
    // Starts at once, unlike GoTo, which returns a function for a later click. Each call leaves
    // one more transition object in the scene.
    Transition(s, sceneName).StartTransition();
}

void RegisterMenuScenes(engine::Runtime& runtime, const MenuHooks& hooks) {
    // The presenter is a static member, so it is set once here for all scenes and not per screen.
    LocalAdvertService::presenter = PresentHouseCard;
    // The hooks are copied into the lambda, because the runtime calls it long after the caller's
    // hooks may be gone. Builders that need no hooks are registered as they are.
    runtime.RegisterScene(kMainMenuScene, [hooks](engine::Scene& s) { BuildMainMenu(s, hooks); });
    runtime.RegisterScene(kCampaignMapScene, BuildCampaignMap);
    runtime.RegisterScene(kCampaignUpgradesScene, BuildUpgrades);
    runtime.RegisterScene(kCampaignSpecialsScene, BuildCampaignSpecials);
    runtime.RegisterScene(kFreeplayFlagScene, BuildFreeplayFlag);
    runtime.RegisterScene(kFreeplayFieldScene, BuildFreeplayField);
    runtime.RegisterScene(kFreeplayUnitsScene, BuildFreeplayUnits);
    runtime.RegisterScene(kFreeplaySpecialsScene, BuildFreeplaySpecials);
    runtime.RegisterScene(kSettingsScene, [hooks](engine::Scene& s) { BuildSettings(s, hooks); });
    runtime.RegisterScene(kStatisticsScene, BuildStatistics);
}

MenuNotice& EnsureMenuNotice(engine::Scene& scene) {
    // Calling this repeatedly gives the same notice, so the scene does not collect several of
    // them.
    if (GameObject* o = scene.Find(kMenuNoticeName)) {
        if (auto* n = o->GetComponent<MenuNotice>()) return *n;
    }
    // Every layer already there lies beneath it; a screen with notices of its own shows it in
    // their turn.
    std::vector<engine::Handle<engine::Canvas>> beneath;
    // The canvases are collected before the notice is built. Taken afterwards, the list would
    // include the notice's own canvas, and ModalNotices would disable its OK button.
    for (GameObject* o : scene.Objects()) {
        if (auto* c = o->GetComponent<engine::Canvas>())
            beneath.push_back(c->HandleAs<engine::Canvas>());
    }
    MenuNotice& notice = BuildMenuNotice(scene);
    auto* modal = scene.FindComponent<ModalNotices>();
    // An existing ModalNotices keeps its own list of layers beneath, and the one collected above
    // is then dropped.
    if (!modal) {
        modal = &scene.CreateObject("ModalNotices").AddComponent<ModalNotices>();
        modal->beneath = std::move(beneath);
    }
    // Added at the end, so when several notices come up together this one waits for those the
    // screen listed itself.
    modal->notices.push_back(notice.canvas);
    return notice;
}

}  // namespace game
