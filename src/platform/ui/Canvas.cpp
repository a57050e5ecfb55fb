/*
 * Lays out the interface of a world, draws it and decides which button the finger reaches. LayOut
 * walks the top-level canvases into one flat list, parents first, with each object's layout and
 * tint; DrawAll reads that list forwards and ElementAt backwards, so what is drawn last is hit
 * first. CanvasSystem turns presses and releases into Button clicks through ButtonAt. The list is
 * a shared static that the next LayOut call overwrites, so no caller may keep reading it across
 * another query.
 */
#include "platform/ui/Canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Systems.h"
#include "platform/core/World.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

// A static inside a function is built on first use, so overlays can register from static
// initialisers in other source files whatever order those run in.
std::vector<Canvas::InputOverlay>& inputOverlays() {
    static std::vector<Canvas::InputOverlay> overlays;  // filled by static initialisers
    return overlays;
}
bool InputOverlayShowing() {
    return std::any_of(inputOverlays().begin(), inputOverlays().end(),
                       [](Canvas::InputOverlay o) { return o(); });
}
// Every canvas ever made; gone ones are dropped as they are met.
std::vector<Ref<Canvas>>& canvases() {
    // Shared by all worlds; RootCanvases picks out those of the world it is asked about.
    static std::vector<Ref<Canvas>> all;
    return all;
}

// Holds a bare pointer, so a visit is good only while its object lives and until the next LayOut.
struct Visit {
    SceneObject* object;
    ElementLayout layout;
    Color tint;
};

ElementLayout RootLayout() {
    return {{0, 0, Input::kReferenceWidth, Input::kReferenceHeight}, Affine{}};
}

// Starts at the parent, so a canvas does not count itself. A disabled canvas above does not count
// either, and the inner one then becomes a root of its own.
bool UnderAnotherCanvas(const SceneObject& o) {
    for (const Transform* t = o.transform.parent(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return true;
    return false;
}

// The world's top-level canvases that are showing, in drawing order.
std::vector<Canvas*> RootCanvases(const World& world) {
    auto& all = canvases();
    // Must come before the loop, which uses each reference without a null check.
    std::erase_if(all, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& ref : all) {
        Canvas* c = ref.Get();
        if (&c->gameObject().world() == &world && c->isActiveAndEnabled() &&
            !UnderAnotherCanvas(c->gameObject()))
            out.push_back(c);
    }
    // Stable, so equal orders keep creation order: A with 1, B with 0 and C with 0, made in that
    // order, draw as B, C, A.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

// Lays out one subtree, parents before children; a button's state tints everything under it.
void Walk(SceneObject& o, const ElementLayout* parent, Color tint, std::vector<Visit>& out) {
    // Returning here leaves out the children too, so an inactive object hides its whole subtree.
    if (!o.IsAlive() || !o.activeSelf()) return;
    // A root canvas takes the full reference area; its own placement is not asked for.
    const ElementLayout layout = parent ? RectTransform::Place(o, *parent) : RootLayout();
    // The tint is passed by value, so it reaches descendants but not siblings, and nested buttons
    // multiply. With default colours, one disabled button gives 0.6 with alpha 0.5, and a disabled
    // button inside it 0.36 with alpha 0.25.
    if (const Button* b = o.GetComponent<Button>(); b && b->enabled())
        tint = Canvas::Multiply(tint, b->StateTint());
    out.push_back({&o, layout, tint});
    // Children get the address of the local layout, not of the entry in out, which may move as the
    // vector grows.
    for (Transform* child : o.transform.children()) Walk(child->gameObject(), &layout, tint, out);
}

const std::vector<Visit>& LayOut(const World& world) {
    static std::vector<Visit> visits;  // reused: laying out every frame allocates nothing once warm
    visits.clear();
    for (Canvas* c : RootCanvases(world)) Walk(c->gameObject(), nullptr, {1, 1, 1, 1}, visits);
    return visits;
}

// A Button takes hits without any raycastTarget and even when not interactable, so a dimmed button
// still keeps the tap from what lies behind it.
bool TakesHits(const SceneObject& o) {
    for (const auto& c : o.components()) {
        if (!c->IsAlive() || !c->enabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget)
            return true;
        if (const auto* text = dynamic_cast<const Text*>(c.get()); text && text->raycastTarget) return true;
        if (dynamic_cast<const Button*>(c.get())) return true;
    }
    return false;
}

// Begins at the object itself and climbs, so a tap on a label reaches the button that holds it.
// The result may be non-interactable; callers check IsClickable.
Button* NearestButton(const SceneObject& o) {
    for (const Transform* t = &o.transform; t; t = t->parent())
        for (Button* b : t->gameObject().GetComponents<Button>())
            if (b->enabled()) return b;
    return nullptr;
}

// What AddOverlay returned; zero means the drawing is not registered yet.
int gOverlay = 0;

// Called by the system's constructor and by every Canvas::Awake; without the guard the interface
// would be drawn once per call.
void AddOverlayOnce() {
    if (gOverlay) return;
    gOverlay = Renderer::AddOverlay(Canvas::kOverlayOrder,
                                    [](World& w, RenderContext& ctx) { Canvas::DrawAll(w, ctx); });
}

// Clamped first, because a value outside 0 to 1 would not fit a byte. Rounds to nearest: 0.5 gives
// 127.5, stored as 128.
SDL_Color ToSdl(Color c) {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(math::Clamp01(v) * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

void Submit(const RenderContext& ctx, SDL_Texture* texture, const SDL_Vertex* v, int count,
            const int* indices, int indexCount) {
    if (texture) {
        // The colour comes with the corners; a tint left on a shared sprite texture must not add to it.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    } else {
        // Geometry without a texture blends by the renderer's draw mode, which an opaque
        // DrawUpright fill may have left at NONE.
        SDL_SetRenderDrawBlendMode(ctx.renderer, SDL_BLENDMODE_BLEND);
    }
    ctx.DrawGeometry(texture, v, count, indices, indexCount);
}

// Goes from the element's local frame to the canvas, then to pixels; uv stays a fraction of the
// texture.
SDL_Vertex Corner(const RenderContext& ctx, const Affine& toCanvas, Vector2 local, SDL_Color color,
                  Vector2 uv) {
    const Vector2 p = ctx.ToPixels(toCanvas.Apply(local));
    return SDL_Vertex{{p.x, p.y}, color, {uv.x, uv.y}};
}

// Most of the interface stands upright: a plain copy or fill is many times cheaper than triangles,
// above all in the software renderer.
void DrawUpright(const RenderContext& ctx, const Affine& toCanvas, const Rect& r, SDL_Texture* texture,
                 SDL_Color c, const Rect& uv) {
    // Two opposite corners are enough only because DrawQuad sends no rotated or mirrored frames
    // here.
    const Vector2 p0 = ctx.ToPixels(toCanvas.Apply({r.x, r.y}));
    const Vector2 p1 = ctx.ToPixels(toCanvas.Apply({r.x + r.width, r.y + r.height}));
    const SDL_FRect to{p0.x, p0.y, p1.x - p0.x, p1.y - p0.y};
    if (!IsDrawable(PixelRect{to.x, to.y, to.w, to.h})) return;
    if (!texture) {
        // An opaque fill needs no blending, which the software renderer does pixel by pixel.
        SDL_SetRenderDrawBlendMode(ctx.renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(ctx.renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(ctx.renderer, &to);
        return;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // Turns uv fractions into texels: 0.25 of a texture 64 wide starts at 16. The size is at least
    // 1, so a very thin slice does not round down to an empty source.
    const SDL_Rect from{static_cast<int>(std::lround(uv.x * static_cast<float>(tw))),
                        static_cast<int>(std::lround(uv.y * static_cast<float>(th))),
                        std::max(1, static_cast<int>(std::lround(uv.width * static_cast<float>(tw)))),
                        std::max(1, static_cast<int>(std::lround(uv.height * static_cast<float>(th))))};
    // These stay set on the texture after the copy, which is why Submit resets them before drawing
    // with coloured corners.
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_RenderCopyF(ctx.renderer, texture, &from, &to);
}

// Clicks: a press remembers the button under it; the release clicks it if it is still under the finger.
class CanvasSystem : public WorldSystem {
  public:
    explicit CanvasSystem(const SystemOptions&) { AddOverlayOnce(); }

    // After the starts and before the physics and the updates, so this frame's updates see a click.
    Phase phase() const override { return Phase::InterfaceClicks; }
    void Run(World& world) override {
        if (!world.input().hitTest) Canvas::InstallHitTest(world);
        Dispatch(world);
    }

  private:
    void Dispatch(World& world) {
        const InputState& in = world.input();
        // Letting go here means a press begun before the overlay showed cannot click once it has
        // closed.
        if (InputOverlayShowing()) return Let();
        if (in.pressedThisFrame) {
            Let();
            if (in.onField) return;  // Space taps the play field, not whatever the mouse rests on
            if (Button* b = Canvas::ButtonAt(world, in.position); b && b->IsClickable()) {
                // Returns without remembering the button, so the later release does not click it a
                // second time.
                if (b->clickOnPress) return b->Click();
                pressed_ = Ref<Button>(b);
                b->SetPressed(true);
            }
        }
        // Not an else: a press and release within one frame pass through both blocks and still
        // click.
        if (in.releasedThisFrame) {
            // Read before Let clears the reference. The button is checked again below because it
            // may have been disabled, covered or left by the finger since the press.
            Button* b = pressed_.Get();
            Let();
            if (b && b->IsClickable() && Canvas::ButtonAt(world, in.position) == b) b->Click();
        }
    }
    void Let() {
        if (Button* b = pressed_.Get()) b->SetPressed(false);
        pressed_ = nullptr;
    }
    Ref<Button> pressed_;
};

MUMBO_SYSTEM(CanvasSystem);

}  // namespace

void Canvas::Awake() {
    canvases().emplace_back(this);
    InstallHitTest(gameObject().world());
    AddOverlayOnce();
}

// The returned true lets the call initialise a static variable, which is how it runs before main.
bool Canvas::AddInputOverlay(InputOverlay showing) {
    inputOverlays().push_back(showing);
    return true;
}

// The function refers to the world whose input stores it, so it must not be copied to anything
// that outlives that world.
void Canvas::InstallHitTest(World& world) {
    world.input().hitTest = [&world](Vector2 p) { return Canvas::PointerOverInterface(world, p); };
}

bool Canvas::PointerOverInterface(World& world, Vector2 point) {
    return InputOverlayShowing() || ElementAt(world, point) != nullptr;
}

// Walks the drawing order backwards, so the first match is the topmost. The object is returned
// rather than the visit, which the next layout would overwrite.
SceneObject* Canvas::ElementAt(World& world, Vector2 point) {
    const std::vector<Visit>& visits = LayOut(world);
    for (auto it = visits.rbegin(); it != visits.rend(); ++it)
        if (TakesHits(*it->object) && it->layout.Contains(point)) return it->object;
    return nullptr;
}

// Only the topmost hit is considered: with a panel's image over a button, the search climbs from
// the panel and does not find the button beneath.
Button* Canvas::ButtonAt(World& world, Vector2 point) {
    const SceneObject* hit = ElementAt(world, point);
    return hit ? NearestButton(*hit) : nullptr;
}

std::vector<Canvas::ShownButton> Canvas::ButtonsShown(World& world) {
    std::vector<ShownButton> found;
    for (const Visit& v : LayOut(world))
        for (Button* b : v.object->GetComponents<Button>())
            if (b->IsClickable()) found.push_back({b, v.layout.Bounds()});
    // ButtonAt lays the canvas out again: the visits above are not read past this point.
    std::erase_if(found, [&](const ShownButton& s) {
        // A button 80 wide at x 100 is tested at x 140. One whose middle is covered is dropped
        // even if its edges could be tapped.
        const Vector2 middle{s.bounds.x + s.bounds.width / 2, s.bounds.y + s.bounds.height / 2};
        return ButtonAt(world, middle) != s.button;
    });
    return found;
}

// Lays out the whole world on each call; an element that is inactive or under no showing canvas is
// not in the list and gives nullopt.
std::optional<ElementLayout> Canvas::LayoutOf(const SceneObject& element) {
    for (const Visit& v : LayOut(element.world()))
        if (v.object == &element) return v.layout;
    return std::nullopt;
}

void Canvas::DrawAll(World& world, const RenderContext& ctx) {
    if (!ctx.renderer || ctx.canvasScale <= 0) return;
    SDL_SetRenderDrawBlendMode(ctx.renderer, SDL_BLENDMODE_BLEND);
    // Walks the shared list directly, so nothing drawn inside this loop may lay out the canvas
    // again.
    for (const Visit& v : LayOut(world)) {
        for (const auto& c : v.object->components()) {
            if (!c->IsAlive() || !c->enabled()) continue;
            if (const auto* image = dynamic_cast<const Image*>(c.get()))
                image->Draw(ctx, v.layout, v.tint);
            else if (const auto* text = dynamic_cast<const Text*>(c.get()))
                text->Draw(ctx, v.layout, v.tint);
        }
    }
    // Comes after the loop so that the focus is drawn over every canvas.
    Focus::Draw(world, ctx);
    SDL_SetRenderDrawBlendMode(ctx.renderer, SDL_BLENDMODE_BLEND);  // as the next overlay expects
}

void Canvas::DrawQuad(const RenderContext& ctx, const Affine& toCanvas, const Rect& r, SDL_Texture* texture,
                      Color color, Rect uv) {
    // Only a zero size is skipped; a negative one goes on to the triangles below, where it mirrors
    // the picture.
    if (!ctx.renderer || color.a <= 0 || r.width == 0 || r.height == 0) return;
    const SDL_Color c = ToSdl(color);
    // The cheap path needs positive sizes and a frame with only positive scaling and movement;
    // rotated, skewed or flipped quads need real corners.
    if (r.width > 0 && r.height > 0 && toCanvas.b == 0 && toCanvas.c == 0 && toCanvas.a > 0 && toCanvas.d > 0)
        return DrawUpright(ctx, toCanvas, r, texture, c, uv);
    const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
    const SDL_Vertex v[4] = {Corner(ctx, toCanvas, {r.x, r.y}, c, {u0, v0}),
                             Corner(ctx, toCanvas, {r.x + r.width, r.y}, c, {u1, v0}),
                             Corner(ctx, toCanvas, {r.x + r.width, r.y + r.height}, c, {u1, v1}),
                             Corner(ctx, toCanvas, {r.x, r.y + r.height}, c, {u0, v1})};
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    Submit(ctx, texture, v, 4, indices, 6);
}

void Canvas::DrawInRect(const RenderContext& ctx, const Affine& toCanvas, const Rect& r,
                        const std::vector<Vector2>& points, const std::vector<int>& indices,
                        SDL_Texture* texture, Color color) {
    if (!ctx.renderer || color.a <= 0 || points.empty() || indices.empty()) return;
    const SDL_Color c = ToSdl(color);
    std::vector<SDL_Vertex> v;
    v.reserve(points.size());
    // Each point serves as position and uv at once: in a rectangle at 10, 20 sized 100 by 50, the
    // point 0.5, 1 lands at 60, 70 and samples the middle of the texture's bottom edge.
    for (const Vector2& p : points)
        v.push_back(Corner(ctx, toCanvas, {r.x + p.x * r.width, r.y + p.y * r.height}, c, p));
    Submit(ctx, texture, v.data(), static_cast<int>(v.size()), indices.data(),
           static_cast<int>(indices.size()));
}

MUMBO_COMPONENT(Canvas);

}  // namespace platform
