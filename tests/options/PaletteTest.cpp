// The colour-blind-safe palette: the hazards against the ball and the shaft's night, as a player with
// normal sight, deuteranopia or protanopia sees them. The simulation is the full-severity one of Machado,
// Oliveira and Fernandes (2009) on linear RGB; contrast is the WCAG ratio of relative luminances.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "options/Accessibility.h"
#include "platform/data/AssetFolder.h"

namespace {

using Rgb = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Gamma(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

const Matrix kNormal = {Rgb{1, 0, 0}, Rgb{0, 1, 0}, Rgb{0, 0, 1}};
const Matrix kDeuteranopia = {Rgb{0.367322, 0.860646, -0.227968}, Rgb{0.280085, 0.672501, 0.047413},
                              Rgb{-0.011820, 0.042940, 0.968881}};
const Matrix kProtanopia = {Rgb{0.152286, 1.052583, -0.204868}, Rgb{0.114503, 0.786281, 0.099216},
                            Rgb{-0.003882, -0.048116, 1.051998}};

Rgb Seen(const Rgb& c, const Matrix& m) {
    Rgb out{};
    for (int i = 0; i < 3; ++i)
        out[i] = Gamma(m[i][0] * Linear(c[0]) + m[i][1] * Linear(c[1]) + m[i][2] * Linear(c[2]));
    return out;
}

double Luminance(const Rgb& c) {
    return 0.2126 * Linear(c[0]) + 0.7152 * Linear(c[1]) + 0.0722 * Linear(c[2]);
}
double Contrast(const Rgb& a, const Rgb& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
double Distance(const Rgb& a, const Rgb& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

Rgb Hex(std::string h) {
    if (h[0] == '#') h = h.substr(1);
    return {std::stoi(h.substr(0, 2), nullptr, 16) / 255.0, std::stoi(h.substr(2, 2), nullptr, 16) / 255.0,
            std::stoi(h.substr(4, 2), nullptr, 16) / 255.0};
}

nlohmann::json Sprite(const std::string& name) {
    std::ifstream in(platform::AssetFolder::File("sprites/" + name + ".json"));
    return nlohmann::json::parse(in);
}

// The sunny ball's face and the three stops of the shaft's night, as the sprites draw them.
Rgb Ball() {
    return Hex(Sprite("ball_00")["layers"][0]["color"]);
}
std::vector<Rgb> Night() {
    const nlohmann::json backdrop = Sprite("shaft_backdrop");  // held: the loop runs over a part of it
    std::vector<Rgb> stops;
    for (const auto& stop : backdrop["layers"][0]["stops"]) stops.push_back(Hex(stop["color"]));
    return stops;
}

struct Vision {
    const char* name;
    const Matrix* matrix;
};
const Vision kVisions[] = {
    {"normal", &kNormal}, {"deuteranopia", &kDeuteranopia}, {"protanopia", &kProtanopia}};

// Far apart in colour from the ball (they are alike in brightness), far brighter than the night.
constexpr double kFromTheBall = 0.6;
constexpr double kFromTheNight = 4.5;

bool Safe(const Rgb& hazard, const Vision& v) {
    const Matrix& m = *v.matrix;
    if (Distance(Seen(hazard, m), Seen(Ball(), m)) < kFromTheBall) return false;
    for (const Rgb& night : Night())
        if (Contrast(Seen(hazard, m), Seen(night, m)) < kFromTheNight) return false;
    return true;
}

TEST(Palette, TheSafeHazardStandsApartFromTheBallAndTheNightForEveryVision) {
    const platform::Color c = options::Accessibility::kSafeHazard;
    const Rgb safe{c.r, c.g, c.b};
    for (const Vision& v : kVisions) EXPECT_TRUE(Safe(safe, v)) << v.name;
}

TEST(Palette, TheEverydayPinkHazardIsNotSafeForEveryone) {
    const Rgb pink = Hex(Sprite("shaft_hazard")["layers"][2]["color"]);
    bool everyone = true;
    for (const Vision& v : kVisions) everyone = everyone && Safe(pink, v);
    EXPECT_FALSE(everyone) << "then the safe palette would not be needed";
}

}  // namespace
