#pragma once
// The matched workload (MatchedWorkload.h) as one would write it by hand on bare Box2D, without an
// engine: the same launchers, hazards, ball, taps and random draws, every hazard a body of its own awake
// in the world, its pulse worked out from its age, the hammer and the ball's growth kept in plain
// variables. Its frame is what the engine's frame is held to.
#include <box2d/box2d.h>

#include <vector>

namespace bench {

class HandWritten : b2ContactListener {
  public:
    explicit HandWritten(int hazards);
    HandWritten(const HandWritten&) = delete;
    HandWritten& operator=(const HandWritten&) = delete;

    /// One frame: the step, then the tap (every 30th frame), the launchers' hurrying, the hammer and
    /// pulse, the ball's growth; the right-hand volley comes on its frame, as the fixture's does.
    void RunFrame();

    int frame = 0;
    /// Frames on which the ball met a hazard, in order.
    std::vector<int> hits;

  private:
    struct Launcher {
        b2Vec2 at;
        float direction;
        b2Body* hazard = nullptr;
        b2Fixture* shape = nullptr;
        int age = 0;  // frames since it fired
    };

    void BeginContact(b2Contact* contact) override;
    void Fire(Launcher& l);
    void Tap();
    void PulseAndHurry(Launcher& l);

    b2World world_{b2Vec2(0, -9.81f)};
    std::vector<Launcher> launchers_;
    b2Body* ball_ = nullptr;
    b2Fixture* ballShape_ = nullptr;
    bool armed_ = false;
    float lowest_ = 1e9f;
    float hammer_ = 1;
    float ballScale_ = 0.5f;
    float growFrom_ = 0, growTo_ = 0, growTime_ = -1;  // the growth tween; none while the time is negative
};

}  // namespace bench
