/*
 * Keeps one 16-bit mask per named layer, in which a set bit lets that layer meet the layer owning
 * the bit. Names turn into indices on first use, and both masks of a pair change together, so the
 * matrix stays symmetric.
 */
#include "platform/physics/PhysicsLayers.h"

#include <algorithm>

namespace platform {

PhysicsLayers::PhysicsLayers() {
    masks_.fill(0xFFFF);
    IndexOf("Default");
    IgnoreCollision("Hazard", "Hazard");
    // The default pair set apart above belongs to the starting state, so it does not count as a
    // change.
    revision_ = 0;
}

int PhysicsLayers::IndexOf(const std::string& name) {
    const auto it = std::find(names_.begin(), names_.end(), name);
    if (it != names_.end()) return static_cast<int>(it - names_.begin());
    if (names_.size() >= kMaxLayers) return -1;
    names_.push_back(name);
    return static_cast<int>(names_.size()) - 1;
}

void PhysicsLayers::IgnoreCollision(const std::string& a, const std::string& b, bool ignore) {
    const int ia = IndexOf(a), ib = IndexOf(b);
    if (ia < 0 || ib < 0) return;
    const auto bitA = CategoryBits(ia), bitB = CategoryBits(ib);
    auto& maskA = masks_[static_cast<size_t>(ia)];
    auto& maskB = masks_[static_cast<size_t>(ib)];
    if (ignore) {
        // For a layer at index 1, set apart from itself, both references name one mask: 0xFFFF
        // becomes 0xFFFD, and the second line changes nothing more.
        maskA = static_cast<std::uint16_t>(maskA & ~bitB);
        maskB = static_cast<std::uint16_t>(maskB & ~bitA);
    } else {
        maskA = static_cast<std::uint16_t>(maskA | bitB);
        maskB = static_cast<std::uint16_t>(maskB | bitA);
    }
    ++revision_;
}

bool PhysicsLayers::Collide(int a, int b) const {
    return (MaskBits(a) & CategoryBits(b)) != 0;
}

}  // namespace platform
