/*
 * Turns a small JSON file into a window rectangle and back, and decides whether that rectangle is
 * still usable. Load answers anything it cannot use with nothing, which Fit treats as a first
 * start. Fit then keeps the place, centres it on the first display or falls back to First, with
 * sizes raised to the given minimum in every case.
 */
#include "app/WindowPlace.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/persist/Files.h"

namespace app {
namespace {

constexpr int kReferenceW = 540, kReferenceH = 960;
constexpr int kLargestPlace = 1 << 15;  // beyond any display: a damaged file

// The part of the window's top (its title bar) that must lie on a display for the player to drag it.
bool TopOnDisplay(const WindowPlace& p, const DisplayArea& d) {
    // The overlap is negative when the two lie apart. With x -400 and width 540 on a display from
    // 0, 140 units remain, enough to grab.
    const int left = std::max(p.x, d.x), right = std::min(p.x + p.w, d.x + d.w);
    return right - left >= 64 && p.y >= d.y && p.y < d.y + d.h - 32;
}

}  // namespace

std::optional<WindowPlace> WindowPlace::Load(const std::string& path) {
    if (!platform::Files::Exists(path)) return std::nullopt;
    const platform::ReadResult read = platform::Files::ReadAll(path, 4096);
    if (!read) return std::nullopt;
    // The last argument turns exceptions off: broken text gives a discarded value, which fails the
    // object test below.
    const auto j = nlohmann::json::parse(read.bytes.begin(), read.bytes.end(), nullptr, false);
    if (!j.is_object()) return std::nullopt;
    WindowPlace p;
    auto number = [&](const char* key, int& out) {
        const auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer()) return false;
        const auto v = it->get<long long>();
        if (v < -kLargestPlace || v > kLargestPlace) return false;
        out = static_cast<int>(v);
        return true;
    };
    if (!number("width", p.w) || !number("height", p.h) || p.w <= 0 || p.h <= 0) return std::nullopt;
    // One bad coordinate drops both; Fit overwrites a half-read position because centred is set.
    p.centred = !(number("x", p.x) && number("y", p.y));
    if (const auto it = j.find("fullscreen"); it != j.end() && it->is_boolean())
        p.fullscreen = it->get<bool>();
    return p;
}

bool WindowPlace::Save(const std::string& path) const {
    nlohmann::json j{{"width", w}, {"height", h}, {"fullscreen", fullscreen}};
    if (!centred) {
        j["x"] = x;
        j["y"] = y;
    }
    return platform::Files::ReplaceAtomically(path, j.dump(2) + "\n").ok;
}

WindowPlace WindowPlace::First(const DisplayArea& d, int minW, int minH) {
    const float scale = std::max(1.0f, d.scale);
    int h = static_cast<int>(std::lround(kReferenceH * scale));
    // At scale 1, a usable height of 768 gives 706, and so a width of 397.
    if (d.h > 0) h = std::min(h, d.h * 92 / 100);
    h = std::max(h, minH);
    const int w = std::max(minW, h * kReferenceW / kReferenceH);
    return {d.x + (d.w - w) / 2, d.y + (d.h - h) / 2, w, h, false, true};
}

WindowPlace WindowPlace::Fit(const std::optional<WindowPlace>& kept, const std::vector<DisplayArea>& displays,
                             int minW, int minH) {
    const DisplayArea first = displays.empty() ? DisplayArea{} : displays.front();
    if (!kept) return First(first, minW, minH);
    WindowPlace p = *kept;
    p.w = std::max(p.w, minW);
    p.h = std::max(p.h, minH);
    if (p.centred) {
        // Without displays the area is all zero, so the size test is skipped.
        if (first.w > 0 && (p.w > first.w || p.h > first.h)) return First(first, minW, minH);
        p.x = first.x + (first.w - p.w) / 2;
        p.y = first.y + (first.h - p.h) / 2;
        return p;
    }
    for (const DisplayArea& d : displays)
        if (TopOnDisplay(p, d) && p.w <= d.w && p.h <= d.h) return p;
    WindowPlace fresh = First(first, minW, minH);
    // Only size and position are given up here; the full-screen choice survives.
    fresh.fullscreen = kept->fullscreen;
    return fresh;
}

}  // namespace app
