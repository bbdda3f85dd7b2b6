#include "scenes/multiplayer_battle.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/box_volume.h"
#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "game/abilities/ability_mortar_spawner.h"
#include "game/abilities/ability_plane_marker.h"
#include "game/abilities/plane_too_high.h"
#include "game/battle/battle_types.h"
#include "game/battle/device_role.h"
#include "game/battle/encounter.h"
#include "game/battle/game_variables.h"
#include "game/battle/mortar_shot.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/battle/trench.h"
#include "game/battle/trench_lock.h"
#include "game/command/ability_overlay.h"
#include "game/command/button_handler.h"
#include "game/command/player_click.h"
#include "game/command/swipe_move.h"
#include "game/multiplayer/effects_multiplayer.h"
#include "game/multiplayer/end_game_multiplayer.h"
#include "game/multiplayer/lobby_components.h"
#include "game/multiplayer/multiplayer_spawner.h"
#include "game/multiplayer/networked_counters.h"
#include "game/multiplayer/peers.h"
#include "game/multiplayer/player_click_multiplayer.h"
#include "game/multiplayer/soldier_variables.h"
#include "game/multiplayer/trench_networking.h"
#include "game/multiplayer/trench_sync.h"
#include "game/setup/selected_buttons.h"
#include "game/setup/startup.h"
#include "scenes/ability_templates.h"
#include "scenes/battle_screen.h"
#include "scenes/effect_templates.h"
#include "scenes/end_screens.h"
#include "scenes/multiplayer_scenes.h"
#include "scenes/tank_template.h"
#include "scenes/unit_templates.h"

namespace game {

namespace {

// A networked end screen's lost line, and what follows the count on it.
constexpr const char* kNetworkedLostLabel = "Soldiers lost: ";
constexpr const char* kNetworkedKillsLabel = "   Enemy soldiers killed: ";

using mp::SoldierClassesEnum;

SoldierClassEnum SoldierClassOf(SoldierClassesEnum c) {
    switch (c) {
        case SoldierClassesEnum::Riflemen:
            return SoldierClassEnum::Riflemen;
        case SoldierClassesEnum::Machinegunner:
            return SoldierClassEnum::Machinegunner;
        case SoldierClassesEnum::Marksman:
            return SoldierClassEnum::Marksman;
        case SoldierClassesEnum::Officer:
            return SoldierClassEnum::Officer;
        case SoldierClassesEnum::Grenadier:
            return SoldierClassEnum::Grenadier;
        case SoldierClassesEnum::Assault:
            return SoldierClassEnum::Assault;
        case SoldierClassesEnum::Mortar:
            return SoldierClassEnum::Mortar;
        case SoldierClassesEnum::Tank:
            break;
    }
    return SoldierClassEnum::Riflemen;
}

// The spawn box's bounds as the buttons draw positions in it.
mp::SpawnBox BoxOf(const engine::GameObject* box) {
    mp::SpawnBox out;
    const auto* v = box ? box->GetComponent<engine::BoxVolume>() : nullptr;
    if (!v) return out;
    const engine::Vec3 p = box->Position();
    const engine::Vec2 o = v->Offset(), s = v->Size();
    out.left = p.x - s.x / 2;
    out.right = p.x + s.x / 2;
    out.bottom = p.y + o.y - s.y / 2;
    out.top = p.y + o.y + s.y / 2;
    return out;
}

// The networked battle's buttons ask the host instead of creating units: each unit button's
// template sends one request per press (the button calls its template once per unit of the
// group, all in one frame) and hands back a placeholder that goes at once. The button's own
// recharge runs as in every battle. This is the one place the buttons learn about the network.
class SpawnRequester : public engine::Component {
  public:
    engine::Handle<mp::MultiplayerSpawner> spawner;
    engine::ObjectHandle spawnBox;

    engine::GameObject& Request(engine::Scene& scene, SoldierClassesEnum c, int count) {
        const int i = static_cast<int>(c);
        if (sentFrame[i] != engine::Time::FrameCount()) {
            sentFrame[i] = engine::Time::FrameCount();
            const mp::SpawnBox b = BoxOf(spawnBox.Get());
            if (mp::MultiplayerSpawner* s = spawner.Get())
                s->SpawnSoldier(i, count, b.top, b.bottom, b.left, b.right);
        }
        engine::GameObject& placeholder = scene.CreateObject("SpawnRequest");
        scene.Destroy(placeholder);
        return placeholder;
    }

  private:
    std::array<long long, mp::kSoldierClassCount> sentFrame{-1, -1, -1, -1, -1, -1, -1, -1};
};

// A strafing line drawn here: the overlay's marker shows the too-high notice on this screen by
// itself; a line low enough goes to the host as a request, and the local marker flies nothing.
class PlaneRequest : public engine::Component {
  public:
    engine::Handle<mp::MultiplayerSpawner> spawner;
    void Update() override {
        auto* m = Owner().GetComponent<AbilityPlaneMarker>();
        if (m && m->positions.size() >= 2) {
            const engine::Vec3 a = m->positions[0], b = m->positions[1];
            if ((a.y + b.y) / 2 < mp::kPlaneLineLowEnough) {
                if (mp::MultiplayerSpawner* s = spawner.Get()) {
                    ++s->asked.strafingRuns;
                    s->SpawnPlaneMarker(a, b);
                }
            }
        }
        GetScene().Destroy(Owner());
    }
};

// The host's end of the game: the battle's own end-zone test stops the clock on the first
// arrival; this names the side whose unit stands past the far edge and reports it as the host.
class NetworkedEndWatch : public engine::Component {
  public:
    engine::Handle<mp::EndGameMultiplayer> endGame;
    // The field's edges; the battle's startup moves them to the level's width.
    engine::ObjectHandle leftBound, rightBound;
    bool reported = false;

    void Update() override {
        mp::EndGameMultiplayer* e = endGame.Get();
        if (!e || reported || !GameVariables::isGameOver.Get()) return;
        const int winner = Winner();
        if (winner < 0) return;
        reported = true;
        e->CmdEndGame(winner);
    }

  private:
    int Winner() const {
        const engine::GameObject* l = leftBound.Get();
        const engine::GameObject* r = rightBound.Get();
        if (!l || !r) return -1;
        const float leftEdge = l->Position().x, rightEdge = r->Position().x;
        for (std::string_view tag : {tags::kGermanSoldier, tags::kBritishSoldier}) {
            for (engine::GameObject* o : GetScene().FindAllWithTag(tag)) {
                int affiliation = -1;
                if (auto* s = o->GetComponent<Soldier>()) affiliation = s->PlayerAffiliation();
                if (auto* t = o->GetComponent<Tank>()) affiliation = t->PlayerAffiliation();
                const float x = o->Position().x;
                if (affiliation == mp::kHostPlayer && x > rightEdge) return mp::kHostPlayer;
                if (affiliation == mp::kClientPlayer && x < leftEdge) return mp::kClientPlayer;
            }
        }
        return -1;
    }
};

// The battle's device role goes with it: whatever the device plays next runs alone until a
// networked battle says otherwise.
class DeviceRoleHolder : public engine::Component {
  public:
    void OnRemoved() override { World().deviceRole = DeviceRole::Offline; }
};

// The host counts each trench's soldiers for the label both devices show (only changes travel).
class TrenchCountSender : public engine::Component {
  public:
    engine::Handle<Trench> trench;
    engine::Handle<mp::TrenchNetworking> networking;
    void Update() override {
        Trench* t = trench.Get();
        mp::TrenchNetworking* n = networking.Get();
        // Above the limit (soldiers passing through) the label keeps its last value.
        if (t && n && n->IsServer() && t->trenchLimit >= t->soldierCount)
            n->HostCount(t->soldierCount);
    }
};

// A battle's trench made networked on every device, in the same order on each: its shared lock
// flags and counter label, and its lock icon telling the host of this player's presses.
void AttachTrenchNetworking(engine::GameObject& root, net::NetworkManager& m, int index,
                            int localPlayer, engine::Handle<mp::MultiplayerSpawner> spawner) {
    Trench* trench = root.GetComponentInChildren<Trench>(true);
    if (!trench) return;
    auto& n = root.AddComponent<mp::TrenchNetworking>();
    m.AddSceneIdentity(root, kFirstTrenchId + static_cast<uint32_t>(index)).syncPosition = false;
    const engine::Handle<mp::TrenchNetworking> nh = n.HandleAs<mp::TrenchNetworking>();
    // The label shows the host's count on both devices; the trench no longer writes it itself.
    if (engine::TextRenderer* text = trench->txtMeshGameobject.Get()) {
        text->text = mp::TrenchCountText(0);
        n.setLabel = [h = text->HandleAs<engine::TextRenderer>()](const std::string& value) {
            if (engine::TextRenderer* t = h.Get()) t->text = value;
        };
    }
    trench->txtMeshGameobject = {};
    // Each player's own lock keeps that player's soldiers out, on both devices alike.
    trench->lockedAgainst = [nh](const Soldier& s) {
        const mp::TrenchNetworking* tn = nh.Get();
        return tn && mp::LockedFor(tn->Locks(), s.PlayerAffiliation());
    };
    if (engine::GameObject* icon = trench->trenchLock.Get()) {
        if (auto* lock = icon->GetComponent<TrenchLock>()) {
            lock->onChange = [nh, localPlayer, spawner](bool locked) {
                if (mp::TrenchNetworking* tn = nh.Get())
                    tn->ChangeLock(mp::LockPlayerFor(localPlayer), locked);
                if (mp::MultiplayerSpawner* sp = spawner.Get()) ++sp->asked.locks;
            };
        }
    }
    auto& sender = trench->Owner().AddComponent<TrenchCountSender>();
    sender.trench = trench->HandleAs<Trench>();
    sender.networking = nh;
}

// The camera starts over this player's own spawn box, once the startup has sized the field.
class CameraOnOwnSide : public engine::Component {
  public:
    engine::ObjectHandle ownBox;
    void Update() override {
        // The first frame sizes the field and its scrolling limits; the second looks.
        if (++frames < 2) return;
        engine::GameObject* box = ownBox.Get();
        engine::GameObject* world = GetScene().FindWithTag(tags::kGame);
        auto* swipe = world ? world->GetComponent<SwipeMove>() : nullptr;
        if (box && swipe) {
            engine::Camera& camera = World().input.camera;
            const float w = camera.HalfWidth();
            // A view wider than the field shows all of it from the middle.
            if (swipe->xRight - swipe->xLeft <= 2 * w) {
                camera.position.x = (swipe->xLeft + swipe->xRight) / 2;
            } else {
                camera.position.x = box->Position().x;
                camera.ClampX(swipe->xLeft, swipe->xRight);
            }
        }
        GetScene().Destroy(Owner());
    }

  private:
    int frames = 0;
};

engine::Template NetworkedUnit(SoldierClassesEnum c) {
    return [c](engine::Scene& s, engine::Vec3 at) -> engine::GameObject& {
        if (c == SoldierClassesEnum::Tank)
            return CreateTank(s, UnitOwner::Player, FreePlaySide::None, at).Owner();
        Soldier& soldier =
            CreateSoldier(s, SoldierClassOf(c), UnitOwner::Player, FreePlaySide::None, at);
        soldier.Owner().AddComponent<mp::SoldierVariables>();
        // Only the host's encounters fight (a client's copy has no range): their shots are
        // drawn on both devices by the spawner.
        engine::GameObject* range = soldier.Owner().FindChild(names::kRange);
        if (auto* e = range ? range->GetComponent<Encounter>() : nullptr) {
            engine::Scene* scene = &s;
            engine::Handle<Soldier> shooter = soldier.HandleAs<Soldier>();
            e->onlineMiss = [scene, shooter](engine::Vec3 at) {
                auto* sp = scene->FindComponent<mp::MultiplayerSpawner>();
                const Soldier* who = shooter.Get();
                if (!sp || !who) return;
                sp->SpawnMarker(std::string(who->MovesLeft() ? "MoveToLeft" : "MoveToRight"),
                                engine::Vec2{at.x, at.y});
            };
            e->onlineTracer = [scene, shooter](int enemyIndex) {
                auto* sp = scene->FindComponent<mp::MultiplayerSpawner>();
                const Soldier* who = shooter.Get();
                auto* id = who ? who->Owner().GetComponent<net::NetworkIdentity>() : nullptr;
                if (sp && id && id->Id() != 0) sp->SpawnTracerTwo(id->Id(), enemyIndex);
            };
        }
        return soldier.Owner();
    };
}

}  // namespace

void RegisterNetworkTemplates(net::NetworkManager& m) {
    m.RegisterTemplate("Player", [](engine::Scene& s, engine::Vec3 at) -> engine::GameObject& {
        engine::GameObject& o = s.CreateObject("Player");
        o.SetTag(std::string(tags::kActualMultiplayerPlayer));
        o.SetPosition(at);
        o.AddComponent<mp::PlayerScript>();
        return o;
    });
    const mp::MultiplayerSpawner names;
    for (int i = 0; i < mp::kSoldierClassCount; ++i)
        m.RegisterTemplate(names.unitTemplates[i],
                           NetworkedUnit(static_cast<SoldierClassesEnum>(i)));
    m.RegisterTemplate(names.abilityMortarMarker,
                       [](engine::Scene& s, engine::Vec3 at) -> engine::GameObject& {
                           engine::GameObject& o = CreateArtilleryStrike(s, at);
                           engine::Scene* scene = &s;
                           // The host asks its spawner for each shell; the client's copy of
                           // the strike sees them come.
                           if (auto* strike = o.GetComponent<AbilityMortarSpawner>()) {
                               strike->onlineShell = [scene](engine::Vec3 impact, float fall) {
                                   auto* sp = scene->FindComponent<mp::MultiplayerSpawner>();
                                   if (sp && sp->IsServer())
                                       sp->SpawnArtilleryGrenade(impact, fall, true);
                               };
                           }
                           return o;
                       });
    m.RegisterTemplate(
        names.artilleryShell, [](engine::Scene& s, engine::Vec3 at) -> engine::GameObject& {
            engine::GameObject& o = CreateArtilleryShell(s, at);
            o.AddComponent<mp::MortarShotMultiplayer>();
            if (auto* shot = o.GetComponent<MortarShot>()) {
                shot->isAbility = true;
                shot->beforeFlight = [](MortarShot& flight) {
                    if (auto* n = flight.Owner().GetComponent<mp::MortarShotMultiplayer>())
                        flight.endPosition = n->endPosition.Get();
                };
            }
            return o;
        });
    m.RegisterTemplate(names.abilityPlaneMarker,
                       [](engine::Scene& s, engine::Vec3 at) -> engine::GameObject& {
                           engine::GameObject& o = s.CreateObject("AbilityPlaneMarker");
                           o.SetPosition(at);
                           auto& marker = o.AddComponent<mp::AbilityPlaneMarkerMultiplayer>();
                           engine::Scene* scene = &s;
                           marker.flyRun = [scene](engine::Vec3 p0, engine::Vec3 p1) {
                               LaunchStrafingRun(*scene, p0, p1, PlayerLook());
                           };
                           return o;
                       });
    m.RegisterTemplate(names.plane, AircraftTemplate(PlayerLook()));
    m.RegisterTemplate(names.tracer, [](engine::Scene& s, engine::Vec3 at) -> engine::GameObject& {
        engine::GameObject& o = s.CreateObject("Tracer");
        o.SetPosition(at);
        o.AddComponent<engine::LineRenderer>();
        o.AddComponent<mp::TracerMultiplayer>();
        return o;
    });
    m.RegisterTemplate(names.marker, MarkerTemplate());
}

void BuildMultiplayerBattle(engine::Scene& scene, mp::GameNetworkManager& network,
                            const BattleField& field) {
    net::NetworkManager& m = network.Net();
    const bool onHost = m.IsServer();
    const int local = onHost ? mp::kHostPlayer : mp::kClientPlayer;

    // Who this device is, as every part of the battle asks: fixed here, where the local player
    // object is made, for as long as the battle lasts.
    engine::GameObject& player = scene.CreateObject(local == 0 ? "Player_0" : "Player_1");
    player.SetTag(std::string(tags::kActualMultiplayerPlayer));
    scene.World().deviceRole = DeviceRoleFromPlayerName(player.Name());
    player.AddComponent<DeviceRoleHolder>();

    engine::GameObject& spawnerObject = scene.CreateObject("Spawner");
    spawnerObject.SetTag("MultiplayerSpawner");
    auto& spawner = spawnerObject.AddComponent<mp::MultiplayerSpawner>();
    m.AddSceneIdentity(spawnerObject, kBattleSpawnerId).syncPosition = false;
    engine::Scene* at = &scene;
    spawner.battleOver = [] { return GameVariables::isGameOver.Get(); };
    spawner.mortarHeld = [at](int p) {
        // A mortar team of that player's side on the field holds its button.
        int mortars = 0;
        for (std::string_view tag : {tags::kGermanSoldier, tags::kBritishSoldier}) {
            for (engine::GameObject* o : at->FindAllWithTag(tag)) {
                auto* s = o->GetComponent<Soldier>();
                if (s && s->PlayerAffiliation() == p &&
                    s->SoldierClassProp() == SoldierClassEnum::Mortar && !s->HasDied())
                    ++mortars;
            }
        }
        return mortars > 1;
    };
    engine::ObjectHandle leftBox =
        field.soldierSpawnLeft ? field.soldierSpawnLeft->GetHandle() : engine::ObjectHandle{};
    engine::ObjectHandle rightBox =
        field.soldierSpawnRight ? field.soldierSpawnRight->GetHandle() : engine::ObjectHandle{};
    spawner.spawnBoxOf = [leftBox, rightBox](int p) {
        return BoxOf(p == mp::kHostPlayer ? leftBox.Get() : rightBox.Get());
    };
    spawner.showTooHigh = [at] {
        if (auto* notice = at->FindComponent<PlaneTooHigh>()) notice->StartFading();
    };
    // The host judges each player's requests by that player's own lobby choice.
    if (onHost) {
        const SelectedButtons* record = FindSelectedButtons(scene);
        for (int p : {mp::kHostPlayer, mp::kClientPlayer}) {
            mp::ButtonChoice choice;
            if (network.lobbyChoices[p]) {
                choice = *network.lobbyChoices[p];
            } else if (p == mp::kHostPlayer && record) {
                choice = {record->activeNormalButtons, record->activeSpecialButtons};
            }
            engine::GameObject* box =
                p == mp::kHostPlayer ? field.soldierSpawnLeft : field.soldierSpawnRight;
            spawner.SetPlayerButtons(p, mp::ButtonsFor(choice, BoxOf(box)));
        }
    }

    engine::GameObject& endObject = scene.CreateObject("NetworkingScripts");
    endObject.SetTag("NetworkingScripts");
    auto& endGame = endObject.AddComponent<mp::EndGameMultiplayer>();
    m.AddSceneIdentity(endObject, kBattleEndGameId).syncPosition = false;
    if (GameVariables* gv = field.game ? field.game->GetComponent<GameVariables>() : nullptr) {
        endGame.winMenu = gv->winMenu;
        endGame.looseMenu = gv->looseMenu;
        endGame.setText = [gv] { gv->SetText(); };
    }
    // Each device's end screen counts its own player's soldiers.
    auto& counters = endObject.AddComponent<mp::NetworkedCounters>();
    counters.localPlayer = local;
    counters.onHost = onHost;
    if (GameVariables* gv = field.game ? field.game->GetComponent<GameVariables>() : nullptr) {
        engine::Handle<mp::NetworkedCounters> ch = counters.HandleAs<mp::NetworkedCounters>();
        endGame.setText = [gv, ch] {
            const mp::NetworkedCounters* c = ch.Get();
            if (!c) return gv->SetText();
            gv->soldiersCreated = c->Counts().made;
            gv->soldiersDead = c->Counts().lost;
            const std::vector<engine::Handle<engine::UiText>> lost = {gv->solDeathWin,
                                                                      gv->solDeathLoose};
            for (const auto& h : lost) {
                if (engine::UiText* t = h.Get()) t->text = kNetworkedLostLabel;
            }
            gv->SetText();
            for (const auto& h : lost) {
                if (engine::UiText* t = h.Get())
                    t->text += kNetworkedKillsLabel + std::to_string(c->Counts().kills);
            }
        };
    }
    auto& watch = endObject.AddComponent<NetworkedEndWatch>();
    watch.endGame = endGame.HandleAs<mp::EndGameMultiplayer>();
    if (field.leftBoundMarker) watch.leftBound = field.leftBoundMarker->GetHandle();
    if (field.rightBoundMarker) watch.rightBound = field.rightBoundMarker->GetHandle();

    // This device's buttons ask the host; its units come from its own end of the field.
    auto& requester = spawnerObject.AddComponent<SpawnRequester>();
    requester.spawner = spawner.HandleAs<mp::MultiplayerSpawner>();
    engine::GameObject* ownBox =
        local == mp::kHostPlayer ? field.soldierSpawnLeft : field.soldierSpawnRight;
    requester.spawnBox = ownBox ? ownBox->GetHandle() : engine::ObjectHandle{};
    SpawnRequester* r = &requester;
    for (const BattleButtonValues& v : BattleButtons()) {
        ButtonHandler* h = FindButtonHandler(scene, v.name);
        if (!h || !*v.prefab) continue;
        const auto cls = mp::SoldierClassFromButtonName(std::string(v.prefab).substr(6));
        if (!cls) continue;
        const int count = v.count;
        h->GermanSoldierPrefabToRight = [r, c = *cls, count](engine::Scene& s,
                                                             engine::Vec3) -> engine::GameObject& {
            return r->Request(s, c, count);
        };
        if (ownBox) {
            if (auto* b = ownBox->GetComponent<engine::BoxVolume>())
                h->leftSpawnMarker = b->HandleAs<engine::BoxVolume>();
        }
    }
    mp::MultiplayerSpawner* sp = &spawner;
    const engine::Handle<mp::MultiplayerSpawner> spawnerHandle =
        spawner.HandleAs<mp::MultiplayerSpawner>();

    // Trench orders: each device has both players' markers; this device's taps move its own.
    engine::GameObject& clickObject = scene.CreateObject("PlayerClickMultiplayer");
    auto& clicks = clickObject.AddComponent<mp::PlayerClickMultiplayer>();
    m.AddSceneIdentity(clickObject, kBattleClickId).syncPosition = false;
    engine::GameObject* handler = scene.Find("PlayerClickHandler");
    PlayerClick* click = handler ? handler->GetComponent<PlayerClick>() : nullptr;
    engine::GameObject* own = click ? click->playerClick.Get() : nullptr;
    if (!own) own = &CreatePlayerClickMarker(scene);
    engine::GameObject& other = CreatePlayerClickMarker(scene);
    own->SetName(local == mp::kHostPlayer ? mp::kPlayerClickName0 : mp::kPlayerClickName1);
    other.SetName(local == mp::kHostPlayer ? mp::kPlayerClickName1 : mp::kPlayerClickName0);
    clicks.playerClick0 = (local == mp::kHostPlayer ? own : &other)->GetHandle();
    clicks.playerClick1 = (local == mp::kHostPlayer ? &other : own)->GetHandle();
    if (click) {
        click->playerClick = own->GetHandle();
        // The client's taps go to the host, whose marker 1 orders the client's soldiers; the
        // host's own marker is the one its taps move.
        const engine::Handle<mp::PlayerClickMultiplayer> ch =
            clicks.HandleAs<mp::PlayerClickMultiplayer>();
        click->onPlace = [ch, spawnerHandle, onHost](engine::Vec2 p) {
            if (mp::MultiplayerSpawner* s = spawnerHandle.Get()) ++s->asked.trenchOrders;
            if (onHost) return;
            if (mp::PlayerClickMultiplayer* c = ch.Get()) c->SetPosition(engine::Vec3{p.x, p.y, 0});
        };
    }

    // The battle's trenches, as the startup makes them, are networked alike on both devices.
    if (auto* startup = scene.FindComponent<BattleStartup>()) {
        engine::Template made = startup->trenchPrefab;
        auto next = std::make_shared<int>(0);
        startup->trenchPrefab = [made, next, &m, local, spawnerHandle](
                                    engine::Scene& s, engine::Vec3 at) -> engine::GameObject& {
            engine::GameObject& root = made ? made(s, at) : s.CreateObject("Trench");
            AttachTrenchNetworking(root, m, (*next)++, local, spawnerHandle);
            return root;
        };
    }

    // This player's view starts on its own side.
    if (ownBox)
        scene.CreateObject("CameraOnOwnSide").AddComponent<CameraOnOwnSide>().ownBox =
            ownBox->GetHandle();

    if (auto* overlay = scene.FindComponent<AbilityOverlay>()) {
        overlay->abilityMortarMarker = [sp](engine::Scene& s,
                                            engine::Vec3 target) -> engine::GameObject& {
            ++sp->asked.artillery;
            sp->SpawnArtilleryMarker(target);
            engine::GameObject& placeholder = s.CreateObject("ArtilleryRequest");
            s.Destroy(placeholder);
            return placeholder;
        };
        overlay->abilityPlaneMarker = [sp](engine::Scene& s,
                                           engine::Vec3 p) -> engine::GameObject& {
            engine::GameObject& o = s.CreateObject("PlaneRequest");
            o.SetPosition(p);
            o.AddComponent<AbilityPlaneMarker>();
            o.AddComponent<PlaneRequest>().spawner = sp->HandleAs<mp::MultiplayerSpawner>();
            return o;
        };
    }
}

}  // namespace game
