#pragma once
// Facilities (physics, tweens, audio, effects, interface, services) register a factory once; the runners
// and the tests install them all into a world without knowing each one:
//     MUMBO_SYSTEM(PhysicsSystem);
// Each names its own phase (WorldSystem::phase); Phase.h orders the phases.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/World.h"

namespace platform {

struct SystemOptions {
    bool headless = true;
};

class Systems {
  public:
    using Factory = std::function<std::shared_ptr<WorldSystem>(const SystemOptions&)>;
    /// Adds a facility's factory under its name, from a static initialiser (MUMBO_SYSTEM). Returns true.
    static bool Register(const std::string& name, Factory make);
    /// Adds one of every registered facility to the world, by phase (and by name within a phase, so the
    /// order never hangs on the order of static initialisers).
    static void InstallAll(World& world, const SystemOptions& options);
};

}  // namespace platform

#define MUMBO_SYSTEM(Type)                                                                          \
    [[maybe_unused]] static const bool mumbo_system_##Type = ::platform::Systems::Register(         \
        #Type, [](const ::platform::SystemOptions& o) -> std::shared_ptr<::platform::WorldSystem> { \
            return std::make_shared<Type>(o);                                                       \
        })
