#pragma once
// Every key of the stored settings, one named constant per key, and the table of their kinds and
// the value each takes when it is missing.
#include <array>
#include <string_view>

namespace game {

struct PlayerPrefNames {
    // Settings and one-time flags.
    static constexpr std::string_view Sounds = "Sounds";
    static constexpr std::string_view Ambience = "Ambience";
    static constexpr std::string_view ParticleQuality = "ParticleQuality";
    static constexpr std::string_view BrightnesSlider = "BrightnesSlider";
    static constexpr std::string_view ScrollingSpeed = "ScrollingSpeed";
    static constexpr std::string_view IsRainbowOn = "IsRainbowOn";
    static constexpr std::string_view IsBlackAndWhite = "IsBlackAndWhite";
    static constexpr std::string_view IsRainbowUnlocked = "IsRainbowUnlocked";
    static constexpr std::string_view IsBlackAndWhiteUnlocked = "IsBlackAndWhiteUnlocked";
    static constexpr std::string_view BeatCampaign = "BeatCampaign";
    static constexpr std::string_view HasStartedBefore = "HasStartedBefore";
    static constexpr std::string_view AdsEnabled = "AdsEnabled";
    static constexpr std::string_view AcceptedPolicy = "AcceptedPolicy";
    static constexpr std::string_view lastRatingRequestTime = "lastRatingRequestTime";
    static constexpr std::string_view HasFinishedTutorial = "HasFinishedTutorial";
    // The campaign.
    static constexpr std::string_view CurrentLevelID = "CurrentLevelID";
    static constexpr std::string_view Side = "Side";
    static constexpr std::string_view HasStartedCampaign = "HasStartedCampaign";
    static constexpr std::string_view CampaignDifficulty = "CampaignDifficulty";
    static constexpr std::string_view UpgradePoints = "UpgradePoints";
    static constexpr std::string_view NewPointMessage = "NewPointMessage";
    static constexpr std::string_view Helmet = "Helmet";
    static constexpr std::string_view Officer = "Officer";
    static constexpr std::string_view Target = "Target";
    static constexpr std::string_view Rifle = "Rifle";
    static constexpr std::string_view Marksman = "Marksman";
    static constexpr std::string_view Machinegun = "Machinegun";
    static constexpr std::string_view Health = "Health";
    static constexpr std::string_view Soldier = "Soldier";
    static constexpr std::string_view Grenade = "Grenade";
    static constexpr std::string_view Artillery = "Artillery";
    static constexpr std::string_view Tank = "Tank";
    // Lifetime statistics.
    static constexpr std::string_view OverallCreated = "OverallCreated";
    static constexpr std::string_view OverallDeaths = "OverallDeaths";
    static constexpr std::string_view CurrentCampaignCreated = "CurrentCampaignCreated";
    static constexpr std::string_view CurrentCampaignDeaths = "CurrentCampaignDeaths";
    static constexpr std::string_view LastCampaignCreated = "LastCampaignCreated";
    static constexpr std::string_view LastCampaignDeaths = "LastCampaignDeaths";
    static constexpr std::string_view RiflemenCreated = "RiflemenCreated";
    static constexpr std::string_view RiflemenDeaths = "RiflemenDeaths";
    static constexpr std::string_view MachinegunnerCreated = "MachinegunnerCreated";
    static constexpr std::string_view MachinegunnerDeaths = "MachinegunnerDeaths";
    static constexpr std::string_view MarksmanCreated = "MarksmanCreated";
    static constexpr std::string_view MarksmanDeaths = "MarksmanDeaths";
    static constexpr std::string_view OfficerCreated = "OfficerCreated";
    static constexpr std::string_view OfficerDeaths = "OfficerDeaths";
    static constexpr std::string_view GrenadierCreated = "GrenadierCreated";
    static constexpr std::string_view GrenadierDeaths = "GrenadierDeaths";
    static constexpr std::string_view AssaultCreated = "AssaultCreated";
    static constexpr std::string_view AssaultDeaths = "AssaultDeaths";
    static constexpr std::string_view MortarCreated = "MortarCreated";
    static constexpr std::string_view MortarDeaths = "MortarDeaths";
    static constexpr std::string_view TankCreated = "TankCreated";
    static constexpr std::string_view TankDeaths = "TankDeaths";
    static constexpr std::string_view ArtilleryCreated = "ArtilleryCreated";
    static constexpr std::string_view PlaneCreated = "PlaneCreated";
};

enum class PrefKind { Int, Real, Text };

// What a reader does with a missing key: read the store's zero, or create the default (the main
// menu or the option screen writes it), or treat 0 as missing and store the default.
enum class MissingRule { ReadsZero, CreatedOnStart, ZeroMeansDefault };

struct PrefKey {
    std::string_view name;
    PrefKind kind;
    MissingRule missing;
    float defaultValue;  // the value created or taken for a missing key; 0 for ReadsZero
};

// The eleven upgrades, chain by chain in the order they are bought.
inline constexpr std::array<std::string_view, 11> kUpgradeKeys = {
    PlayerPrefNames::Helmet,    PlayerPrefNames::Officer,    PlayerPrefNames::Target,
    PlayerPrefNames::Rifle,     PlayerPrefNames::Machinegun, PlayerPrefNames::Marksman,
    PlayerPrefNames::Health,    PlayerPrefNames::Soldier,    PlayerPrefNames::Grenade,
    PlayerPrefNames::Artillery, PlayerPrefNames::Tank};

// The 24 statistics counters, created / died in pairs, then the two abilities.
inline constexpr std::array<std::string_view, 24> kStatisticsKeys = {
    PlayerPrefNames::OverallCreated,
    PlayerPrefNames::OverallDeaths,
    PlayerPrefNames::CurrentCampaignCreated,
    PlayerPrefNames::CurrentCampaignDeaths,
    PlayerPrefNames::LastCampaignCreated,
    PlayerPrefNames::LastCampaignDeaths,
    PlayerPrefNames::RiflemenCreated,
    PlayerPrefNames::RiflemenDeaths,
    PlayerPrefNames::MachinegunnerCreated,
    PlayerPrefNames::MachinegunnerDeaths,
    PlayerPrefNames::MarksmanCreated,
    PlayerPrefNames::MarksmanDeaths,
    PlayerPrefNames::OfficerCreated,
    PlayerPrefNames::OfficerDeaths,
    PlayerPrefNames::GrenadierCreated,
    PlayerPrefNames::GrenadierDeaths,
    PlayerPrefNames::AssaultCreated,
    PlayerPrefNames::AssaultDeaths,
    PlayerPrefNames::MortarCreated,
    PlayerPrefNames::MortarDeaths,
    PlayerPrefNames::TankCreated,
    PlayerPrefNames::TankDeaths,
    PlayerPrefNames::ArtilleryCreated,
    PlayerPrefNames::PlaneCreated};

inline constexpr float kDefaultBrightness = 6.2f;
inline constexpr float kDefaultScrollingSpeed = 0.015f;
inline constexpr int kDefaultParticleQuality = 2;
inline constexpr int kDefaultCampaignDifficulty = 3;

// Every key but the upgrades and statistics above (each an int read as 0 when missing).
inline constexpr std::array<PrefKey, 21> kSettingKeys = {{
    {PlayerPrefNames::Sounds, PrefKind::Int, MissingRule::CreatedOnStart, 1},
    {PlayerPrefNames::Ambience, PrefKind::Int, MissingRule::CreatedOnStart, 1},
    {PlayerPrefNames::ParticleQuality, PrefKind::Int, MissingRule::CreatedOnStart,
     kDefaultParticleQuality},
    {PlayerPrefNames::BrightnesSlider, PrefKind::Real, MissingRule::ZeroMeansDefault,
     kDefaultBrightness},
    {PlayerPrefNames::ScrollingSpeed, PrefKind::Real, MissingRule::ZeroMeansDefault,
     kDefaultScrollingSpeed},
    {PlayerPrefNames::IsRainbowOn, PrefKind::Int, MissingRule::ReadsZero, 0},
    {PlayerPrefNames::IsBlackAndWhite, PrefKind::Int, MissingRule::ReadsZero, 0},
    {PlayerPrefNames::IsRainbowUnlocked, PrefKind::Int, MissingRule::ReadsZero, 0},
    {PlayerPrefNames::IsBlackAndWhiteUnlocked, PrefKind::Int, MissingRule::ReadsZero, 0},
    {PlayerPrefNames::BeatCampaign, PrefKind::Int, MissingRule::ReadsZero, 0},
    {PlayerPrefNames::HasStartedBefore, PrefKind::Int, MissingRule::ReadsZero, 0},
    {PlayerPrefNames::AdsEnabled, PrefKind::Int, MissingRule::ReadsZero, 0},
    // Missing means "never answered"; the reader tests for the key.
    {PlayerPrefNames::AcceptedPolicy, PrefKind::Int, MissingRule::ReadsZero, 0},
    // Missing: the main menu stores the current moment.
    {PlayerPrefNames::lastRatingRequestTime, PrefKind::Text, MissingRule::CreatedOnStart, 0},
    // The tutorial has been won once: the first start's recommendation stops.
    {PlayerPrefNames::HasFinishedTutorial, PrefKind::Int, MissingRule::ReadsZero, 0},
    {PlayerPrefNames::CurrentLevelID, PrefKind::Int, MissingRule::ReadsZero, 0},
    {PlayerPrefNames::Side, PrefKind::Int, MissingRule::ReadsZero, 0},
    {PlayerPrefNames::HasStartedCampaign, PrefKind::Int, MissingRule::ReadsZero, 0},
    {PlayerPrefNames::CampaignDifficulty, PrefKind::Int, MissingRule::CreatedOnStart,
     kDefaultCampaignDifficulty},
    {PlayerPrefNames::UpgradePoints, PrefKind::Int, MissingRule::ReadsZero, 0},
    {PlayerPrefNames::NewPointMessage, PrefKind::Int, MissingRule::ReadsZero, 0},
}};

}  // namespace game
