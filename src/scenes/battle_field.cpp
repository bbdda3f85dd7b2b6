/*
 * Builds the objects a battle runs on and lays out the volumes at both edges of the field.
 * BuildBattleField first makes the world object with its managers, then the end screens, the sound
 * object and the edge volumes, and finally hands them to SizeBattleField. That second function
 * alone sets positions, so a field can be resized later without rebuilding anything. The pointers
 * in BattleField refer to objects created in the scene, which must outlive them.
 */
#include "scenes/battle_field.h"

#include "engine/audio_player.h"
#include "engine/box_volume.h"
#include "game/ai/ai.h"
#include "game/ai/ai_values.h"
#include "game/battle/battle_events.h"
#include "game/battle/battle_types.h"
#include "game/battle/game_variables.h"
#include "game/battle/object_kind.h"
#include "game/setup/selected_buttons.h"
#include "game/sound/audio.h"
#include "game/stats/battle_statistics.h"
#include "game/stats/strength_record.h"
#include "scenes/end_screens.h"

namespace game {
namespace {

// The volume gets a size but no position; SizeBattleField has to place it. An empty tag leaves the
// object's tag as it was created.
engine::GameObject& EdgeVolume(engine::Scene& scene, const std::string& name, std::string_view tag,
                               float width, float height = kBattleField.volumeHeight) {
    engine::GameObject& o = scene.CreateObject(name);
    if (!tag.empty()) o.SetTag(std::string(tag));
    o.AddComponent<engine::BoxVolume>(engine::Vec2{width, height}, engine::Vec2{0, 0});
    return o;
}

}  // namespace

BattleField BuildBattleField(engine::Scene& scene, float width) {
    BattleField f;
    f.game = &scene.CreateObject("Game");
    f.game->SetTag(std::string(tags::kGame));
    f.game->AddComponent<GameVariables>();
    f.game->AddComponent<BattleStatistics>();
    f.game->AddComponent<AIEvents>();
    f.game->AddComponent<GameEvents>();
    f.game->AddComponent<AIValues>();
    f.game->AddComponent<AI>();

    scene.CreateObject("StrengthRecord").AddComponent<StrengthRecord>();
    // Needs the GameVariables added above, so it cannot move ahead of the managers.
    BuildEndScreens(scene, *f.game->GetComponent<GameVariables>());
    f.audio = &scene.CreateObject("Audio");
    // Two players: effects and the distant battle on the first, the overlapping battle clip on
    // the second.
    f.audio->AddComponent<engine::AudioPlayer>();
    f.audio->AddComponent<engine::AudioPlayer>();
    f.audio->AddComponent<Audio>();

    f.leftBoundMarker = &scene.CreateObject("LeftBoundMarker");
    f.rightBoundMarker = &scene.CreateObject("RightBoundMarker");
    const float w = kBattleField.spawnBoxWidth;
    const float h = kBattleField.spawnBoxHeight;
    f.soldierSpawnLeft = &EdgeVolume(scene, "SoldierSpawnLeft", "", w, h);
    f.soldierSpawnRight = &EdgeVolume(scene, "SoldierSpawnRight", tags::kSpawnRight, w, h);
    f.endLeftTrigger = &EdgeVolume(scene, "EndGameLeft", tags::kEndGame, kBattleField.endZoneWidth);
    f.endRightTrigger =
        &EdgeVolume(scene, "EndGameRight", tags::kEndGame, kBattleField.endZoneWidth);
    MarkKind(*f.endLeftTrigger, ObjectKind::LeftEdge);
    MarkKind(*f.endRightTrigger, ObjectKind::RightEdge);
    f.mortarTriggerLeft =
        &EdgeVolume(scene, "MortarTriggerLeft", tags::kMortarTrigger, kBattleField.mortarZoneWidth);
    f.mortarTriggerRight = &EdgeVolume(scene, "MortarTriggerRight", tags::kMortarTrigger,
                                       kBattleField.mortarZoneWidth);
    SizeBattleField(f, width);
    return f;
}

void SizeBattleField(BattleField& f, float width) {
    const float h = kBattleField.markerHeight;
    f.leftBoundMarker->SetPosition({-width, h, 0});
    f.rightBoundMarker->SetPosition({width, h, 0});
    const float l = -width, r = width;
    const float sl = kBattleField.spawnBoxWidth, sr = kBattleField.spawnBoxWidth;
    // Each spawn box's inner side lies 0.5 beyond its edge.
    f.soldierSpawnLeft->SetPosition({l - (sl + 1) / 2, h, 0});
    f.soldierSpawnRight->SetPosition({r + (sr + 1) / 2, h, 0});
    // The centre lies one unit inside the edge and the zone is two wide, so at width 20 the left
    // one covers -20 to -18.
    f.mortarTriggerLeft->SetPosition({l + 1, h, 0});
    f.mortarTriggerRight->SetPosition({r - 1, h, 0});
    // Starts 0.25 beyond the edge, ahead of the spawn box: at width 20 the centre is -20 - 2.5 / 2
    // = -21.25, covering -22.25 to -20.25, while the spawn box covers -22.5 to -20.5. The sum uses
    // the spawn box width, so the 0.25 holds only while both widths are equal.
    f.endLeftTrigger->SetPosition({l - (sl + 0.5f) / 2, h, 0});
    f.endRightTrigger->SetPosition({r + (sr + 0.5f) / 2, h, 0});
}

engine::GameObject& CreateSelectionRecord(engine::Scene& scene, const std::string& direction) {
    engine::GameObject& o = scene.CreateObject(std::string(tags::kButtonSelection));
    o.SetTag(std::string(tags::kButtonSelection));
    o.AddComponent<SelectedButtons>().selectedDirection = direction;
    return o;
}

}  // namespace game
