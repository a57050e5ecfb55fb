#pragma once
// Collision layers by name and which pairs of them meet. Every layer meets every other unless set apart;
// from the start "Hazard" is set apart from itself, so hundreds of hazard balls never test each other.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class PhysicsLayers {
  public:
    static constexpr int kMaxLayers = 16;  // one Box2D category bit each

    /// Every layer meets every other, but "Hazard" colliders never meet each other.
    PhysicsLayers();

    /// The layer's index; a new name takes the next free index. -1 once all layers are taken.
    int IndexOf(const std::string& name);
    /// Sets two layers apart (or lets them meet again). Existing colliders pick the change up at the
    /// next step.
    void IgnoreCollision(const std::string& a, const std::string& b, bool ignore = true);
    /// Whether colliders on layers `a` and `b` meet.
    bool Collide(int a, int b) const;

    /// The layer's Box2D category bit.
    std::uint16_t CategoryBits(int layer) const { return static_cast<std::uint16_t>(1u << layer); }
    /// The Box2D category bits of the layers it meets.
    std::uint16_t MaskBits(int layer) const { return masks_[static_cast<size_t>(layer)]; }
    /// Changes with every change of the matrix.
    int revision() const { return revision_; }

  private:
    std::vector<std::string> names_;
    std::array<std::uint16_t, kMaxLayers> masks_;
    int revision_ = 0;
};

}  // namespace platform
