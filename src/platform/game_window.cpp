/*
 * Opens an SDL window with a renderer and turns SDL's event queue into the input model of one
 * engine::World. PumpEvents is the per-frame entry: it names the world being fed, starts that
 * world's input frame, then drains the queue, dealing with quitting, fullscreen and resizing
 * itself and handing the events on to FeedInput. Window size and fullscreen choice go to the store
 * picked by Settings, which is the fed world's once PumpEvents has run and the current one before
 * that. The destructor takes down as much as Open managed to set up.
 */
#include "platform/game_window.h"

#include <algorithm>
#include <cstdlib>

#include "engine/key_value_store.h"
#include "engine/log.h"
#include "game/menus/player_pref_names.h"

namespace platform {

namespace {

// Finger ids are masked to zero or more in FeedInput, so -1 cannot collide with a touch.
constexpr int kMouseId = -1;

// Press and release both go through this function, so a key must get the same name each time or it
// would stay held in the input model.
std::string KeyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_a:
            return "A";
        case SDLK_d:
            return "D";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        case SDLK_SPACE:
            return "Space";
        default:
            return SDL_GetKeyName(key);
    }
}

}  // namespace

bool FeedInput(engine::World& into, const SDL_Event& e, double realTime) {
    using engine::Input;
    // Input's static calls act on the current world, so the scope has to be in place before the
    // camera is fetched.
    engine::World::Scope scope(into);
    const engine::Camera& cam = Input::MainCamera();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID; taking them here
            // would press twice for one finger.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) {
                return false;
            }
            Input::SetUsesMouse(true);
            Input::PointerDown(kMouseId,
                               {static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                               realTime);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            Input::SetUsesMouse(true);
            Input::PointerHover({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            Input::PointerMove(kMouseId,
                               {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) {
                return false;
            }
            Input::PointerUp(kMouseId,
                             {static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                             realTime);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so x 0.5 on a 1280 pixel wide
            // screen becomes 640.
            const engine::Vec2 p{e.tfinger.x * cam.screenWidth, e.tfinger.y * cam.screenHeight};
            // The mask drops the sign and the high bits, which keeps the id clear of kMouseId.
            const int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
            Input::SetUsesMouse(false);
            if (e.type == SDL_FINGERDOWN) Input::PointerDown(id, p, realTime);
            if (e.type == SDL_FINGERMOTION) Input::PointerMove(id, p);
            if (e.type == SDL_FINGERUP) Input::PointerUp(id, p, realTime);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Input::SetKey(KeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            // Backspace sends no text of its own; it goes into the typed text where it came.
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE)
                Input::State().TypeBackspace();
            return true;
        case SDL_TEXTINPUT:
            Input::State().TypeText(e.text.text);
            return true;
        default:
            return false;
    }
}

// The renderer belongs to the window and goes first. Null checks and ownsVideo let this run after
// an Open that failed halfway.
GameWindow::~GameWindow() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GameWindow::Open(const WindowOptions& options) {
#ifdef __linux__
    // Only the desktop's display servers unless SDL_VIDEODRIVER asks for another: when the display
    // does not answer SDL would fall back to its invisible offscreen driver and run unseen.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as not set. The hint has to come before the video
    // subsystem starts, which is when SDL picks its driver.
    if (!asked || !*asked) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::Log::Error(std::string("The window cannot be opened: ") + SDL_GetError());
        return false;
    }
    // Noted at once, so the destructor gives the subsystem back even if a later step fails.
    ownsVideo = true;
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    int w = options.width, h = options.height;
    // A size asked for on the command line is a window of that size; else the last one, which
    // fills the screen when the settings say so.
    bool full = false;
    // One missing dimension discards both: 800x0 takes the stored pair.
    if (w <= 0 || h <= 0) {
        w = store.Get(game::PlayerPrefNames::WindowWidth);
        h = store.Get(game::PlayerPrefNames::WindowHeight);
        full = store.Get(game::PlayerPrefNames::Fullscreen) != 0;
    }
    // Width and height are replaced together, so 300x600 becomes 1280x720 rather than a mixture.
    if (w < 320 || h < 200) {
        w = 1280;
        h = 720;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (full && !options.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              w, h, flags);
    if (!window) {
        engine::Log::Error(std::string("The window cannot be opened: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window, 320, 200);
    // Text fields (the join page's address) read typed text, not held keys.
    SDL_StartTextInput();
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        engine::Log::Error(std::string("No renderer for the window: ") + SDL_GetError());
        return false;
    }
    // Without this mode SDL would ignore the alpha of filled rectangles and lines.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return true;
}

void GameWindow::OutputSize(int& w, int& h) const {
    w = h = 0;
    if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
}

bool GameWindow::PumpEvents(engine::World& into, double realTime) {
    // Set before the queue is drained, so a resize or F11 in this very call is stored with this
    // world.
    fed = &into;
    engine::World::Scope scope(into);
    engine::Input::BeginFrame(realTime);
    escapePressed = false;
    keysPressed.clear();
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) running = false;
        // Repeats are skipped because a held F11 would otherwise flip the mode over and over.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
            if (e.key.keysym.sym == SDLK_ESCAPE) escapePressed = true;
            if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) running = false;
            if (!(e.key.keysym.mod & KMOD_CTRL)) keysPressed.push_back(KeyName(e.key.keysym.sym));
        }
        // The size of a fullscreen window is the screen's and must not replace the remembered one.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
            !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
            RememberSize();
        }
        FeedInput(into, e, realTime);
    }
    return running;
}

engine::KeyValueStore& GameWindow::Settings() const {
    return fed ? fed->Store() : engine::KeyValueStore::Current();
}

void GameWindow::ToggleFullscreen() {
    SetFullscreen(!IsFullscreen());
}

bool GameWindow::IsFullscreen() const {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void GameWindow::SetFullscreen(bool on) {
    if (!window) return;
    // Stored before the early return, so the setting is written even when the window is already in
    // that mode.
    Settings().Set(game::PlayerPrefNames::Fullscreen, on ? 1 : 0);
    if (on == IsFullscreen()) return;
    // Has to happen while the window still has its own size; after the switch that size is gone.
    if (on) RememberSize();
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        engine::Log::Error(std::string("The window cannot change to fullscreen: ") +
                           SDL_GetError());
}

void GameWindow::RememberSize() const {
    if (!window) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    engine::KeyValueStore& store = Settings();
    store.Set(game::PlayerPrefNames::WindowWidth, w);
    store.Set(game::PlayerPrefNames::WindowHeight, h);
}

}  // namespace platform
