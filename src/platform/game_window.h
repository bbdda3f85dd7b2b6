#pragma once
// The game's window: resizable, F11 for fullscreen, its last size remembered in the settings.
// Each frame it turns the window's events into the input model of the world it is named to feed
// (the mouse is one finger, touches are fingers, keys are held keys): with several battles in one
// process, only the window's own battle sees the window's hand.
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/world.h"

namespace engine {
class KeyValueStore;
}

namespace platform {

// Feeds one SDL event into the given world's input model; false if it is not an input event.
bool FeedInput(engine::World& into, const SDL_Event& event, double realTime);

struct WindowOptions {
    int width = 0;  // 0: the remembered size, else 1280x720
    int height = 0;
    bool hidden = false;
    std::string title = "No Man's Land";
};

class GameWindow {
  public:
    GameWindow() = default;
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens the window and its renderer; false (with SDL's error logged) when there is no display.
    bool Open(const WindowOptions& options);
    SDL_Window* Window() const { return window; }
    SDL_Renderer* Renderer() const { return renderer; }
    // Size of the drawing surface in pixels.
    void OutputSize(int& w, int& h) const;

    // Starts an input frame in the world named and handles every pending event into it; false
    // once the player closed the window (or pressed Ctrl+Q). The window's size and fullscreen
    // choice are stored in that world's settings from then on.
    bool PumpEvents(engine::World& into, double realTime);
    // Escape went down in the last PumpEvents (the battle's pause menu).
    bool EscapePressed() const { return escapePressed; }
    // Keys that went down in the last PumpEvents, by name ("1", "Q"), without Ctrl and repeats.
    const std::vector<std::string>& KeysPressed() const { return keysPressed; }
    void ToggleFullscreen();
    // Fills the screen or goes back to the window, and stores the choice ("Fullscreen").
    void SetFullscreen(bool on);
    bool IsFullscreen() const;
    // Stores the window size ("WindowWidth", "WindowHeight") in the settings of the world the
    // window feeds (the thread's current one before the first PumpEvents).
    void RememberSize() const;

  private:
    engine::KeyValueStore& Settings() const;

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool ownsVideo = false;
    engine::World* fed = nullptr;
    bool escapePressed = false;
    std::vector<std::string> keysPressed;
};

}  // namespace platform
