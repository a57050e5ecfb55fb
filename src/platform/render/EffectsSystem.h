#pragma once
// The frame's effects: trails record where their objects are and particles move on, once a frame after the
// tweens, headless too, so a screenshot shows what a window would have shown.
#include "platform/core/Systems.h"

namespace platform {

class EffectsSystem : public WorldSystem {
  public:
    EffectsSystem() = default;
    /// Made by Systems::InstallAll; the options change nothing here.
    explicit EffectsSystem(const SystemOptions&) {}

    Phase phase() const override { return Phase::Effects; }
    void Run(World& world) override;
};

}  // namespace platform
