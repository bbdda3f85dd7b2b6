/*
 * Gathers textured quads in shared vertex and index arrays and sends them as one geometry call
 * when the texture or blend mode changes, or when Flush is called. The last run stays unsent until
 * the caller flushes. Flush keeps the current texture and mode, so a following Add with the same
 * pair needs no new size query.
 */
#include "platform/sprite_batch.h"

namespace platform {

void SpriteBatch::Add(SDL_Texture* t, SDL_BlendMode mode, const SDL_Rect& src, const SDL_Rect& dst,
                      SDL_Color color) {
    if (!t || src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return;
    if (t != texture || mode != blend) {
        Flush();
        texture = t;
        blend = mode;
        if (SDL_QueryTexture(t, nullptr, nullptr, &textureWidth, &textureHeight) != 0 ||
            textureWidth <= 0 || textureHeight <= 0) {
            // Forgetting the texture makes the next Add query it again instead of dividing by an
            // unusable size.
            texture = nullptr;
            return;
        }
    }
    const float u0 = static_cast<float>(src.x) / textureWidth;
    const float v0 = static_cast<float>(src.y) / textureHeight;
    const float u1 = static_cast<float>(src.x + src.w) / textureWidth;
    const float v1 = static_cast<float>(src.y + src.h) / textureHeight;
    const float x0 = static_cast<float>(dst.x), y0 = static_cast<float>(dst.y);
    const float x1 = static_cast<float>(dst.x + dst.w), y1 = static_cast<float>(dst.y + dst.h);
    // Indices count from the run's first vertex: the second quad starts at 4 and adds 4, 5, 6, 4,
    // 6, 7.
    const int first = static_cast<int>(vertices.size());
    vertices.push_back({{x0, y0}, color, {u0, v0}});
    vertices.push_back({{x1, y0}, color, {u1, v0}});
    vertices.push_back({{x1, y1}, color, {u1, v1}});
    vertices.push_back({{x0, y1}, color, {u0, v1}});
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(first + i);
    ++quads;
}

void SpriteBatch::Flush() {
    if (texture && !indices.empty()) {
        SDL_SetTextureBlendMode(texture, blend);
        SDL_RenderGeometry(sdl, texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        ++calls;
    }
    vertices.clear();
    indices.clear();
}

}  // namespace platform
