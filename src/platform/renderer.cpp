#include "platform/renderer.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/animator.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/sprite.h"

namespace platform {

namespace {

struct Alias {
    const char* name;
    const char* key;
};
// Short names the scenes use for pictures, and the art's keys for them.
constexpr Alias kAliases[] = {
    {"shadow", "Shadow"},
    {"officer_star", "OfficerStar"},
    {"boost_star", "BoostStar"},
    {"trench", "Trench"},
    {"tracer", "Tracer"},
    {"crater", "Crater/1"},
    {"combat_marker", "CombatMarker"},
    {"mortar_warning", "MortarWarning"},
};

// Pictures that are numbered frames of a loop, played at this rate.
constexpr float kLoopFramesPerSecond = 10.0f;

struct DrawItem {
    int order;
    float depth;
    size_t sequence;
    engine::GameObject* object;
    engine::Component* component;
    int kind;  // 0 sprite, 1 line, 2 text
};

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(engine::Clamp01(v) * 255.0f));
}

// The rainbow tint of a hue in 0..1.
engine::Color Rainbow(float hue) {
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

int PixelScale(int screenWidth, int screenHeight) {
    (void)screenHeight;
    const float s = static_cast<float>(screenWidth) / (kViewWidth * kArtPixelsPerUnit);
    return std::clamp(static_cast<int>(std::lround(s)), 1, 12);
}

void FitCamera(engine::Camera& camera, int screenWidth, int screenHeight) {
    camera.screenWidth = std::max(1, screenWidth);
    camera.screenHeight = std::max(1, screenHeight);
    const float ppu = PixelScale(camera.screenWidth, camera.screenHeight) * kArtPixelsPerUnit;
    camera.halfHeight = camera.screenHeight / ppu / 2.0f;
    // Ground line two thirds of the way down the screen.
    camera.position.y = kGroundSurface + camera.halfHeight / 3.0f;
}

bool ParseSoldierLook(const std::string& controllerName, Nation& nation, UnitClass& unitClass) {
    const size_t space = controllerName.find(' ');
    if (space == std::string::npos) return false;
    const std::string n = controllerName.substr(0, space);
    const std::string c = controllerName.substr(space + 1);
    if (n == NationName(Nation::German)) {
        nation = Nation::German;
    } else if (n == NationName(Nation::British)) {
        nation = Nation::British;
    } else {
        return false;
    }
    for (int i = 0; i < kUnitClassCount; ++i) {
        if (c == UnitClassName(static_cast<UnitClass>(i))) {
            unitClass = static_cast<UnitClass>(i);
            return true;
        }
    }
    return false;
}

Pose PoseOfState(const std::string& s) {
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
    if (pose == Pose::Idle) {
        // Idle breathes slowly whatever the state's length.
        return static_cast<int>(timeInState * 2.0f) % count;
    }
    const int f = static_cast<int>(std::floor(std::max(0.0f, normalizedTime) * count));
    return Loops(pose) ? f % count : std::min(f, count - 1);
}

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
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

Renderer::Renderer(SDL_Renderer* renderer, const ArtLibrary& art) : sdl(renderer), art(art) {
    if (TTF_WasInit() || TTF_Init() == 0) {
        ttfReady = true;
        fontFile = FindFontFile();
        if (fontFile.empty()) engine::Log::Warning("No font found: world texts are not drawn");
    }
}

Renderer::~Renderer() {
    for (auto& [key, texture] : textures) SDL_DestroyTexture(texture);
    for (auto& [text, texture] : textCache) SDL_DestroyTexture(texture);
    for (auto& [size, font] : fonts) TTF_CloseFont(font);
}

SDL_Texture* Renderer::TextureOf(const Image& image, int scale, bool mirror) {
    scale = std::max(1, scale);
    const TextureKey key{&image, scale, mirror};
    auto it = textures.find(key);
    if (it != textures.end()) return it->second;
    const int w = image.width * scale, h = image.height * scale;
    std::vector<uint32_t> pixels(static_cast<std::size_t>(w) * h);
    bool opaque = true;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int sx = mirror ? image.width - 1 - x / scale : x / scale;
            const uint32_t p = image.At(sx, y / scale);
            opaque = opaque && (p & 0xFF) == 0xFF;
            pixels[static_cast<std::size_t>(y) * w + x] = p;
        }
    }
    SDL_Texture* t =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t) {
        SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
        // Opaque pictures (sky, mud) skip blending altogether.
        SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    }
    textures.emplace(key, t);
    return t;
}

const Image* Renderer::PictureOf(const engine::GameObject& object,
                                 const std::string& picture) const {
    if (auto* animator = object.GetComponent<engine::Animator>()) {
        Nation nation;
        UnitClass unitClass;
        if (ParseSoldierLook(animator->Controller().name, nation, unitClass)) {
            const Pose pose = PoseOfState(animator->CurrentStateName());
            const int frame = PoseFrame(pose, animator->NormalizedTime(), animator->TimeInState());
            return &art.SoldierFrame(nation, unitClass, pose, frame);
        }
    }
    if (picture.empty()) return nullptr;
    if (const Image* image = art.Find(picture)) return image;
    for (const Alias& a : kAliases) {
        if (picture == a.name) return art.Find(a.key);
    }
    // "fire" or "Fire": the numbered frames of a loop.
    std::string key = picture;
    key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    for (int count = 8; count > 0; --count) {
        if (art.Find(key + "/" + std::to_string(count - 1))) {
            const int f = static_cast<int>(engine::Time::GameTime() * kLoopFramesPerSecond);
            return art.Find(key + "/" + std::to_string(f % count));
        }
    }
    return art.Find(key);
}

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
    const engine::Vec2 origin = camera.WorldToScreen({layerX, bottomY});
    int x0 = static_cast<int>(std::lround(origin.x)) % w;
    if (x0 > 0) x0 -= w;
    const int y = static_cast<int>(std::lround(origin.y)) - h;
    (void)ppu;
    for (int x = x0; x < camera.screenWidth; x += w) {
        SDL_Rect dst{x, y, w, h};
        SDL_RenderCopy(sdl, t, nullptr, &dst);
    }
}

void Renderer::DrawBackdrop(const engine::Camera& camera) {
    const int scale = PixelScale(camera.screenWidth, camera.screenHeight);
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
        for (int x = 0; x < camera.screenWidth; x += sky->width * scale) {
            SDL_Rect dst{x, groundY - h, sky->width * scale, h};
            SDL_RenderCopy(sdl, TextureOf(*sky, scale), nullptr, &dst);
        }
    }
    const float ppu = scale * kArtPixelsPerUnit;
    const float skyBottom = kGroundSurface + 0.0f;
    DrawLayer("Sky/CloudsFar", camera, 0.1f, skyBottom + 4.5f, scale);
    DrawLayer("Sky/CloudsNear", camera, 0.25f, skyBottom + 2.5f, scale);
    DrawLayer("Hills", camera, 0.45f, skyBottom + 1.0f / ppu * scale, scale);
    DrawLayer("RuinedTrees", camera, 0.7f, skyBottom + 1.0f / ppu * scale, scale);

    SDL_SetRenderDrawColor(sdl, 58, 44, 32, 255);
    SDL_Rect earth{0, groundY, camera.screenWidth, camera.screenHeight - groundY};
    SDL_RenderFillRect(sdl, &earth);
    if (const Image* mud = art.Find("Ground/Mud")) {
        SDL_Texture* t = TextureOf(*mud, scale);
        const int w = mud->width * scale;
        const int h = mud->height * scale;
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

SDL_Texture* Renderer::TextTexture(const std::string& text, int pixelHeight, int& w, int& h) {
    if (!ttfReady || fontFile.empty() || text.empty()) return nullptr;
    pixelHeight = std::clamp(pixelHeight, 6, 200);
    const std::string cacheKey = std::to_string(pixelHeight) + "|" + text;
    auto it = textCache.find(cacheKey);
    if (it == textCache.end()) {
        if (textCache.size() > 512) {
            for (auto& [k, t] : textCache) SDL_DestroyTexture(t);
            textCache.clear();
        }
        TTF_Font*& font = fonts[pixelHeight];
        if (!font) font = TTF_OpenFont(fontFile.c_str(), pixelHeight);
        SDL_Texture* texture = nullptr;
        if (font) {
            SDL_Surface* s =
                TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
            if (s) {
                texture = SDL_CreateTextureFromSurface(sdl, s);
                SDL_FreeSurface(s);
            }
        }
        it = textCache.emplace(cacheKey, texture).first;
    }
    if (it->second) SDL_QueryTexture(it->second, nullptr, nullptr, &w, &h);
    return it->second;
}

void Renderer::DrawScene(engine::Scene& scene, const engine::Camera& camera) {
    std::vector<DrawItem> items;
    size_t sequence = 0;
    for (engine::GameObject* o : scene.Objects()) {
        if (o->IsBeingRemoved() || !o->ActiveInHierarchy()) continue;
        const float depth = o->Position().z;
        for (const auto& c : o->Components()) {
            if (!c->Enabled() || c->IsRemoved()) continue;
            if (auto* s = dynamic_cast<engine::SpriteRenderer*>(c.get())) {
                items.push_back({s->order, depth, sequence++, o, s, 0});
            } else if (auto* l = dynamic_cast<engine::LineRenderer*>(c.get())) {
                items.push_back({l->order, depth, sequence++, o, l, 1});
            } else if (auto* t = dynamic_cast<engine::TextRenderer*>(c.get())) {
                items.push_back({t->order, depth, sequence++, o, t, 2});
            }
        }
    }
    // Lower orders first; within an order the farther (greater depth) first, then in creation
    // order.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });

    const int scale = PixelScale(camera.screenWidth, camera.screenHeight);
    const float ppu = 1.0f / camera.UnitsPerPixel();
    const float margin = 4.0f;
    const float left = camera.position.x - camera.HalfWidth() - margin;
    const float right = camera.position.x + camera.HalfWidth() + margin;
    spritesDrawn = 0;
    for (const DrawItem& item : items) {
        engine::GameObject& o = *item.object;
        const engine::Vec3 p = o.Position();
        if (item.kind != 1 && (p.x < left || p.x > right)) continue;
        if (item.kind == 0) {
            auto& s = *static_cast<engine::SpriteRenderer*>(item.component);
            if (s.color.a <= 0.004f) continue;
            const Image* image = PictureOf(o, s.picture);
            if (!image) continue;
            const bool flip = o.Mirrored() != s.flipX;
            const double angle = -o.Rotation();
            // Rotated pictures are turned (and flipped) by the renderer; the rest are plain copies.
            SDL_Texture* t = angle == 0 ? TextureOf(*image, scale, flip) : TextureOf(*image, scale);
            if (!t) continue;
            engine::Color tint = s.color;
            if (s.hueShift > 0) {
                const engine::Color r = Rainbow(s.hueShift);
                tint = {tint.r * r.r, tint.g * r.g, tint.b * r.b, tint.a};
            }
            SDL_SetTextureColorMod(t, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
            SDL_SetTextureAlphaMod(t, ToByte(tint.a));
            const bool soldier = image->width == kSoldierFrameWidth &&
                                 image->height == kSoldierFrameHeight &&
                                 o.GetComponent<engine::Animator>();
            const int w =
                static_cast<int>(std::lround(image->width * scale * std::fabs(s.scale.x)));
            const int h =
                static_cast<int>(std::lround(image->height * scale * std::fabs(s.scale.y)));
            engine::Vec2 anchor = camera.WorldToScreen(p.XY());
            SDL_Rect dst;
            if (soldier) {
                // The soles on the ground under the soldier's position.
                anchor.y += kSoldierFootOffset * ppu;
                const int pivotX = flip ? image->width - 1 - kSoldierPivotX : kSoldierPivotX;
                dst = {static_cast<int>(std::lround(anchor.x)) - pivotX * scale,
                       static_cast<int>(std::lround(anchor.y)) - (kSoldierPivotY + 1) * scale, w,
                       h};
            } else {
                dst = {static_cast<int>(std::lround(anchor.x)) - w / 2,
                       static_cast<int>(std::lround(anchor.y)) - h / 2, w, h};
            }
            if (angle == 0) {
                SDL_RenderCopy(sdl, t, nullptr, &dst);
            } else {
                SDL_RenderCopyEx(sdl, t, nullptr, &dst, angle, nullptr,
                                 flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
            }
            ++spritesDrawn;
        } else if (item.kind == 1) {
            auto& l = *static_cast<engine::LineRenderer*>(item.component);
            const engine::Vec3 a = l.useWorldSpace ? l.start : o.TransformPoint(l.start);
            const engine::Vec3 b = l.useWorldSpace ? l.end : o.TransformPoint(l.end);
            const engine::Vec2 sa = camera.WorldToScreen(a.XY());
            const engine::Vec2 sb = camera.WorldToScreen(b.XY());
            const float dx = sb.x - sa.x, dy = sb.y - sa.y;
            const float len = std::hypot(dx, dy);
            if (len < 0.01f) continue;
            const float half = std::max(0.5f, l.width * ppu * 0.5f);
            const float nx = -dy / len * half, ny = dx / len * half;
            const SDL_Color c{ToByte(l.color.r), ToByte(l.color.g), ToByte(l.color.b),
                              ToByte(l.color.a)};
            SDL_Vertex v[4] = {{{sa.x + nx, sa.y + ny}, c, {0, 0}},
                               {{sb.x + nx, sb.y + ny}, c, {0, 0}},
                               {{sb.x - nx, sb.y - ny}, c, {0, 0}},
                               {{sa.x - nx, sa.y - ny}, c, {0, 0}}};
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(sdl, nullptr, v, 4, indices, 6);
        } else {
            auto& text = *static_cast<engine::TextRenderer*>(item.component);
            int w = 0, h = 0;
            SDL_Texture* t =
                TextTexture(text.text, static_cast<int>(std::lround(text.size * ppu)), w, h);
            if (!t) continue;
            SDL_SetTextureColorMod(t, ToByte(text.color.r), ToByte(text.color.g),
                                   ToByte(text.color.b));
            SDL_SetTextureAlphaMod(t, ToByte(text.color.a));
            const engine::Vec2 at = camera.WorldToScreen(p.XY());
            SDL_Rect dst{static_cast<int>(std::lround(at.x)) - w / 2,
                         static_cast<int>(std::lround(at.y)) - h / 2, w, h};
            SDL_RenderCopy(sdl, t, nullptr, &dst);
        }
    }
}

void Renderer::DrawFrame(engine::Scene& scene, const engine::Camera& camera) {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    DrawBackdrop(camera);
    DrawScene(scene, camera);
    // Particles and colour grading go here once they exist.
    if (drawOverlay) drawOverlay(*sdl, camera);
}

}  // namespace platform
