#pragma once
// What the renderer draws: sprites, two-point lines and world texts. The engine only holds the
// model; the platform layer turns it into pixels.
#include <string>

#include "engine/component.h"
#include "engine/look.h"
#include "engine/math.h"

namespace engine {

class SpriteRenderer : public Component {
  public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::string picture, int order = 0)
        : picture(std::move(picture)), order(order) {}

    std::string picture;  // key of a picture in the art library
    Color color;          // tint; color.a is the opacity
    int order = 0;        // drawing order: higher is drawn later (on top)
    bool flipX = false;
    float hueShift = 0;  // 0..1, the rainbow look
    Vec2 scale{1, 1};
    // Where the picture is drawn from the object's position; the drawing only, never the battle
    // (soldiers spread along the trench they stand in).
    Vec2 drawOffset;
    // Set by the template that makes the sprite; an animated object's controller has its own.
    Look look;
};

class LineRenderer : public Component {
  public:
    Vec3 start;
    Vec3 end;
    Color color{1, 0.9f, 0.6f, 1};
    float width = 0.03f;
    int order = 10;
    bool useWorldSpace = true;
};

class TextRenderer : public Component {
  public:
    TextRenderer() = default;
    explicit TextRenderer(std::string text) : text(std::move(text)) {}
    std::string text;
    Color color;
    float size = 0.3f;  // world units of the letter height
    int order = 20;
    Vec2 drawOffset;  // as the sprite's
};

}  // namespace engine
