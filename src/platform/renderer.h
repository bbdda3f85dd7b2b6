#pragma once
// Draws a scene through the battle camera: the sky and the parallax backdrop, the ground, then
// every active object's sprite, line and text by drawing order and depth, crisp pixels throughout
// (every picture is scaled by one whole factor with nearest-neighbour sampling).
#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/input.h"
#include "engine/scene.h"
#include "platform/art/art_library.h"

namespace engine {
class Animator;
}

namespace platform {

// Picture pixels per world unit: a soldier's 1.2-unit body is about 22 pixels tall.
inline constexpr float kArtPixelsPerUnit = 18.0f;
// The view shows about this many world units across, whatever the window's shape.
inline constexpr float kViewWidth = 24.0f;
// The top of the ground: a soldier standing on the trench line has his soles here.
inline constexpr float kGroundSurface = -14.52f;
// How far below an object's position its soles are.
inline constexpr float kSoldierFootOffset = 0.62f;

// The whole factor every picture is scaled by on a screen of this size.
int PixelScale(int screenWidth, int screenHeight);
// Sizes the camera for its screen (half-height from the pixel scale) and sets its height so the
// ground line sits near the lower third.
void FitCamera(engine::Camera& camera, int screenWidth, int screenHeight);

// The nation and class a soldier's controller name stands for ("German Riflemen").
bool ParseSoldierLook(const std::string& controllerName, Nation& nation, UnitClass& unitClass);
// The pose and frame of an animator state after some time in it.
Pose PoseOfState(const std::string& stateName);
int PoseFrame(Pose pose, float normalizedTime, float timeInState);

// The fontconfig path of DejaVu Sans (or of the closest match), empty when there is none.
std::string FindFontFile(const std::string& family = "DejaVu Sans");

class Renderer {
  public:
    Renderer(SDL_Renderer* renderer, const ArtLibrary& art);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // One frame: backdrop, scene, then the overlay hook (the UI model draws there later).
    void DrawFrame(engine::Scene& scene, const engine::Camera& camera);
    void DrawBackdrop(const engine::Camera& camera);
    void DrawScene(engine::Scene& scene, const engine::Camera& camera);
    std::function<void(SDL_Renderer&, const engine::Camera&)> drawOverlay;

    // The picture a sprite shows now (after the soldier look and the short-name aliases), or
    // null when the art has nothing under that name.
    const Image* PictureOf(const engine::GameObject& object, const std::string& picture) const;

    int SpritesDrawn() const { return spritesDrawn; }

  private:
    // The picture enlarged by a whole pixel scale (and mirrored) once, so drawing it is a plain
    // copy: the software renderer stretches and flips slowly.
    SDL_Texture* TextureOf(const Image& image, int scale = 1, bool mirror = false);
    SDL_Texture* TextTexture(const std::string& text, int pixelHeight, int& w, int& h);
    void DrawLayer(const char* key, const engine::Camera& camera, float parallax, float bottomY,
                   int scale);

    SDL_Renderer* sdl;
    const ArtLibrary& art;
    struct TextureKey {
        const Image* image;
        int scale;
        bool mirror;
        bool operator<(const TextureKey& o) const {
            return std::tie(image, scale, mirror) < std::tie(o.image, o.scale, o.mirror);
        }
    };
    std::map<TextureKey, SDL_Texture*> textures;
    std::map<int, TTF_Font*> fonts;
    std::map<std::string, SDL_Texture*> textCache;
    std::string fontFile;
    bool ttfReady = false;
    int spritesDrawn = 0;
};

}  // namespace platform
