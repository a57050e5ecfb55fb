#pragma once
// Facilities (physics, tweens, audio, drawing, interface) register a factory once; the runners and the
// tests install them all into a world without knowing each one:
//     MUMBO_SYSTEM(PhysicsSystem, 10);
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
    /// Lower order runs first within a phase.
    static bool Register(const std::string& name, int order, Factory make);
    /// Adds one of every registered facility to the world, in order.
    static void InstallAll(World& world, const SystemOptions& options);
};

}  // namespace platform

#define MUMBO_SYSTEM(Type, Order)                                                                          \
    [[maybe_unused]] static const bool mumbo_system_##Type = ::platform::Systems::Register(                \
        #Type, Order, [](const ::platform::SystemOptions& o) -> std::shared_ptr<::platform::WorldSystem> { \
            return std::make_shared<Type>(o);                                                              \
        })
