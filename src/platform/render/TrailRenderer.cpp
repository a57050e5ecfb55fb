/*
 * Records where moving objects have been and draws each path as a textured ribbon. AdvanceAll has
 * to run before drawing: through Advance it drops old points, adds new ones and stores the time
 * that Draw later measures ages against. Draw then copies the points and the live head, projects
 * them to pixels and builds the triangles from them. A list shared by all worlds lets AdvanceAll
 * find the trails, and the vertex buffers are shared too.
 */
#include "platform/render/TrailRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteCache.h"

namespace platform {

MUMBO_COMPONENT(TrailRenderer);

namespace {

// Holds the trails of every world together, so users of the list must filter by world.
std::vector<Ref<TrailRenderer>>& live() {
    static std::vector<Ref<TrailRenderer>> trails;
    return trails;
}

// Across the ribbon: clear at both edges, full in the middle, so the trail has soft sides at any width.
const Sprite& Strip() {
    static const Sprite strip =
        Sprite::FromRecipe("engine/trail_strip", {
                                                     {"size", {1, 1}},
                                                     {"layers",
                                                      {{{"type", "gradient"},
                                                        {"angle", 0},
                                                        {"stops",
                                                         {{{"at", 0}, {"color", {1, 1, 1, 0}}},
                                                          {{"at", 0.3}, {"color", {1, 1, 1, 1}}},
                                                          {{"at", 0.7}, {"color", {1, 1, 1, 1}}},
                                                          {{"at", 1}, {"color", {1, 1, 1, 0}}}}}}}},
                                                 });
    return strip;
}

SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(math::Clamp01(v) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// A vector too short to have a direction gives zero, which avoids dividing by almost nothing.
Vector2 Normalised(Vector2 v) {
    const float len = v.Length();
    return len > 1e-5f ? v * (1 / len) : Vector2{0, 0};
}

}  // namespace

void TrailRenderer::Awake() {
    auto& list = live();
    // Worlds without a renderer never prune the list; keep it from growing without bound.
    if (list.size() % 64 == 63) std::erase_if(list, [](const Ref<TrailRenderer>& r) { return r.IsGone(); });
    list.push_back(this);
}

void TrailRenderer::AdvanceAll(World& world) {
    auto& list = live();
    std::erase_if(list, [](const Ref<TrailRenderer>& t) { return t.IsGone(); });
    const double now = world.time().time;
    // Goes by index and reads the size again each time round, so the loop holds no iterator into
    // the shared list.
    for (size_t i = 0; i < list.size(); ++i) {
        TrailRenderer* t = list[i].Get();
        if (t && &t->gameObject().world() == &world && t->isActiveAndEnabled()) t->Advance(now);
    }
}

float TrailRenderer::WidthScale() const {
    return scaleWithObject ? std::abs(transform().lossyScale().x) : 1.0f;
}

void TrailRenderer::Advance(double now) {
    now_ = now;
    // Points are stored oldest first, so the first one still young enough marks the end of the
    // expired run.
    const auto old =
        std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.born <= time; });
    points_.erase(points_.begin(), old);
    // Comes after the expiry above, so a trail that stops emitting still fades away.
    if (!emitting) return;
    const Vector2 here = transform().position().xy();
    if (!points_.empty() && (here - points_.back().position).Length() < minVertexDistance) return;
    // At the limit the oldest point makes room, which shortens the tail instead of stopping the
    // head.
    if (static_cast<int>(points_.size()) >= kMaxPoints) points_.erase(points_.begin());
    points_.push_back({here, WidthScale(), now});
}

void TrailRenderer::PointsOnScreen(const RenderContext& context, const Camera& camera) {
    // The head follows the object between recorded points, so the ribbon never lags behind it.
    line_.assign(points_.begin(), points_.end());
    // The head is born at now_, so its age is 0 and it takes the start width and colour.
    if (emitting && !line_.empty()) line_.push_back({transform().position().xy(), WidthScale(), now_});
    onScreen_.resize(line_.size());
    for (size_t i = 0; i < line_.size(); ++i)
        onScreen_[i] = context.ToPixels(camera.WorldToScreen(Vector3(line_[i].position)));
}

void TrailRenderer::BuildRibbon(float pixelsPerUnit, std::vector<SDL_Vertex>& vertices,
                                std::vector<int>& indices) const {
    vertices.clear();
    indices.clear();
    const size_t n = line_.size();
    for (size_t i = 0; i < n; ++i) {
        // Takes the direction from the previous point to the next, which smooths the corners; the
        // two ends use their only neighbour.
        const Vector2 along = Normalised(onScreen_[std::min(i + 1, n - 1)] - onScreen_[i > 0 ? i - 1 : 0]);
        const Vector2 across{-along.y, along.x};
        const float age = math::Clamp01(static_cast<float>((now_ - line_[i].born) / time));
        const float half = math::Lerp(startWidth, endWidth, age) * line_[i].widthScale * pixelsPerUnit / 2;
        const SDL_Color color = ToSdl(Color::Lerp(startColor, endColor, age));
        const Vector2 a = onScreen_[i] + across * half, b = onScreen_[i] - across * half;
        // Needs at least two points, or this divides by zero; Draw returns before that.
        const float v = static_cast<float>(i) / static_cast<float>(n - 1);
        vertices.push_back({{a.x, a.y}, color, {0, v}});
        vertices.push_back({{b.x, b.y}, color, {1, v}});
    }
    // Vertices come in pairs, one pair a point, so three points give six vertices and k takes 0
    // and 2: two segments, four triangles.
    for (int k = 0; k + 2 < static_cast<int>(vertices.size()); k += 2)
        indices.insert(indices.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
}

void TrailRenderer::Draw(RenderContext& context, const Camera& camera) {
    // BuildRibbon divides by the lifetime, so zero must not get past here.
    if (time <= 0 || !context.sprites) return;
    PointsOnScreen(context, camera);
    if (line_.size() < 2) return;
    SDL_Texture* texture = context.sprites->Texture(context.renderer, Strip(), 32, 8);
    if (!texture) return;
    static std::vector<SDL_Vertex> vertices;  // scratch, shared by every trail
    static std::vector<int> indices;
    BuildRibbon(camera.PixelsPerUnit() * context.canvasScale, vertices, indices);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    context.DrawGeometry(texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                         static_cast<int>(indices.size()));
}

}  // namespace platform
