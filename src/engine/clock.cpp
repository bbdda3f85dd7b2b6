/*
 * Forwards each class-wide Time call to the clock of the world current on this thread, looked up
 * anew on every call, so the same call reaches another clock once a different world is current.
 */
#include "engine/clock.h"

#include "engine/world.h"

namespace engine {

float Time::DeltaTime() {
    return World::Current().clock.DeltaTime();
}
float Time::Speed() {
    return World::Current().clock.Speed();
}
void Time::SetSpeed(float value) {
    World::Current().clock.SetSpeed(value);
}
double Time::GameTime() {
    return World::Current().clock.GameTime();
}
double Time::RealTime() {
    return World::Current().clock.RealTime();
}
long long Time::FrameCount() {
    return World::Current().clock.FrameCount();
}
void Time::BeginFrame() {
    World::Current().clock.BeginFrame();
}
void Time::Reset() {
    World::Current().clock.Reset();
}
void Time::RestartGameTime() {
    World::Current().clock.RestartGameTime();
}

}  // namespace engine
