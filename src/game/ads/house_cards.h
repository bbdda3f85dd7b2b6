#pragma once
// The game's own adverts: full-screen house cards, a poster of one of its units with a tip for the
// battle, closable after a short moment. They are made and shown on this machine and send nothing
// anywhere; a player's privacy answer changes nothing about them.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/ads/advert_service.h"

namespace engine {
class Scene;
}

namespace game {

struct HouseCardContent {
    const char* headline;
    const char* tip;
    const char* picture;  // a unit's icon
};

inline constexpr std::array<HouseCardContent, 6> kHouseCards = {{
    {"Riflemen hold the line", "Soldiers in a trench take cover: fill the trench ahead first.",
     "Icon/German/Riflemen"},
    {"Machine gunners stop a wave", "One gunner in a trench holds back a whole wave in the open.",
     "Icon/German/Machinegunner"},
    {"Officers lead the charge", "Soldiers near an officer fight harder: send them together.",
     "Icon/German/Officer"},
    {"Marksmen pick their targets", "A marksman hits from far: keep him behind the front trench.",
     "Icon/German/Marksman"},
    {"Tanks break the deadlock", "A tank crosses any trench: follow it with your infantry.",
     "Icon/German/Tank"},
    {"Call the artillery", "Tap the ability, then the trench: the shells clear it for the assault.",
     "Icon/ArtilleryStrike"},
}};

// The card on screen: its close button answers only after kClosableAfter real seconds, and the
// countdown says how long is left.
class HouseCard : public engine::Component {
  public:
    static constexpr double kClosableAfter = 2.0;  // real seconds: long enough to read the tip
    engine::Handle<engine::UiButton> closeButton;
    engine::Handle<engine::UiText> countdown;
    std::function<void()> onClosed;

    void Start() override;
    // The card is on screen from now (its presenter calls this, else its first frame).
    void Begin();
    void Update() override;
    bool Closable() const;
    // Removes the card and tells who showed it; does nothing before the card is closable.
    void Close();

  private:
    // While the card is up the controls of the layers beneath take no clicks.
    void HoldControlsBeneath();
    void ReleaseControls();

    double shownAt = -1;
    bool closed = false;
    bool announcedClosable = false;
    std::vector<engine::Handle<engine::UiButton>> held;
};

// Draws a card's layer into a scene and returns its HouseCard (set by the scenes; without it a
// card cannot be shown, which the advert reports as a failure to show).
using HouseCardPresenter =
    std::function<HouseCard*(engine::Scene& scene, const HouseCardContent& content)>;

class HouseCardAd : public InterstitialAd {
  public:
    explicit HouseCardAd(std::size_t card) : card(card % kHouseCards.size()) {}
    ~HouseCardAd() override;
    bool CanShowAd() const override { return !destroyed && !shown; }
    void Show() override;
    void Destroy() override;
    std::string ResponseInfo() const override;
    std::size_t Card() const { return card; }

  private:
    void Fail(const std::string& message);

    std::size_t card;
    bool shown = false;
    bool destroyed = false;
    engine::Handle<HouseCard> onScreen;
    // Tells the card's close whether this advert is still there to hear it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

class LocalAdvertService : public AdvertService {
  public:
    void Initialize(std::function<void()> done) override;
    void Load(const std::string& adUnitId, const AdRequest& request, LoadDone done) override;

    static inline HouseCardPresenter presenter;
    // Cards loaded in this run: the next load shows the next card.
    struct LoadedTag;
    static inline engine::WorldValue<LoadedTag, std::size_t> loadedThisRun;
};

class LocalOnlineServices : public OnlineServices {
  public:
    void Initialize(const std::string& environment,
                    std::function<void(const std::string& error)> done) override;
};

}  // namespace game
