/*
 * Assembles the player's side of a battle on top of a field that BuildBattleField has already
 * made: scrolling, touch orders, weather, ability aiming, the button strip and the pause menu.
 * BuildBattleScreen creates the parts in dependency order, since later ones take handles to
 * earlier ones; the overlay, for example, exists before the ability buttons that open it. A press
 * on a button plays the click and then calls its ButtonHandler. ShowBattleButtons can run again
 * later to choose and lay out the visible buttons, and FollowFieldEdges keeps the scroll limits up
 * to date.
 */
#include "scenes/battle_screen.h"

#include <algorithm>

#include "engine/audio_player.h"
#include "engine/box_volume.h"
#include "engine/game_object.h"
#include "engine/particle_emitter.h"
#include "game/abilities/ability_plane_marker.h"
#include "game/abilities/plane_too_high.h"
#include "game/ai/ai.h"
#include "game/battle/game_variables.h"
#include "game/battle/opponent.h"
#include "game/command/ability_overlay.h"
#include "game/command/button_handler.h"
#include "game/command/game_speed.h"
#include "game/command/plane_touch_line.h"
#include "game/command/player_click.h"
#include "game/command/swipe_move.h"
#include "game/command/weather_loop.h"
#include "game/effects/order_answer.h"
#include "game/effects/refused_press.h"
#include "game/effects/strike_aim.h"
#include "game/sound/audio.h"
#include "scenes/ability_templates.h"
#include "scenes/battle_keys.h"
#include "scenes/end_screens.h"
#include "scenes/tank_template.h"
#include "scenes/unit_templates.h"
#include "scenes/weapon_templates.h"

namespace game {
namespace {

// The four canvases keep this order from lowest to highest: droplets, aiming overlay, battle
// controls, pause menu. A new canvas needs a value that fits between them.
constexpr int kHudSortOrder = 10;
constexpr int kOverlaySortOrder = 5;
constexpr int kPauseSortOrder = 40;
constexpr int kDropletsSortOrder = 4;
// Buttons are big enough for a thumb on a phone (about 9 mm at 1080 pixels high) and sit in the
// bottom strip, under the ground line, so they never cover the fight.
constexpr float kButtonSize = 84;
constexpr float kButtonGap = 8;
// With a button size of 84 the strip runs from 8 to 92 pixels above the bottom edge.
constexpr float kButtonCentreY = -50;  // from the bottom edge
constexpr float kEdgeMargin = 14;
// The pause button in the top right corner, and the speed button just left of it.
constexpr float kCornerButtonSize = 64;
constexpr float kCornerButtonGap = 8;
// The key labels are pale gold: read as a hint, never as the button's count.
constexpr engine::Color kKeyLabelColour{1, 0.92f, 0.62f, 1};
// The order mark goes over the soldiers and the trench fronts; gold reads over mud and uniforms.
constexpr int kOrderMarkOrder = 30;
constexpr engine::Color kOrderMarkColour{1, 0.86f, 0.4f, 1};
// How far a soldier's soles are below his position: the strike's band lies on the ground there.
constexpr float kSoldierSoles = 0.62f;

// Decides only which tag a unit button gets: these four carry kCreateButtonTag, and other unit
// buttons stay "Untagged".
bool IsNormal(const std::string& name) {
    return name == "CreateRiflemenOn" || name == "CreateMachinegunnerOn" ||
           name == "CreateMarksmanOn" || name == "CreateOfficerOn";
}

// True when the name starts with "Ability". The answer settles the button's tag, what its press
// calls, whether it gets the overlay, and which side of the strip it sits on, so a new ability's
// name must keep the prefix.
bool IsAbility(const std::string& name) {
    return name.rfind("Ability", 0) == 0;
}

// Only the first "{nation}" is replaced, and a path without one comes back unchanged. Each look
// other than British, None included, gives the German picture.
std::string WithNation(std::string picture, FreePlaySide look) {
    const std::string key = "{nation}";
    if (auto at = picture.find(key); at != std::string::npos)
        picture.replace(at, key.size(), look == FreePlaySide::British ? "British" : "German");
    return picture;
}

// Turns a prefab name into a function that creates the unit for the player. For names other than
// "GermanTank" the six letters of "German" are cut off and the rest is read as a soldier class. A
// name shorter than six characters would make substr throw, so callers must not pass an empty one.
engine::Template UnitTemplate(const std::string& prefab) {
    if (prefab == "GermanTank") {
        return [](engine::Scene& scene, engine::Vec3 at) -> engine::GameObject& {
            return CreateTank(scene, UnitOwner::Player, FreePlaySide::None, at).Owner();
        };
    }
    SoldierClassEnum c = SoldierClassEnum::Riflemen;
    ParseSoldierClass(prefab.substr(6), c);
    return [c](engine::Scene& scene, engine::Vec3 at) -> engine::GameObject& {
        return CreateSoldier(scene, c, UnitOwner::Player, FreePlaySide::None, at).Owner();
    };
}

// Returns the text component so that the caller can set its colour or keep a handle to it. The
// object itself is reached through Owner().
engine::UiText& AddText(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                        const std::string& text, engine::Vec2 anchor, engine::Vec2 at,
                        engine::Vec2 size, float fontSize) {
    engine::GameObject& o = scene.CreateObject(name, &parent);
    auto& r = o.AddComponent<engine::RectTransform>(anchor, at, size);
    r.order = 10;
    auto& t = o.AddComponent<engine::UiText>(text);
    t.fontSize = fontSize;
    return t;
}

// Plays the button click, then the button's operation.
std::function<void()> WithClick(engine::GameObject* audio, std::function<void()> action) {
    // The sound object is held by handle and looked up at each press, so a missing or destroyed
    // one only costs the sound and the action still runs. The action itself must not be empty,
    // because calling an empty std::function throws.
    engine::ObjectHandle sound = audio ? audio->GetHandle() : engine::ObjectHandle();
    return [sound, action = std::move(action)] {
        if (engine::GameObject* o = sound.Get()) {
            if (auto* a = o->GetComponent<Audio>()) a->PlaySound("buttonClick_1");
        }
        action();
    };
}

// Builds one button as a slot with the button inside it. The slot carries the place in the strip
// and is what ShowBattleButtons switches on and off; the button carries the tag, the faces and the
// handler. The names matter: the slot is found as the button's name plus "Slot", and the key label
// as the child called "Key".
ButtonHandler& AddBattleButton(engine::Scene& scene, engine::GameObject& hud,
                               const BattleButtonValues& v, FreePlaySide look,
                               engine::GameObject* audio) {
    const engine::Vec2 size{kButtonSize, kButtonSize};
    engine::GameObject& slot = scene.CreateObject(std::string(v.name) + "Slot", &hud);
    // The x of 0 is only a start value; ShowBattleButtons sets the real one, and moves ability
    // slots to the right-hand anchor.
    slot.AddComponent<engine::RectTransform>(engine::Vec2{0, 1}, engine::Vec2{0, kButtonCentreY},
                                             size)
        .toWindowEdges = true;
    engine::GameObject& o = scene.CreateObject(v.name, &slot);
    o.SetTag(std::string(IsAbility(v.name) ? kCreateButtonAbilityTag
                                           : (IsNormal(v.name) ? kCreateButtonTag : "Untagged")));
    o.AddComponent<engine::RectTransform>(engine::Vec2{0.5f, 0.5f}, engine::Vec2{0, 0}, size)
        .order = 3;
    auto& lit = o.AddComponent<engine::UiImage>("UI/Button");
    auto& button = o.AddComponent<engine::UiButton>();
    // The button has its own greyed face in ButtonOff, so the engine's greying stays off here.
    // PausedButtonsLook turns it on while the pause menu is up.
    button.greyWhenDisabled = false;
    engine::GameObject& off = scene.CreateObject("ButtonOff", &o);
    off.AddComponent<engine::RectTransform>(engine::Vec2{0.5f, 0.5f}, engine::Vec2{0, 0}, size);
    auto& offFace = off.AddComponent<engine::UiImage>("UI/ButtonGreyed");
    // The greyed face starts fully transparent and its loading bar empty, so a new button looks
    // ready.
    offFace.color.a = 0;
    engine::GameObject& bar = scene.CreateObject("LoadingBar", &off);
    bar.AddComponent<engine::RectTransform>(engine::Vec2{0.5f, 1}, engine::Vec2{0, -9},
                                            engine::Vec2{kButtonSize - 14, 8});
    auto& barImage = bar.AddComponent<engine::UiImage>();
    barImage.color = {0.86f, 0.74f, 0.38f, 1};
    barImage.fillAmount = 0;
    engine::GameObject& icon = scene.CreateObject("Icon", &o);
    icon.AddComponent<engine::RectTransform>(engine::Vec2{0.5f, 0.5f}, engine::Vec2{0, -4},
                                             engine::Vec2{60, 60})
        .order = 5;
    icon.AddComponent<engine::UiImage>(WithNation(v.icon, look));
    // A button that brings a single unit shows no count.
    if (v.count > 1) {
        AddText(scene, o, "Count", "x" + std::to_string(v.count), {1, 0}, {-16, 14}, {30, 20}, 16);
    }
    // The button's key, in the corner the count leaves free (LabelBattleKeys writes it).
    AddText(scene, o, "Key", "", {0, 0}, {14, 14}, {24, 22}, 19).color = kKeyLabelColour;

    auto& h = o.AddComponent<ButtonHandler>();
    h.imageButtonOn = lit.HandleAs<engine::UiImage>();
    h.imageButtonOff = offFace.HandleAs<engine::UiImage>();
    h.ButtonOff = off.GetHandle();
    h.loadingBar = barImage.HandleAs<engine::UiImage>();
    h.SoldierSpawnCount = v.count;
    h.loadingTime = v.loadingTime;
    h.prefabName = v.prefab;
    // An empty prefab leaves the spawning function unset, and the check also keeps UnitTemplate
    // from cutting six letters off an empty string.
    if (*v.prefab) h.GermanSoldierPrefabToRight = UnitTemplate(v.prefab);
    // The handler sits on the same object as the button whose click captures this raw pointer, so
    // the two go away together.
    ButtonHandler* handler = &h;
    button.onClick = WithClick(
        audio, IsAbility(v.name)
                   ? std::function<void()>([handler] { handler->InitiateAbilityOverlay(); })
                   : std::function<void()>([handler] { handler->CreateGermanToRight(); }));
    return h;
}

// y is the distance of the button's centre from the panel's top edge. The menu's rows are 65 apart
// and 54 high, which leaves 11 between them. labelOut, when given, receives the text component for
// a label that changes later.
engine::UiButton& AddMenuButton(engine::Scene& scene, engine::GameObject& panel,
                                const std::string& name, const std::string& label, float y,
                                std::function<void()> action, engine::UiText** labelOut = nullptr) {
    engine::GameObject& o = scene.CreateObject(name, &panel);
    o.AddComponent<engine::RectTransform>(engine::Vec2{0.5f, 0}, engine::Vec2{0, y},
                                          engine::Vec2{300, 54})
        .order = 1;
    o.AddComponent<engine::UiImage>("button");
    auto& b = o.AddComponent<engine::UiButton>(std::move(action));
    b.picture = "button";
    engine::UiText& t = AddText(scene, o, "Label", label, {0.5f, 0.5f}, {0, 0}, {300, 40}, 24);
    if (labelOut) *labelOut = &t;
    return b;
}

const char* OnOff(bool on) {
    return on ? "On" : "Off";
}

// The 2x button left of the pause button; the pause menu shuts it with the battle's buttons.
engine::UiButton& AddSpeedButton(engine::Scene& scene, engine::GameObject& hud,
                                 engine::GameObject* audio) {
    engine::GameObject& o = scene.CreateObject(kSpeedButtonName, &hud);
    // The centre is at -44 - 64 - 8 = -116 from the right edge, so the button ends at -84 and the
    // pause button, centred at -44, begins at -76.
    o.AddComponent<engine::RectTransform>(
         engine::Vec2{1, 0}, engine::Vec2{-44 - kCornerButtonSize - kCornerButtonGap, 44},
         engine::Vec2{kCornerButtonSize, kCornerButtonSize})
        .toWindowEdges = true;
    auto& face = o.AddComponent<engine::UiImage>("UI/Button");
    engine::UiText& label = AddText(scene, o, "Label", "2x", {0.5f, 0.5f}, {0, 0}, {60, 40}, 28);
    auto& speed = o.AddComponent<GameSpeed>();
    speed.face = face.HandleAs<engine::UiImage>();
    speed.label = label.HandleAs<engine::UiText>();
    GameSpeed* s = &speed;
    return o.AddComponent<engine::UiButton>(WithClick(audio, [s] { s->Switch(); }));
}

// Copies the field's edges into the scrolling components whenever they change.
class FieldEdges : public engine::Component {
  public:
    std::function<std::optional<std::pair<float, float>>()> source;
    // With no source, or when the source returns nothing, the scroll components keep their last
    // limits. Both are written together so that swiping and the keys stop at the same edges.
    void Update() override {
        const auto edges = source ? source() : std::nullopt;
        if (!edges) return;
        engine::GameObject* world = GetScene().FindWithTag(tags::kGame);
        if (!world) return;
        if (auto* swipe = world->GetComponent<SwipeMove>()) {
            swipe->xLeft = edges->first;
            swipe->xRight = edges->second;
        }
        if (auto* keys = world->GetComponent<ADCamera>()) {
            keys->xLeft = edges->first;
            keys->xRight = edges->second;
        }
    }
};

// The pause menu takes the battle buttons' presses away; while it is up they wear the greyed look
// a disabled control has, so nothing behind the menu looks pressable, and their own look after.
class PausedButtonsLook : public engine::Component {
  public:
    engine::Handle<engine::Canvas> pauseMenu;
    std::vector<engine::Handle<engine::UiButton>> buttons;
    // The flag is written in both directions on each update, so the listed buttons get their own
    // look back as soon as the menu is hidden. A destroyed menu counts as not shown, and destroyed
    // buttons are passed over.
    void Update() override {
        const engine::Canvas* menu = pauseMenu.Get();
        const bool paused = menu && menu->IsShown();
        for (const auto& h : buttons) {
            if (engine::UiButton* b = h.Get()) b->greyWhenDisabled = paused;
        }
    }
};

}  // namespace

// The function is kept and called again on each update, so whatever it captures must live as long
// as the scene object that holds it.
void FollowFieldEdges(engine::Scene& scene,
                      std::function<std::optional<std::pair<float, float>>()> edges) {
    scene.CreateObject("FieldEdges").AddComponent<FieldEdges>().source = std::move(edges);
}

// Lays out the strip from scratch on each call, so it can be repeated with another choice. Hidden
// buttons leave no gap: shown units are centred at 56, 148, 240 and so on from the left, because
// 14 + 84 / 2 = 56 and each step is 84 + 8 = 92. Names in the list that match no button have no
// effect.
void ShowBattleButtons(engine::Scene& scene, const std::vector<std::string>& shown) {
    // Units from the left edge, abilities from the right.
    float left = kEdgeMargin + kButtonSize / 2;
    float right = -kEdgeMargin - kButtonSize / 2;
    std::vector<const BattleButtonValues*> abilities;
    for (const BattleButtonValues& v : BattleButtons()) {
        const std::string name = v.name;
        engine::GameObject* slot = nullptr;
        for (engine::GameObject* o : scene.Objects()) {
            if (o->Name() == name + "Slot") slot = o;
        }
        if (!slot) continue;
        const bool show = std::find(shown.begin(), shown.end(), name) != shown.end();
        slot->SetActive(show);
        if (!show) continue;
        // The button inside the slot has a state of its own, so switching on the slot alone would
        // not bring back a button that was turned off.
        for (engine::GameObject* button : slot->Children()) {
            if (button->Name() == name) button->SetActive(true);
        }
        auto* r = slot->GetComponent<engine::RectTransform>();
        if (IsAbility(name)) {
            abilities.push_back(&v);
            continue;
        }
        r->position.x = left;
        left += kButtonSize + kButtonGap;
    }
    // Placed from the right edge inwards, so the list is walked backwards: the last ability lands
    // at -56 and the one before it at -148, which keeps the table's order when read from left to
    // right.
    for (auto it = abilities.rbegin(); it != abilities.rend(); ++it) {
        for (engine::GameObject* o : scene.Objects()) {
            if (o->Name() != std::string((*it)->name) + "Slot") continue;
            auto* r = o->GetComponent<engine::RectTransform>();
            r->anchor = {1, 1};
            r->position.x = right;
            right -= kButtonSize + kButtonGap;
        }
    }
    // Must follow the loop above, because the keys are counted over the slots that are active now.
    LabelBattleKeys(scene);
}

BattleScreen BuildBattleScreen(engine::Scene& scene, BattleField& field,
                               const BattleScreenOptions& options) {
    BattleScreen screen;
    engine::GameObject* audio = field.audio;

    // The end screens, with the window's restart and leave.
    if (auto* gv = field.game->GetComponent<GameVariables>()) {
        // BuildBattleField already made a set of end screens without the window's actions. They
        // are destroyed first so that the set built next, with restart, leave and next, is the
        // only one.
        for (engine::Canvas* c :
             {gv->winMenu.Get(), gv->looseMenu.Get(), gv->campaignWinMenu.Get()})
            if (c) scene.Destroy(c->Owner());
        BuildEndScreens(scene, *gv, {options.restart, options.leave, options.next});
    }

    // Camera scrolling on the world object.
    auto& swipe = field.game->AddComponent<SwipeMove>();
    // Start limits for a field centred on 0; FieldEdges overwrites them once FollowFieldEdges has
    // been given a source.
    swipe.xLeft = -options.fieldWidth;
    swipe.xRight = options.fieldWidth;
    auto& keys = field.game->AddComponent<ADCamera>();
    keys.xLeft = -options.fieldWidth;
    keys.xRight = options.fieldWidth;

    // Touch orders.
    engine::GameObject& clickObject = scene.CreateObject("PlayerClickHandler");
    auto& click = clickObject.AddComponent<PlayerClick>();
    click.playerClick = CreatePlayerClickMarker(scene).GetHandle();
    click.abilityClick = CreateAbilityClickMarker(scene).GetHandle();
    screen.playerClick = &click;

    // Each order's answer on the field: the order mark, or a short word where nobody went.
    engine::GameObject& answerObject = scene.CreateObject("OrderAnswer");
    auto& answer = answerObject.AddComponent<OrderAnswer>();
    // The answer watches the same marker that PlayerClick uses and takes its size and parking
    // point from the same constants, so the marker must be created before this point and the
    // values must stay shared.
    answer.clickMarker = click.playerClick;
    answer.playerClick = click.HandleAs<PlayerClick>();
    answer.markerSize = kPlayerClick.markerSize;
    answer.parkingPoint = kPlayerClick.parkingPoint;
    engine::GameObject& orderMark = scene.CreateObject("OrderMark");
    orderMark.AddComponent<engine::SpriteRenderer>("Aim/Mark", kOrderMarkOrder).color =
        kOrderMarkColour;
    orderMark.SetActive(false);
    answer.orderMark = orderMark.GetHandle();
    engine::GameObject& saying = scene.CreateObject("OrderMessage");
    auto& sayingText = saying.AddComponent<engine::TextRenderer>();
    sayingText.order = kOrderMarkOrder;
    saying.SetActive(false);
    answer.message = sayingText.HandleAs<engine::TextRenderer>();

    // The rain and the drops running down the screen.
    engine::GameObject& rain = scene.CreateObject("Rain");
    rain.AddComponent<engine::RainEmitter>();
    rain.AddComponent<engine::AudioPlayer>();
    rain.AddComponent<WeatherLoop>();
    engine::GameObject& droplets = scene.CreateObject("WaterDroplets");
    droplets.AddComponent<engine::Canvas>().sortOrder = kDropletsSortOrder;
    const engine::Vec2 dropAt[] = {{180, 120}, {420, 260}, {760, 90},   {1010, 300},
                                   {300, 420}, {880, 470}, {1150, 150}, {600, 350}};
    for (const engine::Vec2 at : dropAt) {
        engine::GameObject& d = scene.CreateObject("Droplet", &droplets);
        d.AddComponent<engine::RectTransform>(engine::Vec2{0, 0}, at, engine::Vec2{14, 22});
        auto& image = d.AddComponent<engine::UiImage>("Rain/Drop");
        image.color = {0.85f, 0.9f, 1, 0.35f};
        // The drops are decoration and must not catch presses meant for the things behind them.
        image.raycastTarget = false;
    }
    // Rain and droplets start in the same state, and the pause button later receives handles to
    // both for its weather switch.
    rain.SetActive(options.raining);
    droplets.SetActive(options.raining);

    // The overlay's look: a see-through wash and the instructions.
    engine::GameObject& look = scene.CreateObject("OverlayLook");
    look.AddComponent<engine::Canvas>().sortOrder = kOverlaySortOrder;
    engine::GameObject& wash = scene.CreateObject("Wash", &look);
    // Centred and twice the reference size, 2560 by 1440, so it reaches 640 pixels past the
    // reference screen on the left and right and 360 above and below, covering the bands of a
    // window with another shape.
    wash.AddComponent<engine::RectTransform>(
        engine::Vec2{0.5f, 0.5f}, engine::Vec2{0, 0},
        engine::Vec2{engine::kReferenceWidth * 2, engine::kReferenceHeight * 2});
    auto& washImage = wash.AddComponent<engine::UiImage>();
    washImage.color = {0.55f, 0.62f, 0.7f, 0.16f};
    // The wash covers the whole view while aiming. If it took presses, the taps would stop here
    // and not get to the overlay's volume in the world.
    washImage.raycastTarget = false;
    engine::UiText& instructions =
        AddText(scene, look, "Instructions", "", {0.5f, 0}, {0, 70}, {1100, 110}, 24);
    look.SetActive(false);

    // The overlay in the world: its volume catches the artillery tap.
    engine::GameObject& overlay = scene.CreateObject(std::string(kAbilityOverlayName));
    auto& box = overlay.AddComponent<engine::BoxVolume>(engine::Vec2{40, 20}, engine::Vec2{0, 0});
    // Layer and mask are the same, which keeps this large box to the aiming layer and apart from
    // the field's other volumes.
    box.layer = kAbilityAimLayer;
    box.mask = kAbilityAimLayer;
    auto& line = overlay.AddComponent<PlaneTouchLine>();
    line.testObject = CreateAimMark;
    line.arrow = CreateAimArrow;
    line.cancelTimeTouch = kAbilityTemplate.cancelTimeTouch;
    auto& abilityOverlay = overlay.AddComponent<AbilityOverlay>();
    abilityOverlay.abilityMortarMarker = CreateArtilleryStrike;
    // Copied because the function below outlives this call, while options is only a reference to
    // the caller's object.
    const FreePlaySide planeLook = options.look;
    abilityOverlay.abilityPlaneMarker = [planeLook](engine::Scene& s,
                                                    engine::Vec3 at) -> engine::GameObject& {
        engine::GameObject& marker = CreateStrafingRunMarker(s, at);
        // The marker starts without the chosen nation's aircraft, so it is set here, right after
        // creation. The pointer is used unchecked: CreateStrafingRunMarker has to provide an
        // AbilityPlaneMarker.
        marker.GetComponent<AbilityPlaneMarker>()->planeShadow = AircraftTemplate(planeLook);
        return marker;
    };
    abilityOverlay.planeTouchLineScript = line.HandleAs<PlaneTouchLine>();
    abilityOverlay.instructionText = instructions.HandleAs<engine::UiText>();
    abilityOverlay.overlayLook = look.GetHandle();
    // Switched off only after its components are set up. The ability buttons receive its handle
    // further down.
    overlay.SetActive(false);
    screen.overlay = &overlay;
    answer.overlay = overlay.GetHandle();

    // Where the salvo will fall while the strike is aimed.
    const float salvoReach =
        kAbilityTemplate.artillerySpreadX + kWeaponTemplate.shellBlastSize.x / 2;
    // On its own object: it must see the overlay close to hide the band.
    auto& strikeAim = scene.CreateObject("StrikeAim").AddComponent<StrikeAim>();
    strikeAim.overlay = abilityOverlay.HandleAs<AbilityOverlay>();
    // The band's reach is the salvo's spread to one side plus half a shell's blast width, since a
    // shell at the outer end still hits beyond its centre. With a blast 2 wide that would be 1.5 +
    // 1 = 2.5.
    strikeAim.band = CreateStrikeAimBand(scene, salvoReach).GetHandle();
    // The strike line is at the height of a soldier's position, so the distance down to his soles
    // is taken off to lay the band on the ground.
    strikeAim.groundY = kStrikeGroundLine - kSoldierSoles;

    // The battle screen's controls.
    engine::GameObject& hud = scene.CreateObject("BattleScreen");
    screen.hud = &hud.AddComponent<engine::Canvas>();
    screen.hud->sortOrder = kHudSortOrder;
    for (const BattleButtonValues& v : BattleButtons()) {
        ButtonHandler& h = AddBattleButton(scene, hud, v, options.look, audio);
        // The spawn box is optional; without one, or without a volume on it, the handler's spawn
        // marker stays unset.
        if (options.spawnBox) {
            if (auto* spawn = options.spawnBox->GetComponent<engine::BoxVolume>())
                h.leftSpawnMarker = spawn->HandleAs<engine::BoxVolume>();
        }
        if (IsAbility(v.name)) h.transparentOverlay = overlay.GetHandle();
        h.restart = options.restart;
        screen.buttons.push_back(&h);
    }
    engine::UiText& tooHigh =
        AddText(scene, hud, "PlaneTooHigh", "Too high: draw the attack line on the ground.",
                {0.5f, 0}, {0, 190}, {900, 50}, 30);
    // Starts invisible through its alpha rather than by being inactive, so the PlaneTooHigh
    // component on the same object is not switched off with it.
    tooHigh.color.a = 0;
    tooHigh.Owner().AddComponent<PlaneTooHigh>();
    // A press on a recharging button is refused where it can be seen.
    engine::UiText& recharging =
        AddText(scene, hud, "Recharging", RefusedPress::kRecharging, {1, 1},
                {-kEdgeMargin - kButtonSize, kButtonCentreY - kButtonSize / 2 - 26}, {300, 40}, 26);
    // Follows the window edge like the ability slots below it. Its centre is 50 + 42 + 26 = 118
    // above the bottom, so the 40-high box starts at 98, 6 above the buttons' top at 92.
    recharging.Owner().GetComponent<engine::RectTransform>()->toWindowEdges = true;
    recharging.color = {1, 0.62f, 0.55f, 1};
    recharging.Owner().SetActive(false);
    // Sits on the controls' object and not on the text, which is inactive until a press is
    // refused.
    auto& refusedPress = hud.AddComponent<RefusedPress>();
    refusedPress.text = recharging.HandleAs<engine::UiText>();
    for (ButtonHandler* b : screen.buttons)
        refusedPress.buttons.push_back(b->HandleAs<ButtonHandler>());

    // The pause button and menu.
    engine::GameObject& pauseMenu = scene.CreateObject("PauseMenu");
    screen.pauseMenu = &pauseMenu.AddComponent<engine::Canvas>();
    screen.pauseMenu->sortOrder = kPauseSortOrder;
    engine::GameObject& pauseObject = scene.CreateObject("PauseButton", &hud);
    pauseObject
        .AddComponent<engine::RectTransform>(engine::Vec2{1, 0}, engine::Vec2{-44, 44},
                                             engine::Vec2{64, 64})
        .toWindowEdges = true;
    pauseObject.AddComponent<engine::UiImage>("UI/Button");
    engine::GameObject& pauseIcon = scene.CreateObject("Icon", &pauseObject);
    pauseIcon.AddComponent<engine::RectTransform>(engine::Vec2{0.5f, 0.5f}, engine::Vec2{0, 0},
                                                  engine::Vec2{40, 40});
    pauseIcon.AddComponent<engine::UiImage>("UI/Pause");
    auto& pause = pauseObject.AddComponent<ButtonHandler>();
    pause.pauseCanvas = screen.pauseMenu->HandleAs<engine::Canvas>();
    // These are the presses the pause menu takes away. The pause button is not in the list, while
    // the speed button is added to it below.
    for (ButtonHandler* b : screen.buttons) {
        pause.buttons.push_back(
            b->Owner().GetComponent<engine::UiButton>()->HandleAs<engine::UiButton>());
    }
    pause.buttons.push_back(AddSpeedButton(scene, hud, audio).HandleAs<engine::UiButton>());
    pause.rain = {rain.GetHandle()};
    pause.waterDroplets = {droplets.GetHandle()};
    pause.restart = options.restart;
    // The menu's buttons capture this pointer too, though they belong to another object, so the
    // pause button must live as long as the pause menu.
    ButtonHandler* p = &pause;
    pauseObject.AddComponent<engine::UiButton>(WithClick(audio, [p] { p->ShowPauseMenu(); }));
    screen.pauseButton = &pause;
    auto& pausedLook = hud.AddComponent<PausedButtonsLook>();
    pausedLook.pauseMenu = screen.pauseMenu->HandleAs<engine::Canvas>();
    // A copy of the list, so it has to be taken after the speed button was added; later additions
    // to pause.buttons would not be greyed.
    pausedLook.buttons = pause.buttons;

    engine::GameObject& panel = scene.CreateObject("Panel", &pauseMenu);
    panel.AddComponent<engine::RectTransform>(engine::Vec2{0.5f, 0.5f}, engine::Vec2{0, 0},
                                              engine::Vec2{440, 470});
    panel.AddComponent<engine::UiImage>("panel").color = {0.15f, 0.13f, 0.1f, 0.92f};
    AddText(scene, panel, "Title", "Paused", {0.5f, 0}, {0, 50}, {400, 60}, 44);
    // Resume makes the same call as the pause button.
    AddMenuButton(scene, panel, "Resume", "Resume", 125,
                  WithClick(audio, [p] { p->ShowPauseMenu(); }));
    AddMenuButton(scene, panel, "PauseRestart", "Restart", 190,
                  WithClick(audio, [p] { p->RestartGame(); }));
    engine::UiText* rainLabel = nullptr;
    engine::UiText* aiLabel = nullptr;
    // Created without an action, because the action needs a handle to the label, which exists only
    // once the button is built. The loop below fills it in, as it does for SwitchAI.
    AddMenuButton(scene, panel, "SwitchWeather", std::string("Rain: ") + OnOff(options.raining),
                  255, nullptr, &rainLabel);
    AddMenuButton(scene, panel, "SwitchAI", "Opponent: On", 320, nullptr, &aiLabel);
    // An empty leave function is replaced by one that does nothing, so the press then only clicks
    // instead of throwing.
    AddMenuButton(scene, panel, "PauseLeave", "Leave", 385,
                  WithClick(
                      audio, options.leave ? options.leave : [] {}));
    engine::Handle<engine::UiText> rainText = rainLabel->HandleAs<engine::UiText>();
    engine::Handle<engine::UiText> aiText = aiLabel->HandleAs<engine::UiText>();
    engine::ObjectHandle rainObject = rain.GetHandle();
    // The two switches are found by object name, so renaming one above without changing it here
    // would leave that button with no action.
    for (engine::GameObject* o : panel.Children()) {
        auto* b = o->GetComponent<engine::UiButton>();
        if (o->Name() == "SwitchWeather") {
            // The label is read back from the rain object after the switch, so it shows the state
            // that really resulted and cannot drift from it. A rain object that is gone reads as
            // "Off".
            b->onClick = WithClick(audio, [p, rainText, rainObject] {
                p->SwitchWeather();
                engine::GameObject* r = rainObject.Get();
                if (engine::UiText* t = rainText.Get())
                    t->text = std::string("Rain: ") + OnOff(r && r->ActiveSelf());
            });
        } else if (o->Name() == "SwitchAI") {
            // As with the rain, the text comes from asking the current opponents after the switch,
            // not from a flag kept here.
            b->onClick = WithClick(audio, [p, aiText] {
                p->SwitchAI();
                if (engine::UiText* t = aiText.Get())
                    t->text = std::string("Opponent: ") + OnOff(Opponents::Current().AnyPlaying());
            });
        }
    }
    // Hidden last, once the panel is complete, so a battle starts unpaused and the buttons wear
    // their normal look.
    screen.pauseMenu->Hide();

    std::vector<std::string> all;
    // Shows the full set at first, which also gives each slot its place and key label. A caller
    // that wants fewer buttons calls ShowBattleButtons again with its own list.
    for (const BattleButtonValues& v : BattleButtons()) all.push_back(v.name);
    ShowBattleButtons(scene, all);
    return screen;
}

}  // namespace game
