#pragma once
// Draws a scene through the battle camera: the sky and the parallax backdrop, the ground, then
// every active object's sprite, line and text by drawing order and depth, crisp pixels throughout
// (every picture is scaled by one whole factor with nearest-neighbour sampling).
#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/input.h"
#include "engine/look.h"
#include "engine/scene.h"
#include "game/effects/look_kind.h"
#include "platform/art/art_library.h"
#include "platform/particle_system.h"
#include "platform/sprite_batch.h"
#include "platform/texture_atlas.h"
#include "platform/ui_view.h"

namespace engine {
class Animator;
class SpriteRenderer;
class AnimatorController;
class Component;
}  // namespace engine

namespace engine {
class Canvas;
class ColorGrading;
class RainEmitter;
}  // namespace engine

namespace platform {

// Picture pixels per world unit: a soldier's 1.2-unit body is about 22 pixels tall.
inline constexpr float kArtPixelsPerUnit = 18.0f;
// The view shows at least this many world units from bottom to top, whatever the window's shape:
// the strip the soldiers fight on, the mud under it for the buttons, and enough sky above for
// shells in flight and the aircraft, with no more sky than that. A wider screen (a phone held
// sideways) sees more of the front, never smaller soldiers.
inline constexpr float kViewHeight = 7.5f;
// Where the ground line sits, as a share of the view's height from its bottom: the mud below
// holds the trenches' depth and, in its lowest eighth, the buttons, which so never cover a
// soldier; the sky above is as tall as the shells' arcs and the aircraft need.
inline constexpr float kGroundFromBottom = 0.36f;
// The top of the ground: a soldier standing on the trench line has his soles here.
inline constexpr float kGroundSurface = -14.52f;
// How far below an object's position its soles are.
inline constexpr float kSoldierFootOffset = 0.62f;

// The whole factor every picture is scaled by on a screen of this size.
int PixelScale(int screenWidth, int screenHeight);
// Sizes the camera for its screen (half-height from the pixel scale) and sets its height so the
// ground line stands kGroundFromBottom of the view above its bottom edge.
void FitCamera(engine::Camera& camera, int screenWidth, int screenHeight);

// The pose and frame of an animator state after some time in it.
Pose PoseOfState(const std::string& stateName);
int PoseFrame(Pose pose, float normalizedTime, float timeInState);

// How far a soldier in this animator state is sunk into the trench he stands in: 0 on the
// ground, 1 with his soles on the trench floor (dropping in and climbing out go between).
float TrenchSink(const std::string& stateName, float normalizedTime);

// The fontconfig path of DejaVu Sans (or of the closest match), empty when there is none.
std::string FindFontFile(const std::string& family = "DejaVu Sans");

class Renderer {
  public:
    Renderer(SDL_Renderer* renderer, const ArtLibrary& art);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // One frame: backdrop, scene with its particles, the shown screen layers, then the overlay
    // hook.
    void DrawFrame(engine::Scene& scene, const engine::Camera& camera);
    void DrawBackdrop(const engine::Camera& camera);
    void DrawScene(engine::Scene& scene, const engine::Camera& camera);
    // Rain over the view while the scene's rain is shown.
    void DrawRain(engine::Scene& scene, const engine::Camera& camera);
    // Every shown layer of the screen's controls, scaled from the reference screen to the window.
    void DrawUi(engine::Scene& scene, int screenWidth, int screenHeight);
    // Grades what has been drawn so far with the scene's colour grading.
    void ApplyColorGrading(const engine::ColorGrading& grading, int screenWidth, int screenHeight);
    std::function<void(SDL_Renderer&, const engine::Camera&)> drawOverlay;

    // The picture a sprite shows now: by its animator controller's look (soldier, tank, burst),
    // else by its picture key after the short-name aliases; null when the art has nothing.
    const Image* PictureOf(const engine::GameObject& object, const std::string& picture) const;

    int SpritesDrawn() const { return spritesDrawn; }
    // Geometry calls the last frame's sprites took (each a run of one atlas page and blend mode).
    int SpriteBatches() const { return batch.Calls(); }
    // Quads those batches held (a picture is one or a few).
    int SpriteQuads() const { return batch.Quads(); }
    const ParticleSystem& Particles() const { return particles; }
    const TextureAtlas& Atlas() const { return atlas; }
    // Off: every sprite is its own copy from its own texture, the way to check that the batches
    // draw the same picture.
    void SetBatching(bool on) { batching = on; }

  private:
    SDL_Texture* gradeTexture = nullptr;
    int gradeWidth = 0;
    int gradeHeight = 0;
    // The picture enlarged by a whole pixel scale (and mirrored) once, so drawing it is a plain
    // copy: the software renderer stretches and flips slowly.
    // A tint other than plain white is baked into its own copy, so the copy blends on the fast
    // path; fading tints are rounded to a few steps to keep the copies few.
    SDL_Texture* TextureOf(const Image& image, int scale = 1, bool mirror = false,
                           uint32_t tint = 0xffffffffu);
    void DrawNineSlice(const Image& image, int border, const SDL_Rect& dst, uint32_t tint,
                       int scale);
    void DrawSprite(engine::GameObject& o, engine::SpriteRenderer& s, const engine::Camera& camera,
                    int part);
    const Image* PictureOf(const engine::GameObject& object, const engine::Animator* animator,
                           const std::string& picture) const;
    // What the renderer reads from an animator state's name, found once per name.
    struct StateLook {
        Pose pose = Pose::Idle;
        enum Sink : uint8_t { Ground, Entering, ClimbingOut, InTrench } sink = Ground;
    };
    const StateLook& LookOfState(const std::string& stateName) const;
    void DrawRain(const engine::RainEmitter* rain, const engine::Camera& camera);
    enum class DrawnKind : uint8_t { Other, Sprite, Line, Text, Particles, Canvas, Rain, Grading };
    DrawnKind KindOfComponent(const engine::Component& component);
    // By type, looked up only: the drawing order never depends on it.
    std::unordered_map<const std::type_info*, DrawnKind> componentKinds;
    void DrawUi(std::vector<engine::Canvas*> layers, int screenWidth, int screenHeight);
    void DrawParticle(const Particle& p, const engine::Camera& camera);
    SDL_Texture* TextTexture(const std::string& text, int pixelHeight, int& w, int& h);
    void DrawLayer(const char* key, const engine::Camera& camera, float parallax, float bottomY,
                   int scale);

    SDL_Renderer* sdl;
    const ArtLibrary& art;
    struct TextureKey {
        const Image* image;
        int scale;
        bool mirror;
        uint32_t tint;
        bool operator<(const TextureKey& o) const {
            return std::tie(image, scale, mirror, tint) <
                   std::tie(o.image, o.scale, o.mirror, o.tint);
        }
    };
    std::map<TextureKey, SDL_Texture*> textures;
    size_t tintedTextures = 0;
    uint32_t textureFormat = SDL_PIXELFORMAT_RGBA8888;
    struct DrawItem {
        int order;
        float depth;
        size_t sequence;
        engine::GameObject* object;
        engine::Component* component;
        int kind;             // 0 sprite, 1 line, 2 text, 3 front of a trench, 4 particle
        size_t particle = 0;  // which particle, for kind 4
    };
    std::vector<DrawItem> items;  // kept between frames to spare the allocation
    // Found on the scene walk of the last DrawScene, for the rest of the frame.
    const engine::RainEmitter* sceneRain = nullptr;
    const engine::ColorGrading* sceneGrading = nullptr;
    std::vector<engine::Canvas*> sceneCanvases;
    bool software = false;  // SDL's software renderer: tints are baked into copies
    TextureAtlas atlas;
    SpriteBatch batch;
    bool batching = true;
    const Image* trenchFront = nullptr;
    struct CachedState {
        std::string name;
        StateLook look;
        bool known = false;
    };
    // By the address of a controller's state name, checked against the name itself (a freed
    // controller's address may come back with other names).
    mutable std::unordered_map<const std::string*, CachedState> stateLooks;
    ParticleSystem particles;
    const engine::Scene* particleScene = nullptr;
    std::map<int, TTF_Font*> fonts;
    std::map<std::string, SDL_Texture*> textCache;
    std::string fontFile;
    bool ttfReady = false;
    int spritesDrawn = 0;
};

}  // namespace platform
