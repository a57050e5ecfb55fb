#pragma once
// One run of the real game scene, headless, for a player that is not a person: the scene is loaded for a
// play count and mode with a seed, a player is asked each frame whether the finger is down, and the run is
// watched until the ball finishes, dies or time runs out. Preferences live in memory and the save file in
// a folder of its own, so a playthrough leaves nothing of the player's behind.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace playtest {

/// What a player can see in one frame: the ball and every hazard ball, in world units.
struct Sight {
    struct Body {
        platform::Vector2 position;
        platform::Vector2 velocity;
        float radius = 0;
        const void* id = nullptr;  // the same object from frame to frame
        /// Some of it shows on the screen: within the camera's view and not under opaque interface.
        bool inSight = true;
    };
    double time = 0;  // game seconds since the run began
    bool timeStands = false;
    Body ball;
    /// The ball's lowest height so far: taps are ignored more than 5 units above it.
    float lowest = 0;
    bool armed = false;
    /// The ball's fall, for looking ahead: gravity (units/s²), linear drag (1/s) and a jump's speed.
    float gravity = 0;
    float drag = 0;
    float jumpSpeed = 0;
    bool endless = false;
    std::vector<Body> hazards;
};

/// A player decides, once a frame, whether its finger is down.
class Player {
  public:
    virtual ~Player() = default;
    virtual bool FingerDown(const Sight& sight) = 0;
};

struct RunSetup {
    int playCount = 0;
    bool endless = false;
    std::uint64_t seed = 1;
    /// Game seconds after which a run that neither finished nor died is stopped.
    double longest = 240;
};

struct RunResult {
    bool finished = false;
    bool died = false;
    double seconds = 0;  // game time until the finish, the death, or the stop
    float depth = 0;     // units below the start the ball reached
    float shaftHeight = 0;
    /// Hazards that came within reach of the ball (3 units), each counted once.
    int hazardsMet = 0;
};

/// The game scene loaded for a play count and mode with a seed, its shaft generated after the first
/// frames. Also what the level preview looks at.
class Session {
  public:
    Session(const RunSetup& setup, const std::string& dataFolder);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    platform::World& world() { return world_; }
    /// One frame of 1/60 s with the finger down or up.
    void Frame(bool fingerDown);
    /// The ball and the hazards as they stand now.
    Sight Look() const;
    bool Finished() const;
    bool Died() const;
    /// Where the interface hides the world now, in reference pixels: every shown image and the glyphs of
    /// every shown label that a player cannot see through.
    std::vector<platform::Rect> OpaqueInterface() const;

  private:
    std::vector<platform::Ref<platform::Image>> images_;
    std::vector<platform::Ref<platform::Text>> labels_;
    platform::World world_;
    bool endless_;
    int playCount_;
    bool fingerWasDown_ = false;
    float lowest_ = 0;
    float fallGravity_ = 0;
};

/// Plays one run to its end. The folder keeps the run's save file; it must exist.
RunResult Play(const RunSetup& setup, Player& player, const std::string& dataFolder);

}  // namespace playtest
