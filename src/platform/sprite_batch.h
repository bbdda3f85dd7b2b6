#pragma once
// Upright picture copies gathered into one SDL_RenderGeometry call per run of the same texture
// and blend mode. Runs are sent in the order they were added, and a change of texture or blend
// mode (or anything drawn some other way: Flush first) ends one, so the layering is that of one
// copy per picture. Each copy is a quad of two triangles sharing its top-left to bottom-right
// diagonal, in one colour: SDL's software renderer turns exactly such a quad back into a plain
// rectangle copy, so its pixels are those of SDL_RenderCopy.
#include <SDL.h>

#include <vector>

namespace platform {

class SpriteBatch {
  public:
    explicit SpriteBatch(SDL_Renderer* renderer) : sdl(renderer) {}

    // Copies `source` of `texture` onto `destination` (pixels, same size or stretched),
    // multiplied by `color`.
    void Add(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Rect& source,
             const SDL_Rect& destination, SDL_Color color = {255, 255, 255, 255});
    // Sends what was gathered.
    void Flush();

    // Geometry calls sent and quads drawn since the last ResetCounts.
    int Calls() const { return calls; }
    int Quads() const { return quads; }
    void ResetCounts() { calls = quads = 0; }

  private:
    SDL_Renderer* sdl;
    SDL_Texture* texture = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    int textureWidth = 1;
    int textureHeight = 1;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    int calls = 0;
    int quads = 0;
};

}  // namespace platform
