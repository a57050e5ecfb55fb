/*
 * Simulates a rewarded video around one process-wide state that the static calls, the per-frame
 * system and the overlay drawing share. Initialize starts a loading clock, Show turns the video on
 * once that clock has run far enough, and the system advances whichever clock applies. End gives a
 * shown video its result by queueing the callback, and Deliver calls it from the system's step. A
 * refused Show uses the same queue, so callbacks run only inside Run.
 */
#include "platform/services/RewardedVideo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/Systems.h"
#include "platform/core/World.h"
#include "platform/render/Font.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"

namespace platform {
namespace {

// A result already decided whose callback still waits for the next Deliver.
struct Pending {
    std::function<void(ShowResult)> callback;
    ShowResult result;
};

struct VideoState {
    bool initialized = false;
    bool failing = false;
    double sinceReady = 0;  // unscaled seconds since Initialize or the end of the last video
    bool showing = false;
    double shown = 0;
    std::function<void(ShowResult)> callback;
    std::vector<Pending> pending;
    bool closeArmed = false;
    int overlay = 0;
};

VideoState& video() {
    static VideoState s;
    return s;
}

// The setting, or MUMBO_ADS_FAIL=1 for a whole run of the game.
bool Failing() {
    // Read on each call, so the variable and the setting can each force a failure on their own.
    const char* env = std::getenv("MUMBO_ADS_FAIL");
    return video().failing || (env && std::strcmp(env, "1") == 0);
}

void End(ShowResult result) {
    VideoState& s = video();
    // Only the first ending counts: a close followed by the time running out can't queue a second
    // result.
    if (!s.showing) return;
    s.showing = false;
    s.closeArmed = false;
    s.sinceReady = 0;  // the next video loads from now
    s.pending.push_back({std::move(s.callback), result});
    // A moved-from function has an unspecified value, so it is emptied explicitly.
    s.callback = nullptr;
}

void Deliver() {
    // Taken out first: a callback may ask for the next video.
    std::vector<Pending> due;
    // A request refused inside a callback lands in the emptied list and waits for the next Run, so
    // the loop below never has its vector changed.
    due.swap(video().pending);
    for (Pending& p : due)
        if (p.callback) p.callback(p.result);
}

void HandleCloseTap(const InputState& in) {
    VideoState& s = video();
    const Rect close = RewardedVideo::CloseButton();
    // Closing needs both the press and the release on the button. A press at (480, 50) arms it,
    // but a release at (400, 50) does nothing, and neither does a release whose press began
    // elsewhere.
    if (in.pressedThisFrame) s.closeArmed = close.Contains(in.position);
    if (in.releasedThisFrame) {
        const bool closes = s.closeArmed && close.Contains(in.position);
        s.closeArmed = false;
        if (closes) End(ShowResult::Skipped);
    }
}

// ---- What the "video" looks like ------------------------------------------------------------------

void Disc(const RenderContext& ctx, Vector2 center, float radius, Color color) {
    // Builds a fan: point 0 is the centre and rim point i sits at index i + 1. The first rim point
    // is repeated at the end, so 29 rim points close 28 triangles.
    constexpr int kSides = 28;
    std::vector<Vector2> points{{0.5f, 0.5f}};
    std::vector<int> indices;
    for (int i = 0; i <= kSides; ++i) {
        const float a = static_cast<float>(i) / kSides * 6.2831853f;
        points.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        if (i > 0) indices.insert(indices.end(), {0, i, i + 1});
    }
    const Rect box{center.x - radius, center.y - radius, 2 * radius, 2 * radius};
    Canvas::DrawInRect(ctx, Affine{}, box, points, indices, nullptr, color);
}

// The text is made in target pixels to stay sharp, then its size is divided by the canvas scale
// for placing in reference pixels. At scale 1.5, size 44 is made at 66 pixels.
void Caption(const RenderContext& ctx, const std::string& text, int size, float centerY, Color color) {
    TextStyle style;
    style.pixelSize = static_cast<int>(std::lround(static_cast<float>(size) * ctx.canvasScale));
    style.bold = true;
    style.outlinePixels = std::max(1, static_cast<int>(std::lround(2 * ctx.canvasScale)));
    style.outlineColor = {0.08f, 0.07f, 0.14f, 1};  // readable over the balls passing behind
    const TextTexture t = Font::Texture(ctx.renderer, text, style);
    if (!t) return;
    const float w = static_cast<float>(t.width()) / ctx.canvasScale,
                h = static_cast<float>(t.height()) / ctx.canvasScale;
    Canvas::DrawQuad(ctx, Affine{}, {(Input::kReferenceWidth - w) / 2, centerY - h / 2, w, h}, t.get(),
                     color);
}

// Balls of the game's colours drifting across the screen, so it is plain that something plays.
void Pattern(const RenderContext& ctx, float t) {
    const Color colors[] = {{1.0f, 0.42f, 0.42f, 1}, {1.0f, 0.78f, 0.25f, 1}, {0.35f, 0.8f, 0.5f, 1},
                            {0.3f, 0.65f, 1.0f, 1},  {0.7f, 0.45f, 0.95f, 1}, {1.0f, 0.55f, 0.8f, 1}};
    // Each ball has its own speeds and phases, so they don't move in step. Centres stay within x
    // 80 to 460 and y 190 to 750.
    for (int i = 0; i < 6; ++i) {
        const float k = static_cast<float>(i);
        const Vector2 at{270 + 190 * std::sin(t * (0.9f + 0.13f * k) + k * 1.7f),
                         470 + 280 * std::sin(t * (0.7f + 0.11f * k) + k * 2.3f)};
        Disc(ctx, at, 38 + 10 * std::sin(t * 2 + k), colors[i]);
    }
}

void CloseCross(const RenderContext& ctx) {
    const Rect r = RewardedVideo::CloseButton();
    const Vector2 c = r.center();
    Disc(ctx, c, r.width / 2, {1, 1, 1, 0.92f});
    for (float angle : {45.0f, -45.0f}) {
        const Affine m = Affine::Translate(c) * Affine::ScaleRotate({1, 1}, angle);
        Canvas::DrawQuad(ctx, m, {-r.width * 0.3f, -3, r.width * 0.6f, 6}, nullptr, {0.15f, 0.13f, 0.2f, 1});
    }
}

void DrawVideo(World&, RenderContext& ctx) {
    const VideoState& s = video();
    if (!s.showing || !ctx.renderer) return;
    ctx.FillRect({0, 0, static_cast<float>(ctx.pixelWidth), static_cast<float>(ctx.pixelHeight)},
                 {0.08f, 0.07f, 0.14f, 1});
    const float t = static_cast<float>(s.shown);
    Pattern(ctx, t);
    Caption(ctx, "Rewarded video", 44, 200, {1, 1, 1, 1});
    // Rounds up, so 4.2 seconds in still reads 1 second. The tolerance keeps a tiny rounding error
    // from showing one second too many.
    const int left = static_cast<int>(std::ceil(RewardedVideo::kVideoSeconds - s.shown - Time::kTolerance));
    Caption(ctx, "Reward in " + std::to_string(std::max(0, left)) + " s", 28, 255, {1, 1, 1, 0.8f});
    const Rect bar{70, 860, 400, 18};
    Canvas::DrawQuad(ctx, Affine{}, bar, nullptr, {1, 1, 1, 0.25f});
    Canvas::DrawQuad(ctx, Affine{}, {bar.x, bar.y, bar.width * RewardedVideo::Progress(), bar.height},
                     nullptr, {1.0f, 0.78f, 0.25f, 1});
    CloseCross(ctx);
}

// While the video shows, every tap lands on it.
[[maybe_unused]] const bool kTakesEveryTap = Canvas::AddInputOverlay(&RewardedVideo::IsShowing);

// A non-zero handle means the overlay is registered, so this can be called from both the system
// and Initialize.
void AddOverlayOnce() {
    VideoState& s = video();
    if (!s.overlay) s.overlay = Renderer::AddOverlay(RewardedVideo::kOverlayOrder, DrawVideo);
}

// Plays the video on the frame's unscaled time and hands out results, after the updates of each frame.
class RewardedVideoSystem : public WorldSystem {
  public:
    explicit RewardedVideoSystem(const SystemOptions&) { AddOverlayOnce(); }
    ~RewardedVideoSystem() override {
        // Whatever the callbacks captured goes with this world.
        VideoState& s = video();
        // The initialised flag and the loading clock are kept, so a following world can go on
        // without another Initialize.
        s.showing = false;
        s.callback = nullptr;
        s.pending.clear();
    }

    Phase phase() const override { return Phase::Services; }
    void Run(World& world) override {
        VideoState& s = video();
        const double dt = world.time().unscaledDeltaTime;
        // Loading time stands still while a video shows, and End sets it back to 0 for the next
        // one.
        if (s.initialized && !s.showing) s.sinceReady += dt;
        if (s.showing) {
            // The tap is handled before the time is added, so a close on the very last frame
            // reports Skipped. Showing is therefore tested again below.
            HandleCloseTap(world.input());
            s.shown += dt;
            if (s.showing && s.shown + Time::kTolerance >= RewardedVideo::kVideoSeconds)
                End(ShowResult::Finished);
        }
        // Runs even when nothing shows, because a refused Show leaves its Failed result in the
        // queue.
        Deliver();
    }
};

MUMBO_SYSTEM(RewardedVideoSystem);

}  // namespace

void RewardedVideo::Initialize(const std::string& gameId) {
    VideoState& s = video();
    if (gameId.empty()) {
        std::fprintf(stderr, "rewarded video: no game identifier was given; no video will be ready\n");
        s.initialized = false;
        return;
    }
    // A repeated call keeps the loading time already gathered.
    if (!s.initialized) s.sinceReady = 0;
    s.initialized = true;
    AddOverlayOnce();
}

// The placement only has to be non-empty; all names share one clock.
bool RewardedVideo::IsReady(const std::string& placement) {
    const VideoState& s = video();
    return s.initialized && !placement.empty() && !s.showing &&
           s.sinceReady + Time::kTolerance >= kReadyDelay;
}

void RewardedVideo::Show(const std::string& placement, std::function<void(ShowResult)> callback) {
    VideoState& s = video();
    if (Failing() || !IsReady(placement)) {
        // Queued rather than called here, so the caller never sees its callback run inside Show.
        s.pending.push_back({std::move(callback), ShowResult::Failed});
        return;
    }
    s.showing = true;
    s.shown = 0;
    s.closeArmed = false;
    s.callback = std::move(callback);
    // A scene without a canvas still has to keep taps off the game while the video plays.
    if (World::HasCurrent() && !World::Current().input().hitTest) Canvas::InstallHitTest(World::Current());
}

void RewardedVideo::SetSimulatedFailure(bool fail) {
    video().failing = fail;
}

bool RewardedVideo::IsShowing() {
    return video().showing;
}

float RewardedVideo::Progress() {
    const VideoState& s = video();
    return s.showing ? math::Clamp01(static_cast<float>(s.shown / kVideoSeconds)) : 0.0f;
}

// Does nothing when no video shows; otherwise the callback waits for the next Deliver.
void RewardedVideo::Close() {
    End(ShowResult::Skipped);
}

Rect RewardedVideo::CloseButton() {
    return {452, 28, 60, 60};
}

void RewardedVideo::Reset() {
    VideoState& s = video();
    // The renderer's overlay outlives the reset, so its handle is carried over; losing it would
    // let AddOverlayOnce register a second one.
    const int overlay = s.overlay;
    s = VideoState{};
    s.overlay = overlay;
}

}  // namespace platform
