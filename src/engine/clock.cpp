#include "engine/clock.h"

namespace engine {

void Time::BeginFrame() {
    deltaTime = kFrameSeconds * speed;
    gameTime += deltaTime;
    realTime += kFrameSeconds;
    ++frameCount;
}

void Time::Reset() {
    deltaTime = 0;
    speed = 1;
    gameTime = 0;
    realTime = 0;
    frameCount = 0;
}

}  // namespace engine
