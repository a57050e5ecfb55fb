#pragma once
// A fading, tapering ribbon behind a moving object. While emitting it records the object's world position at
// the drawing step of every frame; each point lives `time` seconds of scaled time, so a frozen game freezes
// its trails too. Drawn behind the object by default (sorting order -1).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/FieldRange.h"
#include "platform/render/Drawable.h"

struct SDL_Vertex;

namespace platform {

class World;

class TrailRenderer : public Component, public Drawable {
  public:
    /// Seconds a recorded point stays.
    float time = 0.35f;
    /// World units across at the head and at the tail.
    float startWidth = 0.6f;
    float endWidth = 0;
    Color startColor{1, 1, 1, 0.75f};
    Color endColor{1, 1, 1, 0};
    /// Widths also follow the object's scale as it was when each point was recorded; off, the widths are
    /// world units whatever the object's scale.
    bool scaleWithObject = false;
    /// A new point is recorded only this far (world units) from the last one.
    float minVertexDistance = 0.05f;
    bool emitting = true;
    int sortingOrder = -1;

    static constexpr int kMaxPoints = 256;

    /// Forgets every recorded point (after a jump across the world, say).
    void Clear() { points_.clear(); }
    /// Points recorded now.
    int pointCount() const { return static_cast<int>(points_.size()); }

    void Awake() override;
    /// Records the current position (if emitting) and drops points older than `time`.
    /// `now` is the world's scaled time.
    void Advance(double now);
    /// Advances every live trail of this world; called by the renderer at the drawing step.
    static void AdvanceAll(World& world);

    int DrawOrder() const override { return sortingOrder; }
    void Draw(RenderContext& context, const Camera& camera) override;

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("time", time, kSeconds);
        v("startWidth", startWidth, kDistance);
        v("endWidth", endWidth, kDistance);
        v("startColor", startColor);
        v("endColor", endColor);
        v("scaleWithObject", scaleWithObject);
        v("minVertexDistance", minVertexDistance, kDistance);
        v("emitting", emitting);
        v("sortingOrder", sortingOrder);
    }

  private:
    struct Point {
        Vector2 position;
        float widthScale;
        double born;
    };
    float WidthScale() const;
    /// The recorded points and the live head, in target pixels.
    void PointsOnScreen(const RenderContext& context, const Camera& camera);
    /// Two vertices a point, tapering and fading with age; two triangles a segment.
    void BuildRibbon(float pixelsPerUnit, std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) const;

    std::vector<Point> points_;  // oldest first
    std::vector<Point> line_;    // the points drawn this frame, head included
    std::vector<Vector2> onScreen_;
    double now_ = 0;
};

}  // namespace platform
