/*
 * Builds one shaft through a Session, then paints what stands in its world onto a tall sketch and
 * saves it as a PNG. DrawLevelPreview takes the top and bottom from the generator's start and end
 * points, and PreviewDrawer turns them into one scale that its drawing methods share through At.
 * Launchers are first gathered into mounts, so that shots from one spot share a line and a text.
 * The shaft's background has to be painted first, since it would cover what is already there.
 */
#include "playtest/LevelPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "level/Chunck.h"
#include "level/GenerateLevel.h"
#include "level/SpawnWallBalls.h"
#include "platform/render/Sketch.h"
#include "playtest/Playthrough.h"
#include "rewards/SpeedUp.h"
#include "run/EndLevel.h"
#include "run/StopBallTrigger.h"

namespace playtest {

using platform::Color;
using platform::HorizontalAlign;
using platform::Sketch;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr float kMostPixelsPerUnit = 24;
constexpr float kHalfWidth = 7;          // units either side of the shaft's middle that the picture shows
constexpr float kRuler = 56;             // pixels left of the shaft for the heights
constexpr float kNotes = 230;            // pixels right of it for the launchers' timings
constexpr float kAbove = 3, kBelow = 7;  // units shown above the ball's start and below the end point
constexpr float kSwing = 8;              // a power-up swings this far to the right and back

const Color kBack{0.07f, 0.06f, 0.16f, 1};
const Color kShaft{0.13f, 0.11f, 0.27f, 1};
const Color kText{0.9f, 0.9f, 0.96f, 1};
const Color kFaint{0.5f, 0.5f, 0.62f, 1};
const Color kLeftWall{1, 0.55f, 0.25f, 1};
const Color kRightWall{0.75f, 0.45f, 1, 1};
const Color kChunk{0.35f, 0.85f, 0.55f, 0.16f};
const Color kPowerUp{0.3f, 0.95f, 1, 1};
const Color kBonus{1, 0.85f, 0.2f, 1};
const Color kPause{0.6f, 0.9f, 1, 0.8f};
const Color kFinish{0.35f, 0.95f, 0.45f, 1};
const Color kBall{1, 0.9f, 0.45f, 1};

/// Every shot fired from one spot: a launcher and the launchers it carries.
struct Mount {
    Vector3 at;
    std::vector<const level::SpawnWallBalls*> shots;
};

// Groups launchers by position rounded to hundredths of a unit, so that tiny float differences do
// not split a mount: x of -4.201 and -4.199 both give the key -420. The map also fixes the order,
// by x and then by y. The shot pointers belong to the world and hold only while its objects live.
std::vector<Mount> Mounts(platform::World& world) {
    std::map<std::pair<long, long>, Mount> byPlace;
    for (const level::SpawnWallBalls* s : world.FindObjectsOfType<level::SpawnWallBalls>()) {
        const Vector3 at = s->transform().position();
        Mount& m = byPlace[{std::lround(at.x * 100), std::lround(at.y * 100)}];
        m.at = at;
        m.shots.push_back(s);
    }
    std::vector<Mount> mounts;
    for (auto& [place, m] : byPlace) mounts.push_back(std::move(m));
    return mounts;
}

std::string Seconds(float s) {
    char text[16];
    std::snprintf(text, sizeof text, s >= 10 || s == std::floor(s) ? "%.0f" : "%.1f", s);
    return text;
}

/// "tap, 5, 15, 25 ... s (16)": when the shots of a mount fire, as far as the line has room; "near: 2 s"
/// for shots held back until the camera nears them, whose clocks start then.
std::string Timings(const Mount& m) {
    std::vector<float> times;
    bool onTap = false;
    const bool asleep =
        std::any_of(m.shots.begin(), m.shots.end(), [](const auto* s) { return !s->enabled(); });
    for (const auto* s : m.shots) {
        if (s->startOnTap)
            onTap = true;
        else
            times.push_back(s->Delay / 2);
    }
    std::sort(times.begin(), times.end());
    std::string text = onTap ? "tap" : "";
    if (asleep) text = "near: " + text;
    // Delays of 10, 30, 50, 70 and 90 without a tap give "5, 15, 25, 35" here, and the next step
    // adds " ... 45".
    for (size_t i = 0; i < times.size() && i < 4; ++i) {
        if (!text.empty() && text.back() != ' ') text += ", ";
        text += Seconds(times[i]);
    }
    if (times.size() > 4) text += " ... " + Seconds(times.back());
    if (!times.empty()) text += " s";
    if (m.shots.size() > 1) text += "  (" + std::to_string(m.shots.size()) + ")";
    return text;
}

class PreviewDrawer {
  public:
    // The 40 pixels are a margin of 20 above and 20 below the shaft. A span of 100 units at the
    // full 24 pixels per unit makes a sketch 56 + 336 + 230 = 622 wide and 2440 high. The top must
    // lie above the bottom, since their difference is the divisor.
    PreviewDrawer(float top, float bottom)
        : top_(top),
          bottom_(bottom),
          scale_(std::min(kMostPixelsPerUnit, (Sketch::kMostPixels - 40) / (top - bottom))),
          sketch_(static_cast<int>(kRuler + 2 * kHalfWidth * scale_ + kNotes),
                  static_cast<int>((top - bottom) * scale_) + 40, kBack) {}

    // World heights grow upwards and pixel rows downwards, hence top_ - world.y. At 24 pixels per
    // unit, x = 0 lands at 56 + 7 * 24 = 224, and top_ lands at row 20.
    Vector2 At(Vector3 world) const {
        return {kRuler + (world.x + kHalfWidth) * scale_, 20 + (top_ - world.y) * scale_};
    }
    float Units(float u) const { return u * scale_; }
    Sketch& sketch() { return sketch_; }

    void Shaft(float leftWall, float rightWall) {
        const Vector2 a = At({leftWall, top_, 0}), b = At({rightWall, bottom_, 0});
        sketch_.Fill({a.x, a.y, b.x - a.x, b.y - a.y}, kShaft);
        // Starts at the lowest multiple of ten inside the picture: a bottom of -93 gives -90, then
        // -80 and so on up to top_.
        for (float y = std::ceil(bottom_ / 10) * 10; y <= top_; y += 10) {
            const Vector2 p = At({-kHalfWidth, y, 0});
            sketch_.Line({p.x - 6, p.y}, {b.x, p.y}, {1, 1, 1, 0.07f});
            sketch_.Text({kRuler - 8, p.y - 7}, std::to_string(std::lround(y)), 11, kFaint,
                         HorizontalAlign::Right);
        }
    }

    void Launcher(const Mount& m, float leftWall, float rightWall) {
        // The sign of x picks the wall, and x = 0 counts as left. The faint line then runs to the
        // opposite wall at the same height.
        const bool left = m.at.x <= 0;
        const Color color = left ? kLeftWall : kRightWall;
        const Vector2 p = At(m.at);
        const Vector2 across = At({left ? rightWall : leftWall, m.at.y, 0});
        sketch_.Line(p, across, {color.r, color.g, color.b, 0.35f}, 1.5f);
        sketch_.Fill({p.x - 5, p.y - 4, 10, 8}, color);
        sketch_.Text({At({kHalfWidth, 0, 0}).x + 8, p.y - 7}, Timings(m), 11, color);
    }

    // The first height must be the larger one, or the rectangle's height comes out negative.
    void Band(float high, float low, const std::string& name) {
        const Vector2 a = At({-kHalfWidth + 0.5f, high, 0}), b = At({kHalfWidth - 0.5f, low, 0});
        sketch_.Fill({a.x, a.y, b.x - a.x, b.y - a.y}, kChunk);
        sketch_.Text({a.x + 4, a.y + 2}, name, 12, {0.5f, 1, 0.65f, 1});
    }

    void PowerUp(Vector3 at) {
        const Vector2 p = At(at);
        sketch_.Line(p, At(at + Vector3{kSwing, 0, 0}), {kPowerUp.r, kPowerUp.g, kPowerUp.b, 0.4f}, 1);
        sketch_.Disc(p, std::max(3.0f, Units(0.45f)), kPowerUp);
    }

    void Mark(Vector3 at, Color color, float radius) {
        // The least radius of three pixels keeps marks visible on a tall shaft: 0.3 units at 5
        // pixels per unit would be 1.5.
        sketch_.Disc(At(at), std::max(3.0f, Units(radius)), color);
    }

    void Across(float y, Color color, float thickness) {
        sketch_.Line(At({-4.2f, y, 0}), At({4.2f, y, 0}), color, thickness);
    }

  private:
    // Members are initialised in this order. The sketch takes its size from scale_, which comes
    // from top_ and bottom_, so sketch_ must stay last.
    float top_, bottom_, scale_;
    Sketch sketch_;
};

}  // namespace

bool DrawLevelPreview(const PreviewRequest& request) {
    // The session owns the world, so the pointers taken from it below hold until this function
    // returns.
    Session session({request.playCount, request.endless, request.seed, 0}, request.dataFolder);
    session.Frame(false);  // the launchers the passes destroyed at the end of the build frame are gone
    platform::World& world = session.world();
    const auto* generator = world.FindObjectOfType<level::GenerateLevel>();
    const float top = generator->GetStartPos().y + kAbove;
    const float bottom = generator->GetEndPos().y - kBelow;
    const float leftWall = generator->StartLeftWall->transform.position().x;
    const float rightWall = generator->StartRightWall->transform.position().x;

    PreviewDrawer d(top, bottom);
    d.Shaft(leftWall, rightWall);
    for (const level::Chunck* c : world.FindObjectsOfType<level::Chunck>())
        d.Band(c->High->transform.position().y, c->Low->transform.position().y, c->gameObject().name);
    for (const run::StopBallTrigger* t : world.FindObjectsOfType<run::StopBallTrigger>())
        d.Across(t->transform().position().y, kPause, 3);
    if (!request.endless)
        for (const run::EndLevel* e : world.FindObjectsOfType<run::EndLevel>())
            d.Across(e->transform().position().y, kFinish, 5);
    for (const Mount& m : Mounts(world)) d.Launcher(m, leftWall, rightWall);
    for (const rewards::SpeedUp* s : world.FindObjectsOfType<rewards::SpeedUp>())
        d.PowerUp(s->transform().position());
    // Bonuses are found by tag, not by type, so this walks the whole hierarchy and skips inactive
    // objects.
    for (platform::SceneObject* o : world.AllObjectsInHierarchyOrder())
        if (o->activeInHierarchy() && o->CompareTag("Bonus")) d.Mark(o->transform.position(), kBonus, 0.4f);
    d.Mark(generator->GetStartPos(), kBall, 0.3f);

    const std::string title = (request.endless ? std::string("endless, first stretch")
                                               : "play count " + std::to_string(request.playCount)) +
                              ", seed " + std::to_string(request.seed);
    d.sketch().Text({8, 2}, title, 13, kText);
    return d.sketch().SavePng(request.pngPath);
}

}  // namespace playtest
