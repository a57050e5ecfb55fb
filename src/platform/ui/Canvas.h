#pragma once
// The root of an interface: its objects lay out on the 540 x 960 reference canvas (see RectTransform),
// draw over the world in hierarchy order (parents under children, earlier siblings under later ones), and
// take the finger before the game does: a tap inside an active element that takes hits (an Image or Text
// with raycastTarget, or a Button) counts as "over the interface", and a press and release over the same
// interactable button clicks it.
//
// Canvases draw in rising sortingOrder, ties in creation order. A Canvas inside another canvas is just
// part of the outer one.
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

struct SDL_Texture;

namespace platform {

class Button;
struct RenderContext;

class Canvas : public Component {
  public:
    int sortingOrder = 0;

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("sortingOrder", sortingOrder);
    }

    void Awake() override;

    /// The overlay order the canvases draw at; the video stand-in draws above it.
    static constexpr int kOverlayOrder = 100;

    /// Makes the world's input ask the interface whether the pointer is over it (step 1 of every frame).
    static void InstallHitTest(World& world);
    /// Something drawn over every canvas that, while it shows, takes every tap (the rewarded video).
    using InputOverlay = bool (*)();
    /// Registers an input overlay, from a static initialiser; `showing` says whether it shows now.
    /// Returns true.
    static bool AddInputOverlay(InputOverlay showing);
    /// Whether a point (reference pixels) is over an element that takes hits, or an input overlay shows.
    static bool PointerOverInterface(World& world, Vector2 point);
    /// The topmost element that takes hits at a point, or nullptr.
    static SceneObject* ElementAt(World& world, Vector2 point);
    /// The button a tap at the point goes to: the nearest enabled Button on the topmost element hit or
    /// above it; nullptr when none (or when something that takes hits covers it).
    static Button* ButtonAt(World& world, Vector2 point);
    /// A button the finger could click now, with where it lies on the canvas.
    struct ShownButton {
        Button* button;
        Rect bounds;
    };
    /// Every clickable button that shows and that a tap on its middle would reach (none that a panel
    /// covers), in drawing order.
    static std::vector<ShownButton> ButtonsShown(World& world);
    /// Where an element is laid out, when it is active under an active canvas.
    static std::optional<ElementLayout> LayoutOf(const SceneObject& element);

    /// Draws every active canvas of the world.
    static void DrawAll(World& world, const RenderContext& context);

    // Small drawing steps shared by the interface pieces.
    static Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
    /// A rectangle of an element's local frame, textured (the `uv` part of the texture) or, without a
    /// texture, plain.
    static void DrawQuad(const RenderContext& context, const Affine& toCanvas, const Rect& local,
                         SDL_Texture* texture, Color color, Rect uv = {0, 0, 1, 1});
    /// Triangles whose corners are fractions of `local` (0,0 top left, 1,1 bottom right); the texture is
    /// mapped the same way.
    static void DrawInRect(const RenderContext& context, const Affine& toCanvas, const Rect& local,
                           const std::vector<Vector2>& points, const std::vector<int>& indices,
                           SDL_Texture* texture, Color color);
};

}  // namespace platform
