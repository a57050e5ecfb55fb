#pragma once
// The ball's skins and its squash timings: a data asset (assets/data/NAME.json) shared by the ball and the
// collection screens.
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/FieldRange.h"
#include "platform/render/Sprite.h"

namespace collection {

/// How the visual squashes on a jump: stretched tall, back, flattened wide, back.
struct BallSettings {
    platform::Vector3 FirstScale{0.5f, 2, 1};
    float TransitionSpeed1 = 0.1f;
    platform::Vector3 SecondScale{2, 0.5f, 1};
    float TransitionSpeed2 = 0.1f;

    template <class V>
    void Fields(V& v) {
        v("FirstScale", FirstScale, platform::kFactor);
        v("TransitionSpeed1", TransitionSpeed1, platform::kFactor);
        v("SecondScale", SecondScale, platform::kFactor);
        v("TransitionSpeed2", TransitionSpeed2, platform::kFactor);
    }
};

struct SpriteBallsSO {
    collection::BallSettings BallSettings;
    std::vector<platform::Sprite> _list;

    /// The sprite of a skin number; a number the list does not hold shows skin 0, never past the list.
    const platform::Sprite& Skin(int number) const;

    template <class V>
    void Fields(V& v) {
        v("BallSettings", BallSettings);
        v("_list", _list);
    }
};

}  // namespace collection
