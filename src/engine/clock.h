#pragma once
// The game clock. One frame is one fixed step of 1/60 s of real time; game time advances by that
// times the speed, which is 0 while a battle is over or paused. Each world has its own clock; Time
// reads the clock of the world being run on this thread.

namespace engine {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

class Clock {
  public:
    float DeltaTime() const { return deltaTime; }
    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value < 0 ? 0 : value; }
    double GameTime() const { return gameTime; }
    double RealTime() const { return realTime; }
    long long FrameCount() const { return frameCount; }

    void BeginFrame() {
        deltaTime = kFrameSeconds * speed;
        gameTime += deltaTime;
        realTime += kFrameSeconds;
        ++frameCount;
    }
    void Reset() { *this = Clock{}; }
    // A new battle's clock in a running world: game time from 0 at normal speed; real time and
    // the frame count go on (what waits on them belongs to the screens around the battle).
    void RestartGameTime() {
        deltaTime = 0;
        speed = 1;
        gameTime = 0;
    }

  private:
    float deltaTime = 0;
    float speed = 1;
    double gameTime = 0;
    double realTime = 0;
    long long frameCount = 0;
};

class Time {
  public:
    static constexpr float kFrameSeconds = engine::kFrameSeconds;

    // Game seconds of the current frame (0 while the speed is 0).
    static float DeltaTime();
    static float Speed();
    static void SetSpeed(float value);
    // Game seconds since the world started.
    static double GameTime();
    // Real seconds since the world started, advancing 1/60 s each frame whatever the speed.
    static double RealTime();
    static long long FrameCount();

    // Called by the runtime at the start of each frame.
    static void BeginFrame();
    static void Reset();
    static void RestartGameTime();
};

}  // namespace engine
