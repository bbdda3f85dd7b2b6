#include "scenes/multiplayer_battle.h"

#include <array>
#include <string>

#include "engine/box_volume.h"
#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "game/abilities/ability_plane_marker.h"
#include "game/abilities/plane_too_high.h"
#include "game/battle/battle_types.h"
#include "game/battle/game_variables.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/command/ability_overlay.h"
#include "game/command/button_handler.h"
#include "game/multiplayer/effects_multiplayer.h"
#include "game/multiplayer/end_game_multiplayer.h"
#include "game/multiplayer/lobby_components.h"
#include "game/multiplayer/multiplayer_spawner.h"
#include "game/multiplayer/peers.h"
#include "game/multiplayer/soldier_variables.h"
#include "game/setup/selected_buttons.h"
#include "scenes/ability_templates.h"
#include "scenes/battle_screen.h"
#include "scenes/effect_templates.h"
#include "scenes/multiplayer_scenes.h"
#include "scenes/tank_template.h"
#include "scenes/unit_templates.h"

namespace game {

namespace {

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
                if (mp::MultiplayerSpawner* s = spawner.Get()) s->SpawnPlaneMarker(a, b);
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

engine::Template NetworkedUnit(SoldierClassesEnum c) {
    return [c](engine::Scene& s, engine::Vec3 at) -> engine::GameObject& {
        if (c == SoldierClassesEnum::Tank)
            return CreateTank(s, UnitOwner::Player, FreePlaySide::None, at).Owner();
        Soldier& soldier =
            CreateSoldier(s, SoldierClassOf(c), UnitOwner::Player, FreePlaySide::None, at);
        soldier.Owner().AddComponent<mp::SoldierVariables>();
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
    m.RegisterTemplate(names.abilityMortarMarker, CreateArtilleryStrike);
    m.RegisterTemplate(names.artilleryShell,
                       [](engine::Scene& s, engine::Vec3 at) -> engine::GameObject& {
                           engine::GameObject& o = CreateArtilleryShell(s, at);
                           o.AddComponent<mp::MortarShotMultiplayer>();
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

    // Who this device is, as every part of the battle asks.
    engine::GameObject& player = scene.CreateObject(local == 0 ? "Player_0" : "Player_1");
    player.SetTag(std::string(tags::kActualMultiplayerPlayer));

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
    if (auto* overlay = scene.FindComponent<AbilityOverlay>()) {
        overlay->abilityMortarMarker = [sp](engine::Scene& s,
                                            engine::Vec3 target) -> engine::GameObject& {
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
