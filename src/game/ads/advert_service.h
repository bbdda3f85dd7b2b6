#pragma once
// What the game asks of an advertising service, and of the online services beside it. The game
// ships with local ones only (house_cards.h): its adverts are cards of the game itself, drawn by
// the game, and nothing leaves the machine. Every callback runs on the frame thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game {

struct AdError {
    std::string message;
};

// What a load asks for. The player's privacy answer goes with it, so a service that could tell
// players apart would know not to (the local one never can).
struct AdRequest {
    bool playerConsented = false;
};

// One full-screen advert, loaded for one unit id and shown at most once.
class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    virtual bool CanShowAd() const = 0;
    // Shows the advert; it ends through one of the two events below.
    virtual void Show() = 0;
    // Frees whatever the advert holds; it cannot be shown afterwards.
    virtual void Destroy() = 0;
    virtual std::string ResponseInfo() const = 0;

    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(const AdError&)> onAdFullScreenContentFailed;
};

class AdvertService {
  public:
    using LoadDone = std::function<void(std::unique_ptr<InterstitialAd>, std::optional<AdError>)>;
    virtual ~AdvertService() = default;
    virtual void Initialize(std::function<void()> done) = 0;
    virtual void Load(const std::string& adUnitId, const AdRequest& request, LoadDone done) = 0;
};

class OnlineServices {
  public:
    virtual ~OnlineServices() = default;
    // Starts the services for an environment; `done` hears the error text, empty on success.
    virtual void Initialize(const std::string& environment,
                            std::function<void(const std::string& error)> done) = 0;
};

// The services the menus use: the local ones unless a test (or a build for another platform)
// names others. The services must outlive their use.
AdvertService& CurrentAdvertService();
void UseAdvertService(AdvertService* service);  // nullptr: the local house cards again
OnlineServices& CurrentOnlineServices();
void UseOnlineServices(OnlineServices* services);  // nullptr: the local services again

}  // namespace game
