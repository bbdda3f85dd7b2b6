#pragma once
// Every key of the stored settings, declared once in the table below with its kind, what its
// readers do when it is missing, and the value they then take. Each key becomes one named
// constant of PlayerPrefNames whose text is its own name (the saved files hold these texts), and
// one row of kStoredKeys; the game reads and writes the store only through these constants, so a
// misspelt key does not compile.
#include <array>
#include <string_view>

#include "engine/key_value_store.h"

namespace game {

// The house cards' unit: the operator of a build with another advertising service stores its own.
inline constexpr std::string_view kDefaultAdUnitId = "house-cards";
inline constexpr std::string_view kDefaultServicesEnvironment = "production";
inline constexpr float kDefaultBrightness = 6.2f;
inline constexpr float kDefaultScrollingSpeed = 0.015f;
inline constexpr int kDefaultParticleQuality = 2;
inline constexpr int kDefaultCampaignDifficulty = 3;
inline constexpr float kDefaultVolume = 1;

// Names the type of value a key holds, so that code working from the table can pick the matching
// store call: SetInt for Int, for example, and SetString for Text.
enum class PrefKind { Int, Real, Text };

// What a reader does with a missing key: read the store's zero, or create the default (the main
// menu or the option screen writes it), or treat 0 as missing and store the default, or take the
// default without storing it (a value of 0 is then a setting like any other).
enum class MissingRule { ReadsZero, CreatedOnStart, ZeroMeansDefault, ReadsDefault };

// X(kind, key, missing rule, default): every key the game stores, in groups.
#define NML_STORED_KEYS(X)                                                              \
    /* Settings and one-time flags. */                                                  \
    X(Int, Sounds, CreatedOnStart, 1)                                                   \
    X(Int, Ambience, CreatedOnStart, 1)                                                 \
    X(Int, ParticleQuality, CreatedOnStart, kDefaultParticleQuality)                    \
    X(Real, BrightnesSlider, ZeroMeansDefault, kDefaultBrightness)                      \
    X(Real, ScrollingSpeed, ZeroMeansDefault, kDefaultScrollingSpeed)                   \
    X(Int, IsRainbowOn, ReadsZero, 0)                                                   \
    X(Int, IsBlackAndWhite, ReadsZero, 0)                                               \
    X(Int, IsRainbowUnlocked, ReadsZero, 0)                                             \
    X(Int, IsBlackAndWhiteUnlocked, ReadsZero, 0)                                       \
    X(Int, BeatCampaign, ReadsZero, 0)                                                  \
    X(Int, HasStartedBefore, ReadsZero, 0)                                              \
    X(Int, AdsEnabled, ReadsZero, 0)                                                    \
    /* Missing means "never answered"; the reader tests for the key. */                 \
    X(Int, AcceptedPolicy, ReadsZero, 0)                                                \
    /* Missing: the main menu stores the current moment. */                             \
    X(Text, lastRatingRequestTime, CreatedOnStart, "")                                  \
    /* The tutorial has been won once: the first start's recommendation stops. */       \
    X(Int, HasFinishedTutorial, ReadsZero, 0)                                           \
    /* An empty text counts as missing too. */                                          \
    X(Text, AdUnitId, ReadsDefault, kDefaultAdUnitId)                                   \
    X(Text, ServicesEnvironment, ReadsDefault, kDefaultServicesEnvironment)             \
    /* 0 silent to 1 full, on top of the "Sounds" and "Ambience" switches. */           \
    X(Real, SoundVolume, ReadsDefault, kDefaultVolume)                                  \
    X(Real, AmbienceVolume, ReadsDefault, kDefaultVolume)                               \
    /* The window fills the screen; else its last size (0: the first window's size). */ \
    X(Int, Fullscreen, ReadsZero, 0)                                                    \
    X(Int, WindowWidth, ReadsZero, 0)                                                   \
    X(Int, WindowHeight, ReadsZero, 0)                                                  \
    /* The campaign. */                                                                 \
    X(Int, CurrentLevelID, ReadsZero, 0)                                                \
    X(Int, Side, ReadsZero, 0)                                                          \
    X(Int, HasStartedCampaign, ReadsZero, 0)                                            \
    X(Int, CampaignDifficulty, CreatedOnStart, kDefaultCampaignDifficulty)              \
    X(Int, UpgradePoints, ReadsZero, 0)                                                 \
    X(Int, NewPointMessage, ReadsZero, 0)                                               \
    /* The upgrades, flags each. */                                                     \
    X(Int, Helmet, ReadsZero, 0)                                                        \
    X(Int, Officer, ReadsZero, 0)                                                       \
    X(Int, Target, ReadsZero, 0)                                                        \
    X(Int, Rifle, ReadsZero, 0)                                                         \
    X(Int, Marksman, ReadsZero, 0)                                                      \
    X(Int, Machinegun, ReadsZero, 0)                                                    \
    X(Int, Health, ReadsZero, 0)                                                        \
    X(Int, Soldier, ReadsZero, 0)                                                       \
    X(Int, Grenade, ReadsZero, 0)                                                       \
    X(Int, Artillery, ReadsZero, 0)                                                     \
    X(Int, Tank, ReadsZero, 0)                                                          \
    /* Lifetime statistics, counters each. */                                           \
    X(Int, OverallCreated, ReadsZero, 0)                                                \
    X(Int, OverallDeaths, ReadsZero, 0)                                                 \
    X(Int, CurrentCampaignCreated, ReadsZero, 0)                                        \
    X(Int, CurrentCampaignDeaths, ReadsZero, 0)                                         \
    X(Int, LastCampaignCreated, ReadsZero, 0)                                           \
    X(Int, LastCampaignDeaths, ReadsZero, 0)                                            \
    X(Int, RiflemenCreated, ReadsZero, 0)                                               \
    X(Int, RiflemenDeaths, ReadsZero, 0)                                                \
    X(Int, MachinegunnerCreated, ReadsZero, 0)                                          \
    X(Int, MachinegunnerDeaths, ReadsZero, 0)                                           \
    X(Int, MarksmanCreated, ReadsZero, 0)                                               \
    X(Int, MarksmanDeaths, ReadsZero, 0)                                                \
    X(Int, OfficerCreated, ReadsZero, 0)                                                \
    X(Int, OfficerDeaths, ReadsZero, 0)                                                 \
    X(Int, GrenadierCreated, ReadsZero, 0)                                              \
    X(Int, GrenadierDeaths, ReadsZero, 0)                                               \
    X(Int, AssaultCreated, ReadsZero, 0)                                                \
    X(Int, AssaultDeaths, ReadsZero, 0)                                                 \
    X(Int, MortarCreated, ReadsZero, 0)                                                 \
    X(Int, MortarDeaths, ReadsZero, 0)                                                  \
    X(Int, TankCreated, ReadsZero, 0)                                                   \
    X(Int, TankDeaths, ReadsZero, 0)                                                    \
    X(Int, ArtilleryCreated, ReadsZero, 0)                                              \
    X(Int, PlaneCreated, ReadsZero, 0)

struct PlayerPrefNames {
#define NML_DECLARE_KEY(kind, key, missing, fallback) \
    static constexpr engine::kind##Key key{#key, fallback};
    NML_STORED_KEYS(NML_DECLARE_KEY)
#undef NML_DECLARE_KEY
};

// One row of the table: what a tool or a check needs to know of a key without its type.
struct StoredKeyRow {
    std::string_view name;
    PrefKind kind;
    MissingRule missing;
};

inline constexpr std::array kStoredKeys = {
#define NML_KEY_ROW(kind, key, missing, fallback) \
    StoredKeyRow{#key, PrefKind::kind, MissingRule::missing},
    NML_STORED_KEYS(NML_KEY_ROW)
#undef NML_KEY_ROW
};

// The row of the key of this text, or nullptr for a text that is no key of the game.
constexpr const StoredKeyRow* FindStoredKey(std::string_view name) {
    for (const StoredKeyRow& row : kStoredKeys) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

// The eleven upgrades, chain by chain in the order they are bought.
inline constexpr std::array<engine::IntKey, 11> kUpgradeKeys = {
    PlayerPrefNames::Helmet,    PlayerPrefNames::Officer,    PlayerPrefNames::Target,
    PlayerPrefNames::Rifle,     PlayerPrefNames::Machinegun, PlayerPrefNames::Marksman,
    PlayerPrefNames::Health,    PlayerPrefNames::Soldier,    PlayerPrefNames::Grenade,
    PlayerPrefNames::Artillery, PlayerPrefNames::Tank};

// The 24 statistics counters, created / died in pairs, then the two abilities.
inline constexpr std::array<engine::IntKey, 24> kStatisticsKeys = {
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

// By soldier class, in the order of SoldierClassEnum.
inline constexpr std::array<engine::IntKey, 7> kCreatedByClass = {
    PlayerPrefNames::RiflemenCreated,      PlayerPrefNames::MarksmanCreated,
    PlayerPrefNames::MachinegunnerCreated, PlayerPrefNames::MortarCreated,
    PlayerPrefNames::OfficerCreated,       PlayerPrefNames::GrenadierCreated,
    PlayerPrefNames::AssaultCreated};
inline constexpr std::array<engine::IntKey, 7> kDeathsByClass = {
    PlayerPrefNames::RiflemenDeaths,      PlayerPrefNames::MarksmanDeaths,
    PlayerPrefNames::MachinegunnerDeaths, PlayerPrefNames::MortarDeaths,
    PlayerPrefNames::OfficerDeaths,       PlayerPrefNames::GrenadierDeaths,
    PlayerPrefNames::AssaultDeaths};

// The campaign's progress: where it stands, what it earned and what it counted.
inline constexpr std::array<engine::IntKey, 8> kCampaignProgressKeys = {
    PlayerPrefNames::CurrentLevelID,         PlayerPrefNames::UpgradePoints,
    PlayerPrefNames::NewPointMessage,        PlayerPrefNames::BeatCampaign,
    PlayerPrefNames::CurrentCampaignCreated, PlayerPrefNames::CurrentCampaignDeaths,
    PlayerPrefNames::LastCampaignCreated,    PlayerPrefNames::LastCampaignDeaths};

}  // namespace game
