/*
 * Keeps the advert and online services in use, with local ones as the fallback, and runs the
 * game's own full-screen cards. Load hands out a HouseCardAd, whose Show has the presenter build a
 * HouseCard in the active scene. The card disables the buttons beneath it, counts down, and on
 * Close enables them again and reports to the advert. Either side may go first, so the advert
 * holds a handle to the card and the card's callback checks an alive flag.
 */
#include "game/ads/house_cards.h"

#include <cmath>
#include <string>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/battle/battle_record.h"
#include "game/menus/player_pref_names.h"

namespace game {

namespace {
LocalAdvertService localAdverts;
LocalOnlineServices localServices;
AdvertService* adverts = nullptr;
OnlineServices* services = nullptr;
}  // namespace

AdvertService& CurrentAdvertService() {
    return adverts ? *adverts : localAdverts;
}

// The pointer is borrowed: the caller keeps the service alive while it is set, and null brings the
// local one back.
void UseAdvertService(AdvertService* service) {
    adverts = service;
}

OnlineServices& CurrentOnlineServices() {
    return services ? *services : localServices;
}

void UseOnlineServices(OnlineServices* online) {
    services = online;
}

void HouseCard::Start() {
    // A presenter that called Begin has already set shownAt; beginning again would restart the
    // countdown.
    if (shownAt < 0) Begin();
}

void HouseCard::Begin() {
    shownAt = World().clock.RealTime();
    HoldControlsBeneath();
    Update();
}

void HouseCard::HoldControlsBeneath() {
    const auto* own = Owner().GetComponent<engine::Canvas>();
    for (engine::Canvas* layer : engine::ShownLayers(GetScene())) {
        if (layer == own) continue;
        for (engine::GameObject* o : engine::DrawOrder(layer->Owner())) {
            auto* b = o->GetComponent<engine::UiButton>();
            // Buttons that were off already are not recorded, so ReleaseControls does not turn on
            // what something else had disabled.
            if (!b || !b->interactable) continue;
            b->interactable = false;
            held.push_back(b->HandleAs<engine::UiButton>());
        }
    }
}

void HouseCard::ReleaseControls() {
    for (const auto& h : held) {
        if (engine::UiButton* b = h.Get()) b->interactable = true;
    }
    held.clear();
}

bool HouseCard::Closable() const {
    // The tolerance absorbs rounding in the subtraction, so a card shown at 10 s can close at 12
    // s.
    return shownAt >= 0 && World().clock.RealTime() - shownAt >= kClosableAfter - 1e-9;
}

void HouseCard::Update() {
    const bool closable = Closable();
    if (closable && !announcedClosable) {
        announcedClosable = true;
        BattleRecord::Report("advert", {{"state", "closable"}});
    }
    if (closeButton) closeButton->Owner().SetActive(closable);
    if (countdown) {
        // Rounded up for display: after 0.5 s, 1.5 s remain and the text says 2.
        const double left = kClosableAfter - (World().clock.RealTime() - shownAt);
        countdown->Owner().SetActive(!closable);
        countdown->text =
            "Close in " + std::to_string(static_cast<int>(std::ceil(std::max(left, 0.0))));
    }
}

void HouseCard::Close() {
    if (closed || !Closable()) return;
    closed = true;
    // Moved into a local first, because the call comes after the card's layer is destroyed and
    // must not depend on the member.
    const std::function<void()> closedCall = std::move(onClosed);
    ReleaseControls();
    // The card's layer is the object the presenter made: everything of the card goes with it.
    GetScene().Destroy(Owner());
    if (closedCall) closedCall();
}

HouseCardAd::~HouseCardAd() {
    *alive = false;
}

void HouseCardAd::Fail(const std::string& message) {
    if (onAdFullScreenContentFailed) onAdFullScreenContentFailed(AdError{message});
}

void HouseCardAd::Show() {
    if (!CanShowAd()) {
        Fail("the card has been shown already");
        return;
    }
    // Set before the presenter runs, so a failed attempt uses up the advert as well.
    shown = true;
    engine::Runtime* runtime = engine::Runtime::Current();
    engine::Scene* scene = runtime ? runtime->ActiveScene() : nullptr;
    const HouseCardPresenter& present = LocalAdvertService::presenter;
    HouseCard* view = scene && present ? present(*scene, kHouseCards[card]) : nullptr;
    if (!view) {
        Fail("no screen to show the card on");
        return;
    }
    view->Begin();
    onScreen = view->HandleAs<HouseCard>();
    std::weak_ptr<bool> here = alive;
    view->onClosed = [this, here] {
        // The flag is tested before any member is read, since the advert may be gone when the card
        // closes.
        const auto still = here.lock();
        if (still && *still && onAdFullScreenContentClosed) onAdFullScreenContentClosed();
    };
}

void HouseCardAd::Destroy() {
    destroyed = true;
    // The card stays up until it is closed; only its report to this advert is cut off.
    if (HouseCard* view = onScreen.Get()) view->onClosed = nullptr;
}

std::string HouseCardAd::ResponseInfo() const {
    return std::string("house card ") + std::to_string(card + 1) + " of " +
           std::to_string(kHouseCards.size()) + ": " + kHouseCards[card].headline;
}

void LocalAdvertService::Initialize(std::function<void()> done) {
    if (done) done();
}

void LocalAdvertService::Load(const std::string& adUnitId, const AdRequest& /*request*/,
                              LoadDone done) {
    if (!done) return;
    if (adUnitId.empty()) {
        done(nullptr, AdError{"no advert unit id"});
        return;
    }
    // The cards take turns; a player with a long record starts further along.
    const auto created = static_cast<std::size_t>(
        std::max(0, engine::KeyValueStore::Current().Get(PlayerPrefNames::OverallCreated)));
    std::size_t& loaded = loadedThisRun;
    // HouseCardAd takes the sum modulo the six cards: with 4 created, successive loads give cards
    // 4, 5 and 0.
    done(std::make_unique<HouseCardAd>(created + loaded++), std::nullopt);
}

void LocalOnlineServices::Initialize(const std::string& /*environment*/,
                                     std::function<void(const std::string& error)> done) {
    // Nothing to reach: the game keeps everything on this machine.
    if (done) done("");
}

}  // namespace game
