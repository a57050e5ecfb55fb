#pragma once
// The orthographic camera the world is seen through. World units, y up; the camera's object position is the
// middle of the view, and the view is `orthographicSize` world units from the middle to the top edge of the
// 540 x 960 reference canvas (so 9 shows a shaft about 10 units wide and 18 high).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/data/FieldRange.h"

namespace platform {

class Camera : public Component {
  public:
    float orthographicSize = 9;
    /// Also the colour the frame is cleared with.
    Color backgroundColor{0.62f, 0.86f, 1.0f, 1};

    /// The most recently created camera, gone with it.
    static Ref<Camera> main;

    void Awake() override;

    /// Reference pixels per world unit.
    float PixelsPerUnit() const;
    /// A world point in reference pixels of the canvas (origin top left, y down).
    Vector2 WorldToScreen(Vector3 world) const;
    /// The world point under a reference pixel, at depth z = 0.
    Vector3 ScreenToWorld(Vector2 screen) const;

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("orthographicSize", orthographicSize, kLength);
        v("backgroundColor", backgroundColor);
    }
};

}  // namespace platform
