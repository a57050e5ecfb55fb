#pragma once
// What the renderer draws in the world: sprites, trails and particles, ordered by their sorting order and
// then by where their objects stand in the hierarchy.
namespace platform {

class Camera;
struct RenderContext;

class Drawable {
  public:
    virtual ~Drawable() = default;
    /// Higher orders are drawn later, on top.
    virtual int DrawOrder() const = 0;
    /// Draws through the camera into the context's target.
    virtual void Draw(RenderContext& context, const Camera& camera) = 0;
};

}  // namespace platform
