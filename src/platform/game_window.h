#pragma once
// The game's window: resizable, F11 for fullscreen, its last size remembered in the settings.
// Each frame it turns the window's events into the engine's input model (the mouse is one finger,
// touches are fingers, keys are held keys).
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/input.h"

namespace platform {

// Feeds one SDL event into the engine input model; false if it is not an input event.
bool FeedInput(const SDL_Event& event, double realTime);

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

    // Starts an input frame and handles every pending event; false once the player closed the
    // window (or pressed Ctrl+Q).
    bool PumpEvents(double realTime);
    // Escape went down in the last PumpEvents (the battle's pause menu).
    bool EscapePressed() const { return escapePressed; }
    // Keys that went down in the last PumpEvents, by name ("1", "Q"), without Ctrl and repeats.
    const std::vector<std::string>& KeysPressed() const { return keysPressed; }
    void ToggleFullscreen();
    // Fills the screen or goes back to the window, and stores the choice ("Fullscreen").
    void SetFullscreen(bool on);
    bool IsFullscreen() const;
    // Stores the window size ("WindowWidth", "WindowHeight") in the current settings.
    void RememberSize() const;

  private:
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool ownsVideo = false;
    bool escapePressed = false;
    std::vector<std::string> keysPressed;
};

}  // namespace platform
