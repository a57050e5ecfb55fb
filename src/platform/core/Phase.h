#pragma once
// One frame, top to bottom: the one list of the frame's steps. World::RunFrame walks the phases in the
// order written here; each engine system names the one phase it runs in (WorldSystem::phase), and systems
// of one phase run in the order they were installed. The world's own steps are listed too, so the whole
// frame reads in one place.
namespace platform {

enum class Phase {
    Input,            // this frame's presses and releases, the pointer, whether it is over the interface
    Time,             // unscaled delta measured and capped at 1/3 s; delta = unscaled x time scale
    Starts,           // Start for every enabled component not started yet, in creation order
    InterfaceClicks,  // a release over the button it pressed clicks it, so this frame's updates see it
    Physics,          // fixed steps of scaled time; trigger entries after each step
    Audio,            // voices move on by the frame's unscaled time and follow the mixer
    Updates,          // Update for every active, enabled component, in creation order
    Routines,         // one-frame waits, then the waits whose time is up
    DelayedCalls,     // the delayed calls that are due, in due order
    Tweens,           // tweens on scaled time, then those independent of it; their callbacks
    Services,         // the rewarded-video stand-in plays on and hands out its results
    Effects,          // trails record where they are, particles move on
    Draw,             // the picture: the window, or a screenshot
    EndOfFrame,       // objects destroyed at the end of the frame go; then a requested scene switch
};

/// How many phases a frame has: RunFrame runs Phase 0 to kPhaseCount - 1.
constexpr int kPhaseCount = static_cast<int>(Phase::EndOfFrame) + 1;

/// Whether systems may run in the phase; the others are the world's own steps.
constexpr bool IsSystemPhase(Phase p) {
    return p == Phase::InterfaceClicks || p == Phase::Physics || p == Phase::Audio || p == Phase::Tweens ||
           p == Phase::Services || p == Phase::Effects;
}

}  // namespace platform
