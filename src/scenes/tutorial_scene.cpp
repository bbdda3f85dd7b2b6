#include "scenes/tutorial_scene.h"

#include <functional>
#include <memory>
#include <string>

#include "engine/box_volume.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/key_value_store.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/ai/ai_levels.h"
#include "game/battle/battle_events.h"
#include "game/battle/battle_types.h"
#include "game/battle/game_variables.h"
#include "game/battle/trench.h"
#include "game/command/battle_buttons.h"
#include "game/command/button_handler.h"
#include "game/command/swipe_move.h"
#include "game/menus/player_pref_names.h"
#include "game/setup/startup.h"
#include "game/sound/audio.h"
#include "game/tutorial/ping_pong.h"
#include "game/tutorial/startup_tutorial.h"
#include "game/tutorial/tutorial_camera.h"
#include "game/tutorial/tutorial_steps.h"
#include "scenes/scripted_opponent.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec2;

// Above the battle screen (10), under the pause menu (40): the instructions stay in view while
// the player presses the buttons they name.
constexpr int kInstructionLayer = 20;
// The instructions sit under the ability overlay's own line (70 from the top) and above the
// trench locks (about 275), so neither hides them.
constexpr float kPanelTop = 185;
constexpr Vec2 kPanelSize{1120, 126};
// The end screen's panel starts 130 from the top: the last words stand above it.
constexpr float kCompleteTop = 80;
constexpr engine::Color kGold{1, 0.85f, 0.45f, 1};
constexpr engine::Color kInk{0.95f, 0.92f, 0.84f, 1};
// The medium field: the player's first trench and the enemy's (the middle one stands at 0).
constexpr float kFirstTrenchX = -10.5f;
constexpr float kEnemyTrenchX = 10.5f;
// Where the view opens (the left edge's view on a 1280-wide window): the spawn and the first two
// trenches are in it.
constexpr float kOpeningViewX = -6;
// A squad in the first trench stands in its left half: the mark is passed on the way in.
constexpr float kFirstTrenchMarkX = -11.3f;
// The squad is counted as made once it has walked a little way in from the edge.
constexpr float kMadeMarkX = -12.4f;
// Just past the first trench: its men were ordered on.
constexpr float kLeftFirstTrenchX = -8.5f;
// Past the enemy's trench: the player's soldiers are through.
constexpr float kThroughMarkX = 11.6f;
// Where the camera is taken when the first trench is taken: it and the middle one in view.
constexpr float kTakenViewX = -5;
// The camera glides there at 0.12 a frame (7 units a second): quick, but plainly a move.
constexpr float kGlideSpeed = 0.12f;
// Trigger marks are thin and tall enough for anything on the ground strip.
constexpr Vec2 kMarkSize{0.4f, 6};
constexpr float kGroundY = -13.9f;
// World arrows point from the right, at the trench beside its sandbags and at its padlock (1.45
// above it): above them the instructions' panel would hide them, and an arrow over the trench
// stands where its padlock will. Half size: the art's full size dwarfs a soldier.
constexpr float kTrenchArrowY = -13.3f;
constexpr float kTrenchArrowRight = 1.5f;
constexpr float kLockArrowY = -12.45f;
constexpr float kLockArrowRight = 0.95f;
constexpr float kWorldArrowScale = 0.5f;
// Screen arrows bob 10 reference pixels, world arrows a fifth of a unit.
constexpr float kScreenBob = 10;
constexpr float kWorldBob = 0.2f;
// The unit buttons' places (see the battle screen): 84 wide, centred 50 above the bottom edge,
// the riflemen first from the left, the artillery second and the plane first from the right.
constexpr Vec2 kRiflemenButton{56, -50};
constexpr Vec2 kArtilleryButton{-148, -50};
constexpr Vec2 kPlaneButton{-56, -50};

// The abilities share their recharge: after the strike the plane waits for it. A lesson is no
// place for the battle's minute, so here both come back in six seconds.
constexpr float kAbilityRecharge = 6;
// A new squad every eight seconds, so a player who lost the first is not kept waiting.
constexpr float kRiflemenRecharge = 8;

engine::KeyValueStore& Store() {
    return engine::KeyValueStore::Current();
}

struct Builder {
    engine::Scene& s;

    GameObject& Step(const std::string& name, bool shown) {
        GameObject& o = s.CreateObject(name);
        o.SetActive(shown);
        return o;
    }
    GameObject& Layer(GameObject& step, const std::string& name = "Instructions") {
        GameObject& o = s.CreateObject(name, &step);
        o.AddComponent<engine::Canvas>().sortOrder = kInstructionLayer;
        return o;
    }
    GameObject& Rect(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 at, Vec2 size,
                     bool windowEdges = false) {
        GameObject& o = s.CreateObject(name, &parent);
        o.AddComponent<engine::RectTransform>(anchor, at, size).toWindowEdges = windowEdges;
        return o;
    }
    // A panel at the top with a title and two lines that say what to do next.
    void Panel(GameObject& layer, const std::string& title, const std::string& first,
               const std::string& second) {
        GameObject& p = Rect(layer, "Panel", {0.5f, 0}, {0, kPanelTop}, kPanelSize);
        auto& back = p.AddComponent<engine::UiImage>("UI/Panel");
        back.color = {0.12f, 0.1f, 0.08f, 0.82f};
        back.raycastTarget = false;
        const auto line = [&](const std::string& name, const std::string& text, float y, float size,
                              engine::Color color) {
            GameObject& o = Rect(p, name, {0.5f, 0.5f}, {0, y}, {kPanelSize.x - 30, 34});
            auto& t = o.AddComponent<engine::UiText>(text);
            t.fontSize = size;
            t.color = color;
        };
        line("Title", title, -38, 28, kGold);
        line("Line1", first, 2, 22, kInk);
        line("Line2", second, 36, 22, kInk);
    }
    // A gold glow over a battle button and a bobbing arrow above it.
    void Highlight(GameObject& layer, Vec2 button, float anchorX) {
        GameObject& glow =
            Rect(layer, "Highlight", {anchorX, 1}, button, {104, 104}, /*windowEdges=*/true);
        auto& g = glow.AddComponent<engine::UiImage>("UI/Button");
        g.color = {kGold.r, kGold.g, kGold.b, 0.38f};
        g.raycastTarget = false;
        ScreenArrow(layer, "Tutorial/ArrowDown", {anchorX, 1}, button + Vec2{0, -100}, false, true);
    }
    void ScreenArrow(GameObject& layer, const std::string& picture, Vec2 anchor, Vec2 at,
                     bool sideways, bool windowEdges = false) {
        const Vec2 size = sideways ? Vec2{56, 42} : Vec2{42, 56};
        GameObject& o = Rect(layer, "Arrow", anchor, at, size, windowEdges);
        auto& image = o.AddComponent<engine::UiImage>(picture);
        image.color = kGold;
        image.raycastTarget = false;
        PingPongBase& bob = sideways ? static_cast<PingPongBase&>(o.AddComponent<PingPongX>())
                                     : o.AddComponent<PingPong>();
        bob.height = kScreenBob;
    }
    void WorldArrow(GameObject& step, float x, float y, bool fromTheRight = false) {
        GameObject& o = s.CreateObject("WorldArrow", &step);
        o.SetPosition({x, y, 0});
        auto& sprite = o.AddComponent<engine::SpriteRenderer>(
            fromTheRight ? "Tutorial/ArrowLeft" : "Tutorial/ArrowDown", 30);
        sprite.color = kGold;
        sprite.scale = {kWorldArrowScale, kWorldArrowScale};
        PingPongBase& bob = fromTheRight ? static_cast<PingPongBase&>(o.AddComponent<PingPongX>())
                                         : o.AddComponent<PingPong>();
        bob.height = kWorldBob;
    }
    GameObject& Mark(GameObject& step, const std::string& name, float x) {
        GameObject& o = s.CreateObject(name, &step);
        o.SetPosition({x, kGroundY, 0});
        o.AddComponent<engine::BoxVolume>(kMarkSize, Vec2{0, 0});
        return o;
    }
};

// The player's own freeplay choices are lent to the tutorial and given back when it closes: the
// record is kept across scenes, and the tutorial must not be fought (nor leave the next freeplay
// battle) with another side, field or direction.
class LentSelection : public engine::Component {
  public:
    engine::Handle<SelectedButtons> record;
    SelectedButtons saved;
    void OnRemoved() override {
        if (SelectedButtons* r = record.Get()) {
            r->activeNormalButtons = saved.activeNormalButtons;
            r->activeSpecialButtons = saved.activeSpecialButtons;
            r->selectedFlag = saved.selectedFlag;
            r->selectedWeather = saved.selectedWeather;
            r->selectedSize = saved.selectedSize;
            r->selectedDirection = saved.selectedDirection;
            r->selectedDifficulty = saved.selectedDifficulty;
        }
    }
};

void Choose(SelectedButtons& r, const SelectedButtons& c) {
    r.activeNormalButtons = c.activeNormalButtons;
    r.activeSpecialButtons = c.activeSpecialButtons;
    r.selectedFlag = c.selectedFlag;
    r.selectedWeather = c.selectedWeather;
    r.selectedSize = c.selectedSize;
    r.selectedDirection = c.selectedDirection;
    r.selectedDifficulty = c.selectedDifficulty;
}

void LendSelections(engine::Scene& s) {
    const SelectedButtons choices = TutorialChoices();
    for (GameObject* o : s.FindAllWithTag(tags::kButtonSelection)) {
        auto* r = o->GetComponent<SelectedButtons>();
        if (!r) continue;
        if (o->IsKeptAcrossLoads()) {
            auto& lent = s.CreateObject("LentSelection").AddComponent<LentSelection>();
            lent.record = r->HandleAs<SelectedButtons>();
            Choose(lent.saved, *r);
        }
        Choose(*r, choices);
    }
}

// Opens the view on the player's edge as the window does once the battle's startup has sized the
// field, before the camera step notes where the camera started: the window's own opening move
// then changes nothing, and only the player's looking around counts.
class OpeningView : public engine::Component {
  public:
    void Start() override {
        const auto* startup = GetScene().FindComponent<BattleStartup>();
        if (!startup || !startup->prepared) return;
        engine::Camera& camera = World().input.camera;
        camera.position.x = startup->cameraXLeft + camera.HalfWidth();
    }
};

// When the battle ends the instructions go, so the end screen stands alone; a won tutorial says
// so above it.
class TutorialEnding : public engine::Component {
  public:
    std::vector<engine::ObjectHandle> instructions;
    engine::ObjectHandle complete;
    void Start() override {
        if (GameEvents* events = GameEvents::current.In(World()))
            listener = events->onGameEnded.Subscribe([this] { Ended(); });
    }
    void OnRemoved() override {
        if (GameEvents* events = GameEvents::current.In(World()); events && listener)
            events->onGameEnded.Unsubscribe(listener);
    }

  private:
    void Ended() {
        for (const auto& h : instructions)
            if (GameObject* o = h.Get()) o->SetActive(false);
        const GameVariables* gv = GameVariables::Find(GetScene());
        if (GameObject* o = complete.Get(); o && gv && gv->winner == BattleWinner::Player)
            o->SetActive(true);
    }
    int listener = 0;
};

// The trench with that number, once the startup has made it.
const Trench* TrenchNumber(engine::Scene& s, int id) {
    const GameVariables* gv = GameVariables::Find(s);
    if (!gv) return nullptr;
    for (const auto& h : gv->Trenches()) {
        if (const Trench* t = h.Get(); t && t->trenchID == id) return t;
    }
    return nullptr;
}

// The stored counter has grown since the scene was built.
std::function<bool()> CounterGrew(engine::IntKey key) {
    const int before = Store().Get(key);
    return [key, before] { return Store().Get(key) > before; };
}

}  // namespace

SelectedButtons TutorialChoices() {
    SelectedButtons c;
    c.selectedFlag = "GermanFlagOff";
    c.selectedWeather = "WeatherSunnyOff";
    c.selectedSize = "SizeMediumOff";
    c.selectedDirection = "AttackDirectionLeftOff";
    c.selectedDifficulty = "DifficultyEasyOff";
    c.activeNormalButtons = {"CreateRiflemenOn"};
    c.activeSpecialButtons = {"AbilityArtilleryOn", "AbilityPlaneOn"};
    return c;
}

std::vector<TutorialEnemy> TutorialEnemies() {
    // Three riflemen just behind their trench: they walk into it at once.
    return {{kEnemyTrenchX + 1.2f, 3}};
}

void LendTutorialChoices(engine::Scene& s) {
    LendSelections(s);
}

void BuildTutorialContent(engine::Scene& s) {
    // The record made with the battle takes the same choices.
    for (GameObject* o : s.FindAllWithTag(tags::kButtonSelection)) {
        if (auto* r = o->GetComponent<SelectedButtons>()) Choose(*r, TutorialChoices());
    }
    Builder b{s};
    GameObject* world = s.FindWithTag(tags::kGame);
    SwipeMove* swipe = world ? world->GetComponent<SwipeMove>() : nullptr;
    ADCamera* keys = world ? world->GetComponent<ADCamera>() : nullptr;
    const engine::Handle<SwipeMove> swipeHandle =
        swipe ? swipe->HandleAs<SwipeMove>() : engine::Handle<SwipeMove>();
    const engine::Handle<ADCamera> keysHandle =
        keys ? keys->HandleAs<ADCamera>() : engine::Handle<ADCamera>();

    GameObject& startup = s.CreateObject("StartupTutorial");
    auto& start = startup.AddComponent<StartupTutorial>();
    if (GameObject* audio = s.Find("Audio")) {
        if (auto* a = audio->GetComponent<Audio>()) start.audioAmbience = a->HandleAs<Audio>();
    }
    startup.AddComponent<TutorialFinished>();

    for (const char* name : {"AbilityArtilleryOn", "AbilityPlaneOn"}) {
        if (GameObject* o = FindObjectAnyState(s, name))
            if (auto* h = o->GetComponent<ButtonHandler>()) h->loadingTime = kAbilityRecharge;
    }
    if (GameObject* o = FindObjectAnyState(s, "CreateRiflemenOn"))
        if (auto* h = o->GetComponent<ButtonHandler>()) h->loadingTime = kRiflemenRecharge;
    s.CreateObject("OpeningView").AddComponent<OpeningView>();
    GameObject& view = s.CreateObject("TutorialOpeningView");
    view.SetPosition({kOpeningViewX, kGroundY, 0});
    auto& camera = s.CreateObject("TutorialCamera").AddComponent<LockUnlockCamera>();
    camera.aDCamera = keysHandle;
    camera.swipeMove = swipeHandle;
    camera.trench = view.GetHandle();
    LockUnlockCamera* cam = &camera;
    AILevelSelector* opponent = &BuildScriptedLevels(s);

    // The steps, each a root object holding its instructions and what it waits for; all but the
    // first start hidden.
    GameObject& look = b.Step("TutorialLook", true);
    GameObject& riflemen = b.Step("TutorialRiflemen", false);
    GameObject& take = b.Step("TutorialTakeTrench", false);
    // The camera step of the first trench steers the camera after it has hidden its
    // instructions, so it stands apart from them.
    GameObject& taken = b.Step("TutorialFirstTrench", false);
    GameObject& order = b.Step("TutorialOrder", false);
    GameObject& lock = b.Step("TutorialLock", false);
    GameObject& artillery = b.Step("TutorialArtillery", false);
    GameObject& plane = b.Step("TutorialPlane", false);
    GameObject& enemy = b.Step("TutorialEnemy", false);

    // 1. Looking around: five seconds with the camera away from where it opened.
    {
        GameObject& layer = b.Layer(look);
        b.Panel(
            layer, "Welcome to the front, commander!",
            "Your men come from the left edge; the enemy holds the trench far to the right.",
            "Look around first: drag the field with the mouse, or hold the arrow keys (or A, D).");
        b.ScreenArrow(layer, "Tutorial/ArrowLeft", {0.5f, 0.5f}, {-560, 0}, true);
        b.ScreenArrow(layer, "Tutorial/ArrowRight", {0.5f, 0.5f}, {560, 0}, true);
        // Created after the battle's startup and the screen: the view has opened when it starts.
        auto& step = look.AddComponent<CameraMovingFive>();
        step.deactivate = {look.GetHandle()};
        step.activate = riflemen.GetHandle();
    }
    // 2. Making units: the camera held on the player's edge until the squad has come in.
    {
        GameObject& layer = b.Layer(riflemen);
        b.Panel(
            layer, "Raise your first squad",
            "Press the Riflemen button at the bottom left (under the arrow) to send four riflemen.",
            "Its bar refills after each press; then it can send another squad.");
        b.Highlight(layer, kRiflemenButton, 0);
        riflemen.AddComponent<TutorialOnShow>().calls = {[cam] { cam->SetPositionToTrench(); },
                                                         [cam] { cam->LockCamera(); }};
        auto& step = b.Mark(riflemen, "SquadMadeMark", kMadeMarkX).AddComponent<FourCollider>();
        step.deactivate = {riflemen.GetHandle()};
        step.activate = {take.GetHandle(), taken.GetHandle()};
        step.activateSwipe = swipeHandle;
        step.activateAD = keysHandle;
    }
    // 3. Taking a trench: the camera follows the squad to it.
    {
        GameObject& layer = b.Layer(take);
        b.Panel(layer, "Taking a trench",
                "Your riflemen march to the right. A soldier who reaches a trench jumps in and "
                "holds it.",
                "Watch them take the first trench.");
        auto& step =
            b.Mark(taken, "FirstTrenchMark", kFirstTrenchMarkX).AddComponent<NineCollider>();
        step.endPos = {kTakenViewX, kGroundY};
        step.speed = kGlideSpeed;
        step.deactivate = take.GetHandle();
        step.activate = {order.GetHandle()};
    }
    // 4. Ordering the trench forward.
    {
        GameObject& layer = b.Layer(order);
        b.Panel(layer, "Ordering a trench forward",
                "Soldiers wait in a trench until you order them on.",
                "Click the trench the arrow points at to send its men forward to the next trench.");
        b.WorldArrow(order, kFirstTrenchX + kTrenchArrowRight, kTrenchArrowY, true);
        auto& step =
            b.Mark(order, "LeftTrenchMark", kLeftFirstTrenchX).AddComponent<FourCollider>();
        step.deactivate = {order.GetHandle()};
        step.activate = {lock.GetHandle()};
    }
    // 5. The lock of the first trench.
    {
        GameObject& layer = b.Layer(lock);
        b.Panel(
            layer, "Locking a trench",
            "Forward they go! Now click the padlock over the first trench (the arrow) to lock it.",
            "New soldiers walk past a locked trench to the front instead of stopping in it.");
        b.WorldArrow(lock, kFirstTrenchX + kLockArrowRight, kLockArrowY, true);
        auto& step = lock.AddComponent<TutorialCondition>();
        engine::Scene* at = &s;
        step.condition = [at] {
            const Trench* t = TrenchNumber(*at, 0);
            return t && t->isTrenchLocked;
        };
        step.deactivate = {lock.GetHandle()};
        step.activate = {artillery.GetHandle()};
    }
    // 6. The artillery strike.
    {
        GameObject& layer = b.Layer(artillery);
        b.Panel(
            layer, "Artillery strike",
            "Press the Artillery button at the bottom right (under the arrow), then click the "
            "field",
            "where the shells should fall: scroll to the right and click on the enemy's trench.");
        b.Highlight(layer, kArtilleryButton, 1);
        auto& step = artillery.AddComponent<TutorialCondition>();
        step.condition = CounterGrew(PlayerPrefNames::ArtilleryCreated);
        step.deactivate = {artillery.GetHandle()};
        step.activate = {plane.GetHandle()};
    }
    // 7. The strafing run.
    {
        GameObject& layer = b.Layer(plane);
        b.Panel(
            layer, "Strafing run",
            "Once its bar is full, press the Plane button (under the arrow). Drag a line along the",
            "ground over the enemy with the mouse, then press the Plane button again to send it.");
        b.Highlight(layer, kPlaneButton, 1);
        auto& step = plane.AddComponent<TutorialCondition>();
        step.condition = CounterGrew(PlayerPrefNames::PlaneCreated);
        step.deactivate = {plane.GetHandle()};
        step.activate = {enemy.GetHandle()};
    }
    // 8. Beating the first enemies, then the win. The enemy step counts the enemies of the start,
    // so it runs from the first frame; what it shows stays hidden until its instructions are up.
    {
        GameObject& fight = b.Layer(enemy, "EnemyInstructions");
        b.Panel(
            fight, "Take their trench",
            "Enemy reinforcements are coming! Press Riflemen whenever it is ready and click",
            "your trenches to send the men on, until the soldiers who held the far trench fall.");
        GameObject& win = b.Layer(enemy, "WinInstructions");
        b.Panel(win, "The far trench's first defenders are beaten!",
                "More may come: keep pressing Riflemen and click your trenches to send the men on.",
                "The first soldier of yours to reach the far right edge wins the battle.");
        win.SetActive(false);
        // The opponent reinforces the far trench from here on.
        enemy.AddComponent<TutorialOnShow>().calls = {[opponent] { opponent->StartAI(0); }};
        GameObject& watch = s.CreateObject("EnemyStep");
        watch.SetPosition({kThroughMarkX, kGroundY, 0});
        watch.AddComponent<engine::BoxVolume>(kMarkSize, Vec2{0, 0});
        auto& step = watch.AddComponent<TenthCollider>();
        step.deactivate = fight.GetHandle();
        step.activate = {win.GetHandle()};
    }
    // The end: the instructions go; a win says the tutorial is done, above the end screen.
    GameObject& complete = b.Step("TutorialComplete", false);
    {
        GameObject& layer = b.Layer(complete);
        GameObject& o = b.Rect(layer, "Text", {0.5f, 0}, {0, kCompleteTop}, {1000, 50});
        auto& t =
            o.AddComponent<engine::UiText>("Tutorial complete: you are ready for the campaign.");
        t.fontSize = 32;
        t.color = kGold;
        auto& ending = s.CreateObject("TutorialEnding").AddComponent<TutorialEnding>();
        for (GameObject* root :
             {&look, &riflemen, &take, &order, &lock, &artillery, &plane, &enemy})
            ending.instructions.push_back(root->GetHandle());
        ending.complete = complete.GetHandle();
    }
}

}  // namespace game
