#include "scenes/bot_player.h"

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/battle/battle_types.h"
#include "game/battle/device_role.h"
#include "game/battle/game_variables.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/battle/trench.h"
#include "game/command/battle_buttons.h"
#include "game/setup/selected_buttons.h"

namespace game {
namespace {

// A trench holds ten; a full one sends its newcomers on.
constexpr int kTrenchLimit = 10;
// The ground line the trenches stand on, where the bot taps and aims.
constexpr float kGround = -13.9f;
// A strafing line across a trench: low enough to fly, flat enough for the aiming.
constexpr float kStrafeHalfLength = 2.5f;
constexpr float kStrafeHigh = -13.3f, kStrafeLow = -13.7f;
// Seconds a front may stand before the player risks one man's edge less.
constexpr double kBoldnessPeriod = 60;
// Game seconds after which a battle counts as long, and after which the player goes all in: a
// capable player presses home before a battle drags past a quarter of an hour.
constexpr double kLongBattle = 300;
constexpr double kAllIn = 420;
// Enemies in the trench ahead for each man of the front beyond which a capable player sends
// nobody, however long the front has stood: his men would be shot down as they arrive.
constexpr int kHopelessOdds = 2;
// Buttons a player presses at one look once the battle is long: all four normal ones.
constexpr int kBusyPresses = 4;
// Game seconds after which a long battle starts teaching, and how long it takes any player to
// learn to play it well.
constexpr double kLearnFrom = 300;
constexpr double kLearning = 120;
// Men in the trench that blocks the advance worth a strike, and in any other trench.
constexpr int kWorthAStrike = 2;
constexpr int kCrowded = 6;
// Men in a trench that draw the enemy's shells and strikes, and the skill a player starts with
// from which he knows it and takes an empty trench ahead with fewer.
constexpr int kDrawsFire = 5;
constexpr double kKnowsCrowdsDrawFire = 0.6;

float Lerp(float a, float b, double t) {
    return a + (b - a) * static_cast<float>(t);
}

}  // namespace

void BotPlayer::Start() {
    if (engine::GameObject* o = GetScene().FindWithTag(game::tags::kButtonSelection)) {
        if (auto* s = o->GetComponent<game::SelectedButtons>())
            advancesRight = s->selectedDirection.find("Right") == std::string::npos;
    }
    // In a two-player battle the host's men come from the left, the client's from the right, in
    // their own uniforms.
    role = DeviceRoleOf(*this);
    if (role == DeviceRole::Client) advancesRight = false;
    // A strong player looks at the battle more often.
    const double period = Lerp(1.6f, 0.6f, skill);
    InvokeRepeating("Think", 1.0, period, [this] { Think(); });
}

bool BotPlayer::Chance(double probability) const {
    return engine::Random::Range(0.0f, 1.0f) < static_cast<float>(probability);
}

bool BotPlayer::Pressable(const char* button) const {
    engine::GameObject* o = game::FindObjectAnyState(GetScene(), button);
    if (!o || !o->ActiveInHierarchy()) return false;
    const auto* b = o->GetComponent<engine::UiButton>();
    return b && b->IsPressable();
}

void BotPlayer::Do(ScenarioAction action) {
    if (act) act(GetScene(), action);
}

std::vector<BotPlayer::SeenTrench> BotPlayer::LookAtTrenches() const {
    std::vector<SeenTrench> seen;
    const game::GameVariables* gv = game::GameVariables::Find(GetScene());
    if (!gv) return seen;
    for (const auto& h : gv->Trenches()) {
        const game::Trench* t = h.Get();
        if (!t) continue;
        SeenTrench s;
        s.id = t->trenchID;
        s.x = t->Owner().Position().x;
        s.count = t->soldierCount;
        // Who holds it shows in the uniforms of the men in it.
        if (role == DeviceRole::Offline) {
            s.ours = t->soldierCount > 0 && !t->isAIControlled;
            s.theirs = t->soldierCount > 0 && t->isAIControlled;
        } else {
            const SoldierSide mine =
                role == DeviceRole::Client ? SoldierSide::British : SoldierSide::German;
            s.ours = t->soldierCount > 0 && t->currentSide == mine;
            s.theirs = t->soldierCount > 0 && t->currentSide != SoldierSide::None && !s.ours;
        }
        s.locked = t->isTrenchLocked;
        seen.push_back(s);
    }
    // From the player's own edge towards the enemy's.
    std::sort(seen.begin(), seen.end(), [this](const SeenTrench& a, const SeenTrench& b) {
        return advancesRight ? a.x < b.x : a.x > b.x;
    });
    return seen;
}

void BotPlayer::Think() {
    if (game::GameVariables::isGameOver) return;
    // A long battle teaches: a weak player plays better the longer it lasts.
    const double learned =
        std::clamp((engine::Time::GameTime() - kLearnFrom) / kLearning, 0.0, 1.0);
    skill = std::max(skill, startSkill + (1 - startSkill) * learned);
    // Now and then a weak player looks away.
    if (!Chance(0.55 + 0.45 * skill)) return;
    const std::vector<SeenTrench> trenches = LookAtTrenches();
    // In a long battle every player learns to keep all his buttons busy.
    const int presses = engine::Time::GameTime() > kLongBattle ? kBusyPresses : 1;
    for (int i = 0; i < presses; ++i) CreateUnits(trenches);
    UseAbilities(trenches);
    OrderTrenches(trenches);
}

void BotPlayer::CreateUnits(const std::vector<SeenTrench>& trenches) {
    for (const char* special :
         {"CreateTankOn", "CreateMortarOn", "CreateAssaultOn", "CreateGrenadierOn"}) {
        if (Pressable(special) && Chance(0.5 + 0.5 * skill)) {
            ScenarioAction a;
            a.kind = ScenarioAction::Kind::Press;
            a.button = special;
            Do(a);
        }
    }
    std::vector<const char*> ready;
    for (const char* normal :
         {"CreateRiflemenOn", "CreateMachinegunnerOn", "CreateMarksmanOn", "CreateOfficerOn"}) {
        if (Pressable(normal)) ready.push_back(normal);
    }
    if (ready.empty()) return;
    const auto has = [&ready](const char* name) {
        return std::find_if(ready.begin(), ready.end(), [name](const char* r) {
                   return std::string(r) == name;
               }) != ready.end();
    };
    const char* pick = ready[engine::Random::Range(0, static_cast<int>(ready.size()))];
    if (Chance(skill)) {
        // A thinking player answers what the enemy shows.
        int enemyFront = 0, ourFront = -1;
        for (std::size_t i = 0; i < trenches.size(); ++i) {
            if (trenches[i].ours) ourFront = static_cast<int>(i);
        }
        for (std::size_t i = ourFront + 1; i < trenches.size(); ++i) {
            if (trenches[i].theirs) {
                enemyFront = trenches[i].count;
                break;
            }
        }
        bool officerInFront = false;
        if (ourFront >= 0) {
            const game::GameVariables* gv = game::GameVariables::Find(GetScene());
            for (const auto& h : gv->Trenches()) {
                const game::Trench* t = h.Get();
                if (!t || t->trenchID != trenches[ourFront].id) continue;
                for (const auto& s : t->soldiersInTrench) {
                    if (s && s->SoldierClassProp() == game::SoldierClassEnum::Officer)
                        officerInFront = true;
                }
            }
        }
        pick = has("CreateRiflemenOn") ? "CreateRiflemenOn" : pick;
        if (enemyFront >= 5 && has("CreateMachinegunnerOn"))
            pick = "CreateMachinegunnerOn";
        else if (ourFront >= 0 && trenches[ourFront].count >= 4 && !officerInFront &&
                 has("CreateOfficerOn"))
            pick = "CreateOfficerOn";
        else if (enemyFront >= 3 && has("CreateMarksmanOn") && Chance(0.4))
            pick = "CreateMarksmanOn";
    }
    ScenarioAction a;
    a.kind = ScenarioAction::Kind::Press;
    a.button = pick;
    Do(a);
}

void BotPlayer::UseAbilities(const std::vector<SeenTrench>& trenches) {
    const bool artillery = Pressable("AbilityArtilleryOn");
    const bool plane = Pressable("AbilityPlaneOn");
    if (!artillery && !plane) return;
    // The enemy trench just ahead of the player's front is the one that holds up the advance: a
    // strike there opens the way, so it gets the strike first and other trenches only when
    // crowded.
    int front = -1;
    for (std::size_t i = 0; i < trenches.size(); ++i) {
        if (trenches[i].ours) front = static_cast<int>(i);
    }
    const SeenTrench* blocking = nullptr;
    for (std::size_t i = front + 1; i < trenches.size(); ++i) {
        if (trenches[i].theirs) {
            blocking = &trenches[i];
            break;
        }
    }
    std::vector<SeenTrench> targets;
    for (const SeenTrench& t : trenches) {
        if (t.theirs && t.count >= kCrowded) targets.push_back(t);
    }
    std::sort(targets.begin(), targets.end(),
              [](const SeenTrench& a, const SeenTrench& b) { return a.count > b.count; });
    const bool seesBlock =
        blocking && blocking->count >= kWorthAStrike && Chance(0.3 + 0.7 * skill);
    if (!seesBlock && targets.empty()) return;
    // The crowdest trench for a good eye, any crowded one otherwise; a shaky hand aims wide.
    const SeenTrench& target =
        seesBlock       ? *blocking
        : Chance(skill) ? targets.front()
                        : targets[engine::Random::Range(0, static_cast<int>(targets.size()))];
    const float miss = Lerp(1.5f, 0.1f, skill);
    const float x = target.x + engine::Random::Range(-miss, miss);
    ScenarioAction a;
    // The two abilities share their recharge: in a two-player battle the player tries both.
    const bool strafe = !artillery || (plane && role != DeviceRole::Offline && Chance(0.5));
    if (!strafe) {
        a.kind = ScenarioAction::Kind::Artillery;
        a.x = x;
        a.y = kGround;
    } else {
        a.kind = ScenarioAction::Kind::Strafe;
        a.x = x - kStrafeHalfLength;
        a.y = kStrafeHigh;
        a.toX = x + kStrafeHalfLength;
        a.toY = kStrafeLow;
    }
    Do(a);
}

void BotPlayer::OrderTrenches(const std::vector<SeenTrench>& trenches) {
    int front = -1;
    for (std::size_t i = 0; i < trenches.size(); ++i) {
        if (trenches[i].ours) front = static_cast<int>(i);
    }
    // A locked trench at or before the front would let the men walk past where they must hold;
    // only the last trench, once held, stays locked so the men coming up walk on to the edge.
    const int last = static_cast<int>(trenches.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        if (trenches[i].locked && i >= front && !(i == front && i == last)) {
            ScenarioAction a;
            a.kind = ScenarioAction::Kind::Lock;
            a.trench = trenches[i].id;
            Do(a);
        }
    }
    if (front < 0) return;
    const SeenTrench& f = trenches[front];
    const SeenTrench* next =
        front + 1 < static_cast<int>(trenches.size()) ? &trenches[front + 1] : nullptr;
    bool advance = false;
    // A pair sent against a trench of ten only feeds it, and with men always out in the open
    // the enemy stays in it for good.
    const bool hopeless = next && next->theirs && f.count * kHopelessOdds < next->count;
    if (f.id != frontTrench) {
        frontTrench = f.id;
        frontSince = engine::Time::GameTime();
    }
    const double now = engine::Time::GameTime();
    // A front that stays put, and a battle that drags on, make any player bolder: a man less of
    // an edge for each minute the front stands and each two minutes past the eighth.
    int patience = static_cast<int>((now - frontSince) / kBoldnessPeriod);
    if (now > kLongBattle)
        patience += 1 + static_cast<int>((now - kLongBattle) / (2 * kBoldnessPeriod));
    if (!next) {
        advance = f.count >= 2;  // nothing but the enemy's edge ahead
    } else if (next->theirs) {
        const int margin = static_cast<int>(std::lround(1 + 2 * skill)) - patience;
        advance = (f.count >= next->count + margin && !hopeless) || f.count >= kTrenchLimit;
    } else {
        // A careful player gathers men before moving up, but a practised one knows a crowd
        // draws fire: unless the enemy beyond is crowded itself, a few men take the trench.
        const SeenTrench* beyond = nullptr;
        for (std::size_t i = front + 1; i < trenches.size() && !beyond; ++i) {
            if (trenches[i].theirs) beyond = &trenches[i];
        }
        int gather = 3 + static_cast<int>(std::lround(2 * skill));
        if (startSkill >= kKnowsCrowdsDrawFire && (!beyond || beyond->count < kDrawsFire))
            gather = std::min(gather, kDrawsFire - 1);
        advance = f.count >= gather;
    }
    // An impatient player sends men too early now and then; late in a long battle every player
    // throws in all he has, where it is not hopeless.
    if (!advance && Chance((1 - skill) * 0.08)) advance = true;
    if (now > kAllIn && f.count >= 2 && !hopeless) advance = true;
    const auto tap = [this](const SeenTrench& t) {
        ScenarioAction a;
        a.kind = ScenarioAction::Kind::Tap;
        a.x = t.x;
        a.y = kGround;
        Do(a);
    };
    const auto lock = [this](const SeenTrench& t) {
        ScenarioAction a;
        a.kind = ScenarioAction::Kind::Lock;
        a.trench = t.id;
        Do(a);
    };
    if (advance) tap(f);
    // Men fighting from the last trench cannot climb out; those coming up go past it instead.
    if (!next && !f.locked) lock(f);
    for (int i = 0; i < front; ++i) {
        const SeenTrench& rear = trenches[i];
        if (!rear.ours) continue;
        // Reserves move up while the front has room.
        if (f.count < kTrenchLimit && Chance(0.4 + 0.6 * skill)) tap(rear);
        // A practised player locks the rear so new men walk on to the front.
        if (skill >= 0.4 && !rear.locked) lock(rear);
    }
}

}  // namespace game
