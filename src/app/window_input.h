#pragma once
// The window's hand as its session's input: each frame the window's events go into that
// session's world alone, then Escape, the keys and a click go to the window player; after the
// step the player's field orders are given, and a battle just loaded opens its view on the
// player's own edge.
#include "app/session.h"
#include "app/window_player.h"
#include "platform/game_window.h"

namespace app {

class WindowInput : public SessionInput {
  public:
    // watched: a battle without the battle screen, whose field a click orders at once.
    // fieldWidth: the half width of the field the view opens on before a startup has sized it.
    WindowInput(platform::GameWindow& window, WindowPlayer& player, bool watched, float fieldWidth)
        : window(window), player(player), watched(watched), fieldWidth(fieldWidth) {}

    void BeforeStep(Session& session) override;
    void AfterStep(Session& session) override;

    // The player closed the window (or pressed Ctrl+Q) among the last frame's events.
    bool Closed() const { return closed; }
    // A scene has loaded: the next frame opens its view on the player's own edge.
    void OpenView() { openingView = true; }

  private:
    platform::GameWindow& window;
    WindowPlayer& player;
    const bool watched;
    const float fieldWidth;
    bool closed = false;
    bool openingView = true;
};

}  // namespace app
