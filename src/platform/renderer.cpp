/*
 * Draws one frame of a scene through an SDL renderer: backdrop, sorted world items, rain, colour
 * grading, screen layers and an optional overlay. DrawFrame fixes that order. DrawScene walks the
 * objects once and leaves behind the rain, grading and canvases that DrawFrame uses next, so it
 * has to run before them. Upright sprites at their plain size are gathered in a batch from the
 * atlas, and direct SDL drawing in DrawScene flushes that batch first, or things would overlap in
 * the wrong order. Textures, texts and fonts are made on first use and cached.
 */
#include "platform/renderer.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "engine/animator.h"
#include "engine/animator_controller.h"
#include "engine/clock.h"
#include "engine/color_grading.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/particle_emitter.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "platform/art/scenery_art.h"
#include "platform/art/ui_art.h"

namespace platform {

namespace {

// PictureOf searches these pairs after a direct lookup has failed, so a picture stored in the art
// under the short name itself would win.
struct Alias {
    const char* name;
    const char* key;
};
// Short names the scenes use for pictures, and the art's keys for them.
constexpr Alias kAliases[] = {
    {"shadow", "Shadow"},
    {"officer_star", "OfficerStar"},
    {"boost_star", "BoostStar"},
    {"trench", "TrenchBack"},
    {"button", "UI/Button"},
    {"panel", "UI/Panel"},
    {"tracer", "Tracer"},
    {"crater", "Crater/1"},
    {"combat_marker", "CombatMarker"},
    {"mortar_warning", "MortarWarning"},
};

// Pictures that are numbered frames of a loop, played at this rate.
constexpr float kLoopFramesPerSecond = 10.0f;

// The front of a trench (parapet and sandbags) goes over the soldiers standing in it.
constexpr int kTrenchFrontOrder = 10;
// Within an order greater depths are drawn first, so this hugely negative depth puts the trench
// front after ordinary items of the same order.
constexpr float kFrontDepth = -1e30f;

// A tint packed as RGBA bytes; fades round to steps of 1/16 so a fading picture needs few copies.
uint32_t PackTint(engine::Color c) {
    const auto q = [](float v) {
        const int b = static_cast<int>(std::lround(engine::Clamp01(v) * 255.0f));
        return static_cast<uint32_t>(b >= 250 ? 255 : (b + 8) / 16 * 16);
    };
    return q(c.r) << 24 | q(c.g) << 16 | q(c.b) << 8 | q(c.a);
}

// Copies over this many are made on the fly with the renderer's slow tint instead.
constexpr size_t kMaxTintedTextures = TextureAtlas::kMaxTinted;

// SDL's own renderer, which blends pixel by pixel on the CPU.
bool IsSoftware(SDL_Renderer* sdl) {
    // A failed query counts as not software.
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Pictures in the window's own pixel layout blit without a conversion per pixel.
uint32_t TextureFormatFor(SDL_Renderer* sdl) {
    if (SDL_Window* window = SDL_RenderGetWindow(sdl)) {
        const Uint32 f = SDL_GetWindowPixelFormat(window);
        // Both formats keep red, green and blue in the same bits. When this one is chosen,
        // TextureOf has to reorder the art's RGBA pixels to match.
        if (f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888) {
            return SDL_PIXELFORMAT_ARGB8888;
        }
    }
    return SDL_PIXELFORMAT_RGBA8888;
}

// Clamping comes first, so a brightened value such as 1.2 ends at 255 instead of wrapping round;
// 0.5 gives 128.
Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(engine::Clamp01(v) * 255.0f));
}

// The rainbow tint of a hue in 0..1.
engine::Color Rainbow(float hue) {
    // Whole turns are dropped, so 1.25 equals 0.25. That hue gives h 1.5 and x 0.5, which is case
    // 1: half red and full green.
    const float h = (hue - std::floor(hue)) * 6.0f;
    const float x = 1 - std::fabs(std::fmod(h, 2.0f) - 1);
    switch (static_cast<int>(h)) {
        case 0:
            return {1, x, 0, 1};
        case 1:
            return {x, 1, 0, 1};
        case 2:
            return {0, 1, x, 1};
        case 3:
            return {0, x, 1, 1};
        case 4:
            return {x, 0, 1, 1};
        default:
            return {1, 0, x, 1};
    }
}

// Tells PoseFrame which poses wrap round. The others stop on their last frame, so a dead soldier
// stays down; a newly added pose plays once unless it is listed here.
bool Loops(Pose pose) {
    switch (pose) {
        case Pose::Idle:
        case Pose::Walk:
        case Pose::StandAim:
        case Pose::CrouchAim:
        case Pose::LieAim:
        case Pose::TrenchStand:
        case Pose::TrenchCrouch:
        case Pose::MortarIdle:
            return true;
        default:
            return false;
    }
}

}  // namespace

// How far a soldier has sunk into the trench, from 0 on the ground to 1 on its floor. Entering is
// finished after two thirds of the state: t 0.5 gives 0.75. "TrenchEnter" must be tested before
// the "Trench" prefix, which it matches as well. DrawSprite does the same sums from its cached
// state looks, so a change here has to be made there too.
float TrenchSink(const std::string& s, float t) {
    t = engine::Clamp01(t);
    if (s == "TrenchEnter") return std::min(1.0f, t * 1.5f);
    if (s == "ClimbOut") return 1 - t;
    if (s.rfind("Trench", 0) == 0) return 1;
    return 0;
}

int PixelScale(int screenWidth, int screenHeight) {
    (void)screenWidth;
    // The largest whole scale that still shows kViewHeight units.
    const float s = static_cast<float>(screenHeight) / (kViewHeight * kArtPixelsPerUnit);
    // Rounding down keeps at least kViewHeight units in view. A screen too low for scale 1 would
    // round to 0, so it is held at 1 and shows fewer units.
    return std::clamp(static_cast<int>(std::floor(s)), 1, 12);
}

// Fits the camera to the whole-number pixel scale, so the visible height follows from the scale
// and not the other way round. DrawBackdrop and DrawSprite work out the same scale from the screen
// size stored here.
void FitCamera(engine::Camera& camera, int screenWidth, int screenHeight) {
    // A screen size of zero would leave the camera with no height to divide by.
    camera.screenWidth = std::max(1, screenWidth);
    camera.screenHeight = std::max(1, screenHeight);
    const float ppu = PixelScale(camera.screenWidth, camera.screenHeight) * kArtPixelsPerUnit;
    camera.halfHeight = camera.screenHeight / ppu / 2.0f;
    // The lower edge of the view is position.y - halfHeight. With a kGroundFromBottom of 0.25 the
    // camera sits half a halfHeight above the ground, which leaves the ground a quarter of the
    // view above the lower edge.
    camera.position.y = kGroundSurface + camera.halfHeight * (1 - 2 * kGroundFromBottom);
}

// Several animator states share one pose, and a name missing from the table falls back to Idle, so
// a new state draws as an idle soldier until it is added here.
Pose PoseOfState(const std::string& s) {
    // Built on the first call and kept, since this is asked for by name while drawing.
    static const std::map<std::string, Pose, std::less<>> table = {
        {"Default", Pose::Idle},
        {"Walk1", Pose::Walk},
        {"Walk2", Pose::Walk},
        {"WalkMortar", Pose::Walk},
        {"StandAim", Pose::StandAim},
        {"StandFire", Pose::StandFire},
        {"StandReload", Pose::StandReload},
        {"CrouchDown", Pose::CrouchAim},
        {"CrouchAim", Pose::CrouchAim},
        {"CrouchFire", Pose::CrouchFire},
        {"CrouchReload", Pose::CrouchReload},
        {"CrouchUp", Pose::StandAim},
        {"LayDown", Pose::GetDown},
        {"LayAim", Pose::LieAim},
        {"LayFire", Pose::LieFire},
        {"LayReload", Pose::LieReload},
        {"LayUp", Pose::StandUp},
        {"TrenchEnter", Pose::TrenchEnter},
        {"TrenchStand", Pose::TrenchStand},
        {"TrenchStandFire", Pose::TrenchFire},
        {"TrenchStandReload", Pose::TrenchStand},
        {"TrenchCrouch", Pose::TrenchCrouch},
        {"TrenchCrouchFire", Pose::TrenchCrouchFire},
        {"TrenchCrouchUp", Pose::TrenchStand},
        {"ClimbOut", Pose::ClimbOut},
        {"MortarDeploy", Pose::MortarDeploy},
        {"MortarIdle", Pose::MortarIdle},
        {"MortarFire", Pose::MortarFire},
        {"GrenadeThrow", Pose::GrenadeThrow},
        {"Death", Pose::Death},
    };
    auto it = table.find(s);
    return it == table.end() ? Pose::Idle : it->second;
}

int PoseFrame(Pose pose, float normalizedTime, float timeInState) {
    const int count = PoseFrameCount(pose);
    if (count <= 1) return 0;
    // Two frames a second: with four frames, 1.7 seconds in the state give frame 3.
    if (pose == Pose::Idle) {
        // Idle breathes slowly whatever the state's length.
        return static_cast<int>(timeInState * 2.0f) % count;
    }
    // Normalised time may run past 1. With four frames, 1.3 gives 5: a looping pose shows frame 1,
    // the others stay on frame 3. Negative times count as 0.
    const int f = static_cast<int>(std::floor(std::max(0.0f, normalizedTime) * count));
    return Loops(pose) ? f % count : std::min(f, count - 1);
}

// Asks fontconfig for the closest match, so the file may belong to another family when the wanted
// one is not installed. The result is empty when fontconfig does not start or finds nothing.
std::string FindFontFile(const std::string& family) {
    std::string path;
    if (!FcInit()) return path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        // The file name belongs to the match, so it is copied before the match is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

// Members are built in the order of their declaration, not of this list, so textureFormat must be
// declared before the atlas that takes it. trenchFront may be null; DrawSprite then skips the
// trench front.
Renderer::Renderer(SDL_Renderer* renderer, const ArtLibrary& art)
    : sdl(renderer),
      art(art),
      textureFormat(TextureFormatFor(renderer)),
      software(IsSoftware(renderer)),
      atlas(renderer, textureFormat),
      batch(renderer),
      trenchFront(art.Find("TrenchFront")),
      particles(art) {
    // Without TTF or a font file the renderer still works: TextTexture returns null and its
    // callers leave the text out.
    if (TTF_WasInit() || TTF_Init() == 0) {
        ttfReady = true;
        fontFile = FindFontFile();
        if (fontFile.empty()) engine::Log::Warning("No font found: world texts are not drawn");
    }
}

// The SDL renderer is not owned here and has to outlive this object, because destroying it frees
// its textures too and these calls would then touch freed memory.
Renderer::~Renderer() {
    for (auto& [key, texture] : textures) SDL_DestroyTexture(texture);
    for (auto& [text, texture] : textCache) SDL_DestroyTexture(texture);
    for (auto& [size, font] : fonts) TTF_CloseFont(font);
    if (gradeTexture) SDL_DestroyTexture(gradeTexture);
}

// Returns the picture as a texture enlarged by a whole factor, mirrored and tinted as asked, made
// once and then cached. The image's address is part of the key, so images must stay where they are
// while the renderer lives. The result is null when SDL cannot make the texture or the limit on
// tinted copies is reached.
SDL_Texture* Renderer::TextureOf(const Image& image, int scale, bool mirror, uint32_t tint) {
    scale = std::max(1, scale);
    const TextureKey key{&image, scale, mirror, tint};
    auto it = textures.find(key);
    if (it != textures.end()) return it->second;
    // Comes after the lookup, so tinted copies that exist keep being used and only new ones are
    // refused. DrawSprite then falls back to the untinted texture.
    if (tint != 0xffffffffu && tintedTextures >= kMaxTintedTextures) return nullptr;
    const int w = image.width * scale, h = image.height * scale;
    std::vector<uint32_t> pixels(static_cast<std::size_t>(w) * h);
    bool opaque = true;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // At scale 3 the columns 0 to 2 all read source column 0, or the last source column
            // when mirrored.
            const int sx = mirror ? image.width - 1 - x / scale : x / scale;
            uint32_t p = image.At(sx, y / scale);
            if (tint != 0xffffffffu) p = ModulatePixel(p, tint);
            // Judged after tinting, so a half-clear tint makes a solid picture blend.
            opaque = opaque && (p & 0xFF) == 0xFF;
            // Moves alpha from the lowest byte to the highest: 0x11223344 becomes 0x44112233.
            if (textureFormat == SDL_PIXELFORMAT_ARGB8888) p = p >> 8 | p << 24;
            pixels[static_cast<std::size_t>(y) * w + x] = p;
        }
    }
    SDL_Texture* t = SDL_CreateTexture(sdl, textureFormat, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t) {
        SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
        // Opaque pictures (sky, mud) skip blending altogether.
        SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    }
    // A failure is stored as null as well, so it is not tried again on each draw.
    textures.emplace(key, t);
    if (tint != 0xffffffffu) ++tintedTextures;
    return t;
}

// Cached by the address of the name, which spares a table lookup by text for each soldier drawn.
const Renderer::StateLook& Renderer::LookOfState(const std::string& name) const {
    CachedState& cached = stateLooks[&name];
    // An address can come to hold another string, so the text is compared too and the entry worked
    // out again when it differs.
    if (!cached.known || cached.name != name) {
        cached.known = true;
        cached.name = name;
        cached.look.pose = PoseOfState(name);
        if (name == "TrenchEnter") {
            cached.look.sink = StateLook::Entering;
        } else if (name == "ClimbOut") {
            cached.look.sink = StateLook::ClimbingOut;
        } else if (name.rfind("Trench", 0) == 0) {
            cached.look.sink = StateLook::InTrench;
        } else {
            cached.look.sink = StateLook::Ground;
        }
    }
    return cached.look;
}

const Image* Renderer::PictureOf(const engine::GameObject& object,
                                 const std::string& picture) const {
    return PictureOf(object, object.GetComponent<engine::Animator>(), picture);
}

// Finds the picture an object shows now, or null for nothing to draw. An animator with a soldier,
// tank or explosion look decides by its state and ignores the name; the other looks go on to the
// lookup by name.
const Image* Renderer::PictureOf(const engine::GameObject& object, const engine::Animator* animator,
                                 const std::string& picture) const {
    (void)object;
    if (animator) {
        const engine::Look& look = animator->Controller().look;
        const std::string& state = animator->CurrentStateName();
        switch (game::KindOf(look)) {
            case game::LookKind::Soldier: {
                const Pose pose = LookOfState(state).pose;
                const int frame =
                    PoseFrame(pose, animator->NormalizedTime(), animator->TimeInState());
                return &art.SoldierFrame(game::NationOf(look), game::ClassOf(look), pose, frame);
            }
            case game::LookKind::Tank: {
                // The tracks turn while it drives, a wreck once it is dead.
                std::string family = "Tank/";
                family += NationName(game::NationOf(look));
                if (state == "Wreck") return art.Find(family + "/Wreck");
                int frame = 0;
                if (state == "Drive") {
                    // Three track pictures at ten a second: game time 0.25 gives picture 2. The
                    // clock is shared, so driving tanks step together.
                    frame = static_cast<int>(engine::Time::GameTime() * kLoopFramesPerSecond) % 3;
                }
                return art.Find(family + "/Track" + std::to_string(frame));
            }
            case game::LookKind::Explosion: {
                // The burst plays once, while its animator is in the burst state.
                if (state != "Burst") return nullptr;
                // Five pictures over the state: 0.5 gives picture 2. A time of 1 would give 5,
                // hence the clamp to 4.
                const int f = static_cast<int>(animator->NormalizedTime() * 5);
                return art.Find("Explosion/" + std::to_string(std::clamp(f, 0, 4)));
            }
            case game::LookKind::Picture:
            case game::LookKind::Trench:
                break;
        }
    }
    // Also protects the access to the first character below.
    if (picture.empty()) return nullptr;
    if (const Image* image = art.Find(picture)) return image;
    for (const Alias& a : kAliases) {
        if (picture == a.name) return art.Find(a.key);
    }
    // "fire" or "Fire": the numbered frames of a loop.
    std::string key = picture;
    // The cast to unsigned char matters because toupper is undefined for negative values.
    key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    // Counting down finds the highest numbered frame, up to eight. Frames must run from 0 without
    // gaps, or a missing one comes back as null. With frames 0 to 3, game time 0.75 gives f 7 and
    // so frame 3.
    for (int count = 8; count > 0; --count) {
        if (art.Find(key + "/" + std::to_string(count - 1))) {
            const int f = static_cast<int>(engine::Time::GameTime() * kLoopFramesPerSecond);
            return art.Find(key + "/" + std::to_string(f % count));
        }
    }
    return art.Find(key);
}

// Repeats a picture across the screen with its lower edge at bottomY, scrolling more slowly than
// the ground.
void Renderer::DrawLayer(const char* key, const engine::Camera& camera, float parallax,
                         float bottomY, int scale) {
    const Image* image = art.Find(key);
    if (!image) return;
    SDL_Texture* t = TextureOf(*image, scale);
    const float ppu = scale * kArtPixelsPerUnit;
    const int w = image->width * scale;
    const int h = image->height * scale;
    // The layer lags behind the camera by its parallax: 1 moves with it, 0 stays on the ground.
    const float layerX = camera.position.x * (1 - parallax);
    // With the camera at x 10 and a parallax of 0.1 the layer sits at x 9, so it has slid 1 unit
    // across the view while the ground has slid 10.
    const engine::Vec2 origin = camera.WorldToScreen({layerX, bottomY});
    // Brings the first tile to the left edge or just beyond it: an origin of 250 with tiles 200
    // wide gives 50 and then -150. Starting at 50 would leave a gap on the left.
    int x0 = static_cast<int>(std::lround(origin.x)) % w;
    if (x0 > 0) x0 -= w;
    const int y = static_cast<int>(std::lround(origin.y)) - h;
    (void)ppu;
    for (int x = x0; x < camera.screenWidth; x += w) {
        SDL_Rect dst{x, y, w, h};
        SDL_RenderCopy(sdl, t, nullptr, &dst);
    }
}

// Paints from back to front: sky, clouds, hills, trees, then the earth over everything below the
// ground line.
void Renderer::DrawBackdrop(const engine::Camera& camera) {
    const int scale = PixelScale(camera.screenWidth, camera.screenHeight);
    // The sky ends and the earth begins at this same rounded row, so no seam can open between
    // them.
    const int groundY = static_cast<int>(std::lround(camera.WorldToScreen({0, kGroundSurface}).y));
    SDL_SetRenderDrawColor(sdl, 120, 128, 132, 255);
    SDL_RenderClear(sdl);
    if (const Image* sky = art.Find("Sky/Gradient")) {
        // The zenith colour above the picture, then the picture at the common scale down to the
        // horizon.
        const uint32_t top = sky->At(0, 0);
        SDL_SetRenderDrawColor(sdl, top >> 24, (top >> 16) & 0xff, (top >> 8) & 0xff, 255);
        SDL_RenderClear(sdl);
        const int h = sky->height * scale;
        // Tiles start at the screen's edge whatever the camera does, so the sky does not scroll.
        for (int x = 0; x < camera.screenWidth; x += sky->width * scale) {
            SDL_Rect dst{x, groundY - h, sky->width * scale, h};
            SDL_RenderCopy(sdl, TextureOf(*sky, scale), nullptr, &dst);
        }
    }
    const float ppu = scale * kArtPixelsPerUnit;
    const float skyBottom = kGroundSurface + 0.0f;
    DrawLayer("Sky/CloudsFar", camera, 0.1f, skyBottom + 4.5f, scale);
    DrawLayer("Sky/CloudsNear", camera, 0.25f, skyBottom + 2.5f, scale);
    // 1.0f / ppu * scale is the height of one art pixel in world units, so hills and trees end one
    // art pixel above the ground line.
    DrawLayer("Hills", camera, 0.45f, skyBottom + 1.0f / ppu * scale, scale);
    DrawLayer("RuinedTrees", camera, 0.7f, skyBottom + 1.0f / ppu * scale, scale);

    SDL_SetRenderDrawColor(sdl, 58, 44, 32, 255);
    // The plain fill stays visible when there is no mud picture.
    SDL_Rect earth{0, groundY, camera.screenWidth, camera.screenHeight - groundY};
    SDL_RenderFillRect(sdl, &earth);
    if (const Image* mud = art.Find("Ground/Mud")) {
        SDL_Texture* t = TextureOf(*mud, scale);
        const int w = mud->width * scale;
        const int h = mud->height * scale;
        // Anchored at world x 0, so the mud moves with the ground, unlike the layers behind it.
        const engine::Vec2 origin = camera.WorldToScreen({0, kGroundSurface});
        int x0 = static_cast<int>(std::lround(origin.x)) % w;
        if (x0 > 0) x0 -= w;
        for (int y = groundY; y < camera.screenHeight; y += h) {
            for (int x = x0; x < camera.screenWidth; x += w) {
                SDL_Rect dst{x, y, w, h};
                SDL_RenderCopy(sdl, t, nullptr, &dst);
            }
        }
    }
}

// Returns a white texture of one line of text, or null when there is nothing to draw. w and h are
// written only along with a texture, so callers set them first.
SDL_Texture* Renderer::TextTexture(const std::string& text, int pixelHeight, int& w, int& h) {
    if (!ttfReady || fontFile.empty() || text.empty()) return nullptr;
    // Clamped before the key is built, so sizes 200 and 300 share one entry.
    pixelHeight = std::clamp(pixelHeight, 6, 200);
    const std::string cacheKey = std::to_string(pixelHeight) + "|" + text;
    auto it = textCache.find(cacheKey);
    if (it == textCache.end()) {
        // The whole cache is emptied at once, including textures returned earlier, so a caller
        // must draw its texture before asking for the next one.
        if (textCache.size() > 512) {
            for (auto& [k, t] : textCache) SDL_DestroyTexture(t);
            textCache.clear();
        }
        TTF_Font*& font = fonts[pixelHeight];
        // One font is kept per pixel height. A font that failed to open stays null and is tried
        // again with the next new text.
        if (!font) font = TTF_OpenFont(fontFile.c_str(), pixelHeight);
        SDL_Texture* texture = nullptr;
        if (font) {
            // Rendered in white so that the colour can be set when drawing and need not be part of
            // the key.
            SDL_Surface* s =
                TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
            if (s) {
                texture = SDL_CreateTextureFromSurface(sdl, s);
                SDL_FreeSurface(s);
            }
        }
        // Null is stored too, so a text that cannot be rendered does not cost a new attempt each
        // frame.
        it = textCache.emplace(cacheKey, texture).first;
    }
    if (it->second) SDL_QueryTexture(it->second, nullptr, nullptr, &w, &h);
    return it->second;
}

// Draws one sprite, or with part 3 the front of its trench. Upright sprites at their plain size go
// into the batch; turned or stretched ones, and those too large for the atlas, are copied directly
// after a flush.
void Renderer::DrawSprite(engine::GameObject& o, engine::SpriteRenderer& s,
                          const engine::Camera& camera, int part) {
    const engine::Animator* animator = o.GetComponent<engine::Animator>();
    const Image* image = part == 3 ? trenchFront : PictureOf(o, animator, s.picture);
    if (!image) return;
    const int scale = PixelScale(camera.screenWidth, camera.screenHeight);
    const float ppu = 1.0f / camera.UnitsPerPixel();
    const engine::Vec3 p = o.Position() + engine::Vec3{s.drawOffset.x, s.drawOffset.y, 0};
    // A flipped sprite on a mirrored object comes out unflipped.
    const bool flip = o.Mirrored() != s.flipX;
    // SDL's positive angles turn clockwise, hence the change of sign.
    const double angle = -o.Rotation();
    engine::Color tint = s.color;
    if (s.hueShift > 0) {
        const engine::Color r = Rainbow(s.hueShift);
        tint = {tint.r * r.r, tint.g * r.g, tint.b * r.b, tint.a};
    }
    const uint32_t packed = PackTint(tint);
    // Rotated pictures are turned (and flipped) by the renderer; the rest are plain copies.
    const bool mirrorCopy = angle == 0 && flip;
    // A negative scale changes neither the direction nor the sign of the size; mirroring comes
    // from flip alone.
    const int w = static_cast<int>(std::lround(image->width * scale * std::fabs(s.scale.x)));
    const int h = static_cast<int>(std::lround(image->height * scale * std::fabs(s.scale.y)));
    engine::Vec2 anchor = camera.WorldToScreen(p.XY());
    SDL_Rect dst;
    // Soldiers and trenches are told by the size of their picture, so another picture of exactly
    // that size would be placed like one.
    const bool soldier =
        image->width == kSoldierFrameWidth && image->height == kSoldierFrameHeight && animator;
    const bool trench = image->width == kTrenchWidth && image->height == kTrenchHeight;
    if (soldier) {
        // The soles on the ground under the soldier's position, or on the trench floor when he
        // is in one.
        anchor.y += kSoldierFootOffset * ppu;
        float sinking = 0;
        const float t = engine::Clamp01(animator->NormalizedTime());
        // The same sums as TrenchSink, without comparing state names for each soldier.
        switch (LookOfState(animator->CurrentStateName()).sink) {
            case StateLook::Entering:
                sinking = std::min(1.0f, t * 1.5f);
                break;
            case StateLook::ClimbingOut:
                sinking = 1 - t;
                break;
            case StateLook::InTrench:
                sinking = 1;
                break;
            case StateLook::Ground:
                break;
        }
        const float sink = sinking * (kTrenchFloorRow - kTrenchGroundRow);
        // The pivot column is mirrored with the picture: in a frame 32 wide, column 10 becomes 21.
        // Otherwise a soldier would jump sideways on turning round.
        const int pivotX = flip ? image->width - 1 - kSoldierPivotX : kSoldierPivotX;
        // The + 1 puts the lower edge of the pivot row on the anchor. The sink is rounded in art
        // pixels before scaling, so he moves down by whole art pixels.
        dst = {static_cast<int>(std::lround(anchor.x)) - pivotX * scale,
               static_cast<int>(std::lround(anchor.y)) - (kSoldierPivotY + 1) * scale +
                   static_cast<int>(std::lround(sink)) * scale,
               w, h};
    } else if (trench) {
        // The trench's ground row level with the ground around it.
        anchor.y += kSoldierFootOffset * ppu;
        dst = {static_cast<int>(std::lround(anchor.x)) - w / 2,
               static_cast<int>(std::lround(anchor.y)) - kTrenchGroundRow * scale, w, h};
    } else {
        dst = {static_cast<int>(std::lround(anchor.x)) - w / 2,
               static_cast<int>(std::lround(anchor.y)) - h / 2, w, h};
    }
    // The atlas holds pictures at whole scales, so a stretched sprite cannot come from it.
    if (batching && angle == 0 && w == image->width * scale && h == image->height * scale) {
        // From the atlas: the picture's visible box where the whole picture would go.
        SDL_Color color{255, 255, 255, 255};
        // SDL's software renderer blends a tinted copy far more slowly than a plain one, so it
        // gets the tint baked into a copy of its own; a renderer that tints as it draws gets the
        // same rounded tint as the vertices' colour, sparing a copy (and an upload in the middle
        // of the battle) for every step of every fading picture.
        const TextureAtlas::Entry* entry = nullptr;
        if (packed != 0xffffffffu && !software) {
            entry = atlas.Find(*image, scale, mirrorCopy);
            color = {static_cast<Uint8>(packed >> 24), static_cast<Uint8>(packed >> 16),
                     static_cast<Uint8>(packed >> 8), static_cast<Uint8>(packed)};
        } else {
            entry = atlas.Find(*image, scale, mirrorCopy, packed);
        }
        // No tinted copy was to be had: the plain picture is used with the exact tint as vertex
        // colour.
        if (!entry) {
            entry = atlas.Find(*image, scale, mirrorCopy);
            color = {ToByte(tint.r), ToByte(tint.g), ToByte(tint.b), ToByte(tint.a)};
        }
        if (entry && !entry->tooLarge) {
            const TextureAtlas::Piece* pieces = atlas.Pieces() + entry->firstPiece;
            const SDL_BlendMode blend = entry->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            // An entry without a page adds nothing to the batch but still counts as a drawn
            // sprite.
            for (uint32_t i = 0; entry->page && i < entry->pieces; ++i) {
                const TextureAtlas::Piece& piece = pieces[i];
                const SDL_Rect to{dst.x + piece.offsetX, dst.y + piece.offsetY, piece.source.w,
                                  piece.source.h};
                batch.Add(entry->page, blend, piece.source, to, color);
            }
            ++spritesDrawn;
            return;
        }
    }
    // Sprites gathered so far lie underneath this one and have to reach the screen first.
    batch.Flush();
    // Asks for a copy with the tint baked in, then for the plain one to be tinted while drawing.
    SDL_Texture* t = TextureOf(*image, scale, mirrorCopy, packed);
    const bool baked = t != nullptr;
    if (!t) t = TextureOf(*image, scale, mirrorCopy);
    if (!t) return;
    if (baked) {
        // An untinted texture is shared and may still carry the tint of an earlier fallback, so it
        // is reset here.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    } else {
        SDL_SetTextureColorMod(t, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
        SDL_SetTextureAlphaMod(t, ToByte(tint.a));
    }
    if (angle == 0) {
        SDL_RenderCopy(sdl, t, nullptr, &dst);
    } else {
        // Without a given centre SDL turns the picture about the middle of dst, for soldiers too,
        // not about their feet.
        SDL_RenderCopyEx(sdl, t, nullptr, &dst, angle, nullptr,
                         flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
    ++spritesDrawn;
}

void Renderer::DrawParticle(const Particle& p, const engine::Camera& camera) {
    const Image* image = p.image;
    if (!image) {
        // Flames flicker through their loop, each particle at its own phase.
        const int f = static_cast<int>((p.age + p.angle) * kLoopFramesPerSecond * 1.5f);
        image = art.Find("Fire/" + std::to_string(f % 4));
        if (!image) return;
    }
    const float alpha = p.color.a * p.Opacity();
    if (alpha <= 0.01f) return;
    const int scale = PixelScale(camera.screenWidth, camera.screenHeight);
    SDL_Texture* t = TextureOf(*image, scale);
    if (!t) return;
    SDL_SetTextureColorMod(t, ToByte(p.color.r), ToByte(p.color.g), ToByte(p.color.b));
    SDL_SetTextureAlphaMod(t, ToByte(alpha));
    const int w = std::max(1, static_cast<int>(std::lround(image->width * scale * p.size)));
    const int h = std::max(1, static_cast<int>(std::lround(image->height * scale * p.size)));
    const engine::Vec2 at = camera.WorldToScreen(p.position);
    const SDL_Rect dst{static_cast<int>(std::lround(at.x)) - w / 2,
                       static_cast<int>(std::lround(at.y)) - h / 2, w, h};
    // Turned in steps of 90 degrees so the pixels stay square.
    const double angle = std::floor(p.angle / 90.0f) * 90.0;
    // A particle without spin is drawn upright whatever its angle, which covers flames and also
    // clods, whose spin is set to 0 when they land.
    if (angle == 0 || p.spin == 0) {
        SDL_RenderCopy(sdl, t, nullptr, &dst);
    } else {
        SDL_RenderCopyEx(sdl, t, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
    }
    // The texture comes from the shared cache and other drawing uses it without setting a tint, so
    // it is handed back plain.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
}

Renderer::DrawnKind Renderer::KindOfComponent(const engine::Component& c) {
    // Exact types, as a cast walk over every component would be far dearer; each type's answer is
    // kept by its type_info's address, so most components cost a lookup instead of a name
    // comparison per kind.
    const std::type_info& type = typeid(c);
    auto it = componentKinds.find(&type);
    if (it != componentKinds.end()) return it->second;
    DrawnKind kind = DrawnKind::Other;
    // The types must match exactly: a class derived from one of these comes out as Other and is
    // not drawn.
    if (type == typeid(engine::SpriteRenderer)) {
        kind = DrawnKind::Sprite;
    } else if (type == typeid(engine::LineRenderer)) {
        kind = DrawnKind::Line;
    } else if (type == typeid(engine::TextRenderer)) {
        kind = DrawnKind::Text;
    } else if (type == typeid(engine::ParticleEmitter)) {
        kind = DrawnKind::Particles;
    } else if (type == typeid(engine::Canvas)) {
        kind = DrawnKind::Canvas;
    } else if (type == typeid(engine::RainEmitter)) {
        kind = DrawnKind::Rain;
    } else if (type == typeid(engine::ColorGrading)) {
        kind = DrawnKind::Grading;
    }
    componentKinds.emplace(&type, kind);
    return kind;
}

// Collects everything visible in one walk over the scene, sorts it and draws it. On the way it
// fills sceneRain, sceneGrading and sceneCanvases for DrawFrame.
void Renderer::DrawScene(engine::Scene& scene, const engine::Camera& camera) {
    // Particles belong to the scene they burst in, so they are dropped when another one is drawn.
    if (particleScene != &scene) {
        particles.Clear();
        particleScene = &scene;
    }
    items.clear();
    // These point into the scene and are found afresh on each call, so nothing from the frame
    // before can linger.
    sceneRain = nullptr;
    sceneGrading = nullptr;
    sceneCanvases.clear();
    size_t sequence = 0;
    const float margin = 4.0f;
    // Sprites and texts are left out by their position, not their width. The margin of 4 units
    // keeps those whose position is just outside but whose picture reaches into view.
    const float left = camera.position.x - camera.HalfWidth() - margin;
    const float right = camera.position.x + camera.HalfWidth() + margin;
    const std::vector<engine::GameObject*> objects = scene.Objects();
    const size_t count = objects.size();
    for (size_t i = 0; i < count; ++i) {
        // The walk waits on memory, not work: ask for the objects ahead, and for the components
        // of the one after next, while this one is looked at.
        if (i + 8 < count) __builtin_prefetch(objects[i + 8]);
        if (i + 2 < count) {
            for (const auto& c : objects[i + 2]->Components()) __builtin_prefetch(c.get());
        }
        engine::GameObject* o = objects[i];
        if (o->IsBeingRemoved()) continue;
        const bool active = o->ActiveInHierarchy();
        // Inactive objects get a dummy position, as nothing of theirs that needs one is used
        // below.
        const engine::Vec3 p = active ? o->Position() : engine::Vec3{};
        const bool onScreen = p.x >= left && p.x <= right;
        bool canvasSeen = false;
        for (const auto& c : o->Components()) {
            if (c->IsRemoved()) continue;
            const DrawnKind kind = KindOfComponent(*c);
            if (kind == DrawnKind::Other) continue;
            if (kind == DrawnKind::Sprite) {
                if (!active || !onScreen || !c->Enabled()) continue;
                auto* s = static_cast<engine::SpriteRenderer*>(c.get());
                if (s->color.a <= 0.004f) continue;
                items.push_back({s->order, p.z, sequence++, o, s, 0});
                // A trench gives two items from one sprite: its back at the sprite's own order and
                // its front above the soldiers.
                if (game::KindOf(s->look) == game::LookKind::Trench) {
                    items.push_back({kTrenchFrontOrder, kFrontDepth, sequence++, o, s, 3});
                }
            } else if (kind == DrawnKind::Line) {
                // Lines are not tested against the screen, because a line can cross the view while
                // its object lies outside it.
                if (!active || !c->Enabled()) continue;
                auto* l = static_cast<engine::LineRenderer*>(c.get());
                items.push_back({l->order, p.z, sequence++, o, l, 1});
            } else if (kind == DrawnKind::Text) {
                if (!active || !onScreen || !c->Enabled()) continue;
                auto* t = static_cast<engine::TextRenderer*>(c.get());
                items.push_back({t->order, p.z, sequence++, o, t, 2});
            } else if (kind == DrawnKind::Particles) {
                if (!active || !c->Enabled()) continue;
                // Emitters off screen are passed on too. Notice bursts each emitter once and needs
                // to see it when it appears.
                particles.Notice(*static_cast<engine::ParticleEmitter*>(c.get()), p.XY());
            } else if (kind == DrawnKind::Canvas) {
                // The rest of the frame's lookups, on this one walk: the first rain and grading
                // of the scene and every object's first screen layer, active or not, as the
                // scene's own lookups find them.
                if (!canvasSeen) sceneCanvases.push_back(static_cast<engine::Canvas*>(c.get()));
                canvasSeen = true;
            } else if (kind == DrawnKind::Rain) {
                if (!sceneRain) sceneRain = static_cast<engine::RainEmitter*>(c.get());
            } else {
                if (!sceneGrading) sceneGrading = static_cast<engine::ColorGrading*>(c.get());
            }
        }
    }
    // Runs after the walk, so bursts noticed in this frame already take part, and before the items
    // are made, as it removes particles.
    particles.Advance(engine::Time::DeltaTime(), kGroundSurface + 0.05f);
    const auto& flying = particles.Particles();
    for (size_t i = 0; i < flying.size(); ++i) {
        // The item keeps an index into the particle list, so that list must not change until the
        // drawing below is done.
        items.push_back({flying[i].order, 0, sequence++, nullptr, nullptr, 4, i});
    }
    // Lower orders first; within an order the farther (greater depth) first, then in creation
    // order.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        // The running number leaves no ties, so the result is fixed although std::sort does not
        // keep equal items in order.
        return a.sequence < b.sequence;
    });

    const float ppu = 1.0f / camera.UnitsPerPixel();
    spritesDrawn = 0;
    for (const DrawItem& item : items) {
        if (item.kind == 4) {
            batch.Flush();
            DrawParticle(flying[item.particle], camera);
            continue;
        }
        engine::GameObject& o = *item.object;
        if (item.kind == 0 || item.kind == 3) {
            // Gathered into the batch; anything drawn another way sends the batch first.
            DrawSprite(o, *static_cast<engine::SpriteRenderer*>(item.component), camera, item.kind);
            continue;
        }
        batch.Flush();
        if (item.kind == 1) {
            auto& l = *static_cast<engine::LineRenderer*>(item.component);
            // World-space lines keep their points as they are; the others follow the object's
            // transform.
            const engine::Vec3 a = l.useWorldSpace ? l.start : o.TransformPoint(l.start);
            const engine::Vec3 b = l.useWorldSpace ? l.end : o.TransformPoint(l.end);
            const engine::Vec2 sa = camera.WorldToScreen(a.XY());
            const engine::Vec2 sb = camera.WorldToScreen(b.XY());
            const float dx = sb.x - sa.x, dy = sb.y - sa.y;
            const float len = std::hypot(dx, dy);
            // A line without length has no direction, and the division below would fail.
            if (len < 0.01f) continue;
            // At least half a pixel to each side, so a thin line stays about one pixel wide
            // however small the scale.
            const float half = std::max(0.5f, l.width * ppu * 0.5f);
            // The line's direction turned by 90 degrees and cut to half the width: 10 pixels to
            // the right with half 2 gives the offset (0, 2).
            const float nx = -dy / len * half, ny = dx / len * half;
            const SDL_Color c{ToByte(l.color.r), ToByte(l.color.g), ToByte(l.color.b),
                              ToByte(l.color.a)};
            SDL_Vertex v[4] = {{{sa.x + nx, sa.y + ny}, c, {0, 0}},
                               {{sb.x + nx, sb.y + ny}, c, {0, 0}},
                               {{sb.x - nx, sb.y - ny}, c, {0, 0}},
                               {{sa.x - nx, sa.y - ny}, c, {0, 0}}};
            // Two triangles sharing the diagonal from corner 0 to corner 2 make up the rectangle.
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(sdl, nullptr, v, 4, indices, 6);
        } else {
            auto& text = *static_cast<engine::TextRenderer*>(item.component);
            int w = 0, h = 0;
            // The text size is in world units, so ppu turns it into pixels.
            SDL_Texture* t =
                TextTexture(text.text, static_cast<int>(std::lround(text.size * ppu)), w, h);
            if (!t) continue;
            SDL_SetTextureColorMod(t, ToByte(text.color.r), ToByte(text.color.g),
                                   ToByte(text.color.b));
            SDL_SetTextureAlphaMod(t, ToByte(text.color.a));
            const engine::Vec2 at = camera.WorldToScreen(o.Position().XY() + text.drawOffset);
            SDL_Rect dst{static_cast<int>(std::lround(at.x)) - w / 2,
                         static_cast<int>(std::lround(at.y)) - h / 2, w, h};
            SDL_RenderCopy(sdl, t, nullptr, &dst);
        }
    }
    // Sends the sprites gathered since the last flush; without it they would be missing or land on
    // top of the rain.
    batch.Flush();
}

// Draws a framed picture at any size by cutting it into nine parts. The picture must be more than
// two borders wide and high to have a middle.
void Renderer::DrawNineSlice(const Image& image, int border, const SDL_Rect& dst, uint32_t tint,
                             int scale) {
    SDL_Texture* t = TextureOf(image, 1);
    if (!t) return;
    SDL_SetTextureColorMod(t, tint >> 24, (tint >> 16) & 0xff, (tint >> 8) & 0xff);
    SDL_SetTextureAlphaMod(t, tint & 0xff);
    // The corners keep their size (at the screen's pixel scale), the edges and the middle
    // stretch.
    const int b = std::min({border * scale, dst.w / 2, dst.h / 2});
    const int sw[3] = {border, image.width - 2 * border, border};
    const int sh[3] = {border, image.height - 2 * border, border};
    const int sx[3] = {0, border, image.width - border};
    const int sy[3] = {0, border, image.height - border};
    const int dw[3] = {b, dst.w - 2 * b, b};
    const int dh[3] = {b, dst.h - 2 * b, b};
    const int dx[3] = {dst.x, dst.x + b, dst.x + dst.w - b};
    const int dy[3] = {dst.y, dst.y + b, dst.y + dst.h - b};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (dw[i] <= 0 || dh[j] <= 0 || sw[i] <= 0 || sh[j] <= 0) continue;
            const SDL_Rect src{sx[i], sy[j], sw[i], sh[j]};
            const SDL_Rect to{dx[i], dy[j], dw[i], dh[j]};
            SDL_RenderCopy(sdl, t, &src, &to);
        }
    }
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
}

void Renderer::DrawUi(engine::Scene& scene, int screenWidth, int screenHeight) {
    DrawUi(engine::ShownLayers(scene), screenWidth, screenHeight);
}

// Draws the layers in the order given, so the caller has to sort them.
void Renderer::DrawUi(std::vector<engine::Canvas*> layers, int screenWidth, int screenHeight) {
    if (layers.empty()) return;
    const UiView view = UiView::Fit(screenWidth, screenHeight);
    // The frames of panels and buttons at about the battlefield's pixel size.
    const int pixel = std::max(1, static_cast<int>(std::lround(3 * view.scale)));
    const auto toRect = [&](const engine::ScreenRect& r) {
        const engine::ScreenRect w = view.ToWindow(r);
        return SDL_Rect{static_cast<int>(std::lround(w.x)), static_cast<int>(std::lround(w.y)),
                        static_cast<int>(std::lround(w.width)),
                        static_cast<int>(std::lround(w.height))};
    };
    // Exact bytes, unlike PackTint's steps: this tint is set while drawing and makes no texture
    // copies.
    const auto rgba = [](engine::Color c) {
        return static_cast<uint32_t>(ToByte(c.r)) << 24 | static_cast<uint32_t>(ToByte(c.g)) << 16 |
               static_cast<uint32_t>(ToByte(c.b)) << 8 | ToByte(c.a);
    };
    for (engine::Canvas* layer : layers) {
        for (engine::GameObject* o : engine::DrawOrder(layer->Owner())) {
            auto* rect = o->GetComponent<engine::RectTransform>();
            // An object without a RectTransform has no place on the screen.
            if (!rect) continue;
            const SDL_Rect dst = toRect(rect->Rect());
            auto* button = o->GetComponent<engine::UiButton>();
            if (auto* image = o->GetComponent<engine::UiImage>(); image && image->Enabled()) {
                std::string key = image->picture;
                if (button && button->greyWhenDisabled && !button->IsPressable())
                    key = "UI/ButtonGreyed";
                const Image* picture = PictureOf(*o, key);
                engine::Color c = image->color;
                // Values may pass 1 here; ToByte cuts them off.
                if (button && button->lit) c = {c.r * 1.2f, c.g * 1.2f, c.b * 1.1f, c.a};
                SDL_Rect filled = dst;
                // The fill clips the picture instead of squeezing it: 0.25 of a 200 pixel bar
                // shows the left 50 pixels with the frame unstretched.
                filled.w =
                    static_cast<int>(std::lround(dst.w * engine::Clamp01(image->fillAmount)));
                if (filled.w > 0 && c.a > 0.004f) {
                    if (picture) {
                        // The width of the picture decides which border it has: kPanelSize means a
                        // panel, anything else a button.
                        const int border =
                            picture->width == kPanelSize ? kPanelBorder : kButtonBorder;
                        SDL_RenderSetClipRect(sdl, &filled);
                        DrawNineSlice(*picture, border, dst, rgba(c), pixel);
                        SDL_RenderSetClipRect(sdl, nullptr);
                    } else {
                        // An image without a picture is a plain rectangle in its colour.
                        SDL_SetRenderDrawColor(sdl, ToByte(c.r), ToByte(c.g), ToByte(c.b),
                                               ToByte(c.a));
                        SDL_RenderFillRect(sdl, &filled);
                    }
                }
            }
            if (button && button->lit) {
                // A selected option wears a bright rim.
                SDL_SetRenderDrawColor(sdl, 240, 220, 150, 255);
                SDL_RenderDrawRect(sdl, &dst);
            }
            if (auto* slider = o->GetComponent<engine::UiSlider>(); slider && slider->Enabled()) {
                const int trackH = std::max(2, dst.h / 5);
                SDL_Rect track{dst.x, dst.y + (dst.h - trackH) / 2, dst.w, trackH};
                SDL_SetRenderDrawColor(sdl, 40, 34, 28, 220);
                SDL_RenderFillRect(sdl, &track);
                SDL_Rect done = track;
                done.w = static_cast<int>(std::lround(track.w * engine::Clamp01(slider->value)));
                SDL_SetRenderDrawColor(sdl, 176, 150, 96, 255);
                SDL_RenderFillRect(sdl, &done);
                const int knob = std::max(6, dst.h * 3 / 4);
                // The knob is centred on the end of the filled part: a track 100 wide at x 20 with
                // value 0.5 and a 12 pixel knob puts its left edge at 64.
                SDL_Rect k{track.x + done.w - knob / 2, dst.y + (dst.h - knob) / 2, knob, knob};
                SDL_SetRenderDrawColor(sdl, 222, 206, 160, 255);
                SDL_RenderFillRect(sdl, &k);
            }
            if (auto* text = o->GetComponent<engine::UiText>(); text && text->Enabled()) {
                const int px = static_cast<int>(std::lround(text->fontSize * view.scale));
                // Greyed buttons darken their text too, under the same condition that swaps the
                // picture.
                const float dim =
                    button && button->greyWhenDisabled && !button->IsPressable() ? 0.55f : 1.0f;
                // Each line of the text centred in the rect, the lines stacked.
                std::vector<std::string> lines;
                for (std::size_t from = 0;;) {
                    const std::size_t end = text->text.find('\n', from);
                    // On the last line end is npos, and substr cuts the oversized length to the
                    // rest of the text. An empty text gives one empty line.
                    lines.push_back(text->text.substr(from, end - from));
                    if (end == std::string::npos) break;
                    from = end + 1;
                }
                const int lineHeight = static_cast<int>(std::lround(px * 1.25f));
                // A rect 100 high with two lines of 20 starts its text 30 below the top.
                int y = dst.y + (dst.h - lineHeight * static_cast<int>(lines.size())) / 2;
                for (const std::string& line : lines) {
                    int w = 0, h = 0;
                    if (SDL_Texture* t = TextTexture(line, px, w, h)) {
                        SDL_SetTextureColorMod(t, ToByte(text->color.r * dim),
                                               ToByte(text->color.g * dim),
                                               ToByte(text->color.b * dim));
                        SDL_SetTextureAlphaMod(t, ToByte(text->color.a));
                        const SDL_Rect at{dst.x + (dst.w - w) / 2, y + (lineHeight - h) / 2, w, h};
                        SDL_RenderCopy(sdl, t, nullptr, &at);
                    }
                    // Outside the if, so a blank line, which has no texture, still takes up its
                    // height.
                    y += lineHeight;
                }
            }
        }
    }
}

// Replaces what has been drawn so far by its graded copy. w and h must be the size of the drawing
// surface, since the whole of it is read into a buffer of that size.
void Renderer::ApplyColorGrading(const engine::ColorGrading& grading, int w, int h) {
    // Read back, grade on the CPU, draw over: the software renderer has no shaders. It costs a few
    // milliseconds and only runs while a look other than the plain one is chosen.
    std::vector<uint32_t> pixels(static_cast<std::size_t>(w) * h);
    // If the pixels cannot be read, the frame stays ungraded.
    if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), w * 4) != 0) {
        return;
    }
    // Alpha is forced to full, as the result replaces the frame.
    for (uint32_t& p : pixels) p = engine::GradePixel(p, grading) | 0xFFu;
    // The texture is kept between frames and made anew only when the size changes.
    if (gradeTexture && (gradeWidth != w || gradeHeight != h)) {
        SDL_DestroyTexture(gradeTexture);
        gradeTexture = nullptr;
    }
    if (!gradeTexture) {
        gradeTexture =
            SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!gradeTexture) return;
        SDL_SetTextureBlendMode(gradeTexture, SDL_BLENDMODE_NONE);
        gradeWidth = w;
        gradeHeight = h;
    }
    SDL_UpdateTexture(gradeTexture, nullptr, pixels.data(), w * 4);
    SDL_RenderCopy(sdl, gradeTexture, nullptr, nullptr);
}

void Renderer::DrawRain(engine::Scene& scene, const engine::Camera& camera) {
    DrawRain(scene.FindComponent<engine::RainEmitter>(), camera);
}

// Draws the drops as short lines without storing any of them: place and pace follow from a drop's
// number, the time and the camera.
void Renderer::DrawRain(const engine::RainEmitter* rain, const engine::Camera& camera) {
    if (!rain || !rain->IsActiveAndEnabled()) return;
    const float ppu = 1.0f / camera.UnitsPerPixel();
    const float w = static_cast<float>(camera.screenWidth);
    const float h = static_cast<float>(camera.screenHeight);
    // Real time rather than game time, so the rain does not depend on the game's clock.
    const double t = engine::Time::RealTime();
    // Each drop keeps its own place and pace (a hash of its number), falls with the time and
    // drifts with the wind; the view's scrolling moves the rain with the world.
    const float fall = rain->fallSpeed * ppu;
    const float length = std::max(3.0f, 0.35f * ppu);
    SDL_SetRenderDrawColor(sdl, ToByte(rain->color.r), ToByte(rain->color.g), ToByte(rain->color.b),
                           ToByte(rain->color.a));
    for (int i = 0; i < rain->drops; ++i) {
        // Multiplying and shifting scatter neighbouring numbers. The low 16 bits give u and the
        // high 16 bits v, both from 0 up to but not including 1.
        uint32_t k = static_cast<uint32_t>(i) * 2654435761u;
        k ^= k >> 15;
        const float u = static_cast<float>(k & 0xffff) / 65536.0f;
        const float v = static_cast<float>((k >> 16) & 0xffff) / 65536.0f;
        // Between 0.8 and 1.2 of the fall speed, so the drops do not come down as one sheet.
        const float pace = 0.8f + 0.4f * u;
        // Wraps at h + length and not at h, so a drop has left the lower edge completely before it
        // starts again at the top.
        const float y = std::fmod(v * h + static_cast<float>(t) * fall * pace, h + length);
        float x = std::fmod(u * w * 1.3f - camera.position.x * ppu + y * rain->slant, w);
        // fmod keeps the sign of its first argument: -30 on a screen 1000 wide becomes 970.
        if (x < 0) x += w;
        SDL_RenderDrawLineF(sdl, x, y - length, x - length * rain->slant, y);
    }
}

void Renderer::DrawFrame(engine::Scene& scene, const engine::Camera& camera) {
    // Starts the atlas's frame and clears the batch's counts before anything asks either of them
    // for work.
    atlas.StartFrame();
    batch.ResetCounts();
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    DrawBackdrop(camera);
    DrawScene(scene, camera);
    // Uses the emitter DrawScene has just found, which spares a second search of the scene.
    DrawRain(sceneRain, camera);
    // Placed after the world and the rain but before the layers, so menus and texts keep their own
    // colours. A neutral look skips the costly read back.
    if (sceneGrading && sceneGrading->IsActiveAndEnabled() && !sceneGrading->IsNeutral()) {
        ApplyColorGrading(*sceneGrading, camera.screenWidth, camera.screenHeight);
    }
    // The screen's layers as engine::ShownLayers finds them, from the walk's candidates.
    std::vector<engine::Canvas*> layers;
    for (engine::Canvas* c : sceneCanvases) {
        if (!c->IsShown()) continue;
        // A layer inside another layer is drawn as part of it.
        const engine::GameObject& o = c->Owner();
        // The search starts at the parent, as starting at the object itself would find its own
        // canvas.
        if (o.Parent() && o.Parent()->GetComponentInParent<engine::Canvas>()) continue;
        layers.push_back(c);
    }
    // Stable, so layers with equal sortOrder stay in the order in which the walk met them.
    std::stable_sort(layers.begin(), layers.end(),
                     [](const engine::Canvas* a, const engine::Canvas* b) {
                         return a->sortOrder < b->sortOrder;
                     });
    DrawUi(std::move(layers), camera.screenWidth, camera.screenHeight);
    // The overlay is optional and comes last, on top of the screen layers.
    if (drawOverlay) drawOverlay(*sdl, camera);
}

}  // namespace platform
