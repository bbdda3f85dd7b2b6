#pragma once
// The game clock. One frame is one fixed step of 1/60 s of real time; game time advances by that
// times the speed, which is 0 while a battle is over or paused.

namespace engine {

class Time {
  public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    // Game seconds of the current frame (0 while the speed is 0).
    static float DeltaTime() { return deltaTime; }
    static float Speed() { return speed; }
    static void SetSpeed(float value) { speed = value < 0 ? 0 : value; }
    // Game seconds since the runtime started.
    static double GameTime() { return gameTime; }
    // Real seconds since the runtime started, advancing 1/60 s each frame whatever the speed.
    static double RealTime() { return realTime; }
    static long long FrameCount() { return frameCount; }

    // Called by the runtime at the start of each frame.
    static void BeginFrame();
    static void Reset();

  private:
    static inline float deltaTime = 0;
    static inline float speed = 1;
    static inline double gameTime = 0;
    static inline double realTime = 0;
    static inline long long frameCount = 0;
};

}  // namespace engine
