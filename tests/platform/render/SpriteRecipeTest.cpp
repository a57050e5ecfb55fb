/*
 * Draws sprites described as JSON and compares pixels, covered area and error text with values
 * worked out by hand. A recipe goes through SpriteRecipe::Parse or Load and then Rasterize, or
 * straight through RasterizeSprite, and comes back as a Bitmap read by pixel. Lengths in a recipe
 * are fractions of the sprite's longer side when no size is given, so expected positions are a
 * fraction times the pixel size. Two tables feed parameterised suites, one for shape areas and one
 * for rejected recipes. The last tests go through real files, first temporary ones and then the
 * shipped samples.
 */
#include "platform/render/SpriteRaster.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/CaseName.h"

namespace platform {
namespace {

using nlohmann::json;
using ::testing::AllOf;
using ::testing::HasSubstr;

constexpr float kPi = 3.14159265f;

// json::array keeps the single layer wrapped as a list, which is the form the parser expects under
// "layers".
json OneLayer(json layer) {
    return json{{"layers", json::array({std::move(layer)})}};
}

// Fraction of the image covered, counting partial alpha.
double CoveredFraction(const Bitmap& im) {
    double sum = 0;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) sum += im.ColorAt(x, y).a;
    // The cast makes the product a double. Both sizes must be above zero, since an empty image
    // would give 0/0, which is not a number.
    return sum / (static_cast<double>(im.width) * im.height);
}

TEST(SpriteRecipe, CircleHasSolidCentreClearCornerAndSoftEdge) {
    Bitmap im =
        RasterizeSprite(OneLayer({{"type", "circle"}, {"radius", 0.4}, {"color", {0.2, 0.6, 1.0}}}), 64, 64);
    ASSERT_EQ(im.width, 64);
    ASSERT_EQ(im.height, 64);
    ASSERT_EQ(im.rgba.size(), 64u * 64u);

    Color centre = im.ColorAt(32, 32);
    EXPECT_FLOAT_EQ(centre.a, 1);
    EXPECT_NEAR(centre.r, 0.2, 0.01);
    EXPECT_NEAR(centre.g, 0.6, 0.01);
    EXPECT_NEAR(centre.b, 1.0, 0.01);
    // The whole packed value is zero, so an unpainted pixel carries no leftover colour, not just
    // zero alpha. The corner is about 45 px from the centre, well beyond the 25.6 px radius.
    EXPECT_EQ(im.Pixel(0, 0), 0u);

    // Walking out along the middle row the alpha drops from 1 to 0 through in-between values, and only
    // within about a pixel of the radius (0.4 × 64 = 25.6 px from the centre at 32).
    int soft = 0;
    for (int x = 32; x < 64; ++x) {
        float a = im.ColorAt(x, 32).a;
        if (a > 0.02f && a < 0.98f) {
            ++soft;
            // Adding 0.5 gives the pixel's centre. With the edge at 57.6, a tolerance of 1 lets
            // just x = 57 and x = 58 be soft.
            EXPECT_NEAR(x + 0.5, 32 + 25.6, 1.0) << "soft pixel far from the edge at x=" << x;
        }
    }
    // At least one soft pixel proves the edge is smoothed; no more than two proves it is not
    // blurred.
    EXPECT_GE(soft, 1);
    EXPECT_LE(soft, 2);
}

TEST(SpriteRecipe, PixelsPackRedInTheLowestByteWithStraightAlpha) {
    Bitmap opaque =
        RasterizeSprite(OneLayer({{"type", "circle"}, {"radius", 0.5}, {"color", "#ff0000"}}), 8, 8);
    // Reading the hex from the left gives alpha FF, blue 00, green 00, red FF, so red sits in the
    // lowest byte.
    EXPECT_EQ(opaque.Pixel(4, 4), 0xFF0000FFu);
    // Straight alpha: a half-transparent colour keeps its full channel values.
    Bitmap faint =
        RasterizeSprite(OneLayer({{"type", "circle"}, {"radius", 0.5}, {"color", "#00ff0080"}}), 8, 8);
    // The trailing 80 of the colour becomes the top byte. Green stays FF; with premultiplied alpha
    // it would have dropped to 80.
    EXPECT_EQ(faint.Pixel(4, 4), 0x8000FF00u);
}

struct AreaCase {
    const char* name;
    json layer;
    double area;  // of the unit square
};
// GoogleTest finds this by argument lookup, so it must stay in the same namespace as the struct.
// Without it a failing case would be printed in a generic form instead of by name.
void PrintTo(const AreaCase& c, std::ostream* os) {
    *os << c.name;
}

class SpriteArea : public ::testing::TestWithParam<AreaCase> {};

// Coverage matches the shape's true area at every pixel size, so a sprite looks the same however large.
TEST_P(SpriteArea, CoverageIsTheShapesAreaAtEverySize) {
    const AreaCase& c = GetParam();
    // One parsed recipe serves all three sizes, which shows that parsing does not tie it to a
    // pixel size.
    SpriteRecipe recipe = SpriteRecipe::Parse(OneLayer(c.layer), c.name);
    for (int px : {16, 64, 256}) {
        double covered = CoveredFraction(Rasterize(recipe, px, px));
        // Edge error weighs more in a small image: 0.012 of 16 × 16 is about 3 pixels, while 0.004
        // of 64 × 64 is about 16.
        EXPECT_NEAR(covered, c.area, px == 16 ? 0.012 : 0.004) << px << " px";
    }
}

// Expected areas come from geometry. The ring's thickness counts inward, so its inner radius is
// 0.45 − 0.1 = 0.35. The box is 0.6 × 0.4 = 0.24 less what four 0.1 corners lose, about 0.231. The
// triangle has base 0.8 and height 0.7. The star is 8 triangles with sides 0.4 and 0.2 at 45
// degrees, about 0.226. The mask spans x from 0 to 0.5, so it keeps the right half of the circle.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SpriteArea,
    ::testing::Values(
        AreaCase{"circle", {{"type", "circle"}, {"radius", 0.4}, {"color", "#ffffff"}}, kPi * 0.16},
        AreaCase{"ring",
                 {{"type", "ring"}, {"radius", 0.45}, {"thickness", 0.1}, {"color", "#ffffff"}},
                 kPi*(0.45 * 0.45 - 0.35 * 0.35)},
        AreaCase{"box",
                 {{"type", "roundedBox"}, {"size", {0.6, 0.4}}, {"cornerRadius", 0.1}, {"color", "#ffffff"}},
                 0.24 - (4 - kPi) * 0.01},
        AreaCase{
            "clockwise_triangle",
            {{"type", "polygon"}, {"points", {{-0.4, -0.3}, {0, 0.4}, {0.4, -0.3}}}, {"color", "#ffffff"}},
            0.5 * 0.8 * 0.7},
        AreaCase{"star",
                 {{"type", "star"}, {"radius", 0.4}, {"innerRadius", 0.2}, {"tips", 4}, {"color", "#ffffff"}},
                 8 * 0.5 * 0.4 * 0.2 * std::sin(kPi / 4)},
        AreaCase{"circle_masked_to_box",
                 {{"type", "circle"},
                  {"radius", 0.4},
                  {"color", "#ffffff"},
                  {"mask", {{"type", "roundedBox"}, {"center", {0.25, 0}}, {"size", {0.5, 1}}}}},
                 kPi * 0.16 / 2}),
    CaseName());

TEST(SpriteRecipe, LaterLayersCoverEarlierOnes) {
    json red = {{"type", "circle"}, {"radius", 0.4}, {"color", "#ff0000"}};
    json blue = {{"type", "circle"}, {"radius", 0.4}, {"color", "#0000ff"}};
    json halfWhite = {{"type", "circle"}, {"radius", 0.4}, {"color", {1, 1, 1}}, {"opacity", 0.5}};

    // The two orders use the same layers, so the result can depend on nothing but their place in
    // the list.
    EXPECT_EQ(RasterizeSprite({{"layers", {red, blue}}}, 16, 16).Pixel(8, 8), 0xFFFF0000u);
    EXPECT_EQ(RasterizeSprite({{"layers", {blue, red}}}, 16, 16).Pixel(8, 8), 0xFF0000FFu);

    // Half-opaque white over opaque red gives pink, still opaque.
    Color pink = RasterizeSprite({{"layers", {red, halfWhite}}}, 16, 16).ColorAt(8, 8);
    // Red is 1 in both layers and stays 1. Green and blue mix as 0.5 × 1 + 0.5 × 0 = 0.5, and
    // alpha is 0.5 + 1 × 0.5 = 1.
    EXPECT_NEAR(pink.r, 1.0, 0.01);
    EXPECT_NEAR(pink.g, 0.5, 0.01);
    EXPECT_NEAR(pink.b, 0.5, 0.01);
    EXPECT_FLOAT_EQ(pink.a, 1);
}

TEST(SpriteRecipe, StripesAlternateInsideTheirMaskOnly) {
    json stripes = {{"type", "stripes"},
                    {"width", 0.125},
                    {"colors", {"#ff0000", "#0000ff"}},
                    {"mask", {{"type", "circle"}, {"radius", 0.5}}}};
    Bitmap im = RasterizeSprite(OneLayer(stripes), 64, 64);
    EXPECT_EQ(im.Pixel(0, 0), 0u);  // outside the mask
    // Horizontal bands 8 px high: band centres down the middle column alternate red and blue.
    for (int band = 1; band < 7; ++band) {
        Color c = im.ColorAt(32, band * 8 + 4);
        // The strict limits make a blended or transparent pixel count as neither colour, so a
        // sample on a smeared band fails.
        bool red = c.r > 0.9f && c.b<0.1f, blue = c.b> 0.9f && c.r < 0.1f;
        EXPECT_TRUE(red || blue) << "band " << band;
        // Band 1 has no earlier sample. From band 2 on, the previous band's centre is 8 rows up:
        // row 20 is compared with row 12. Each sample is already known to be red or blue, so
        // comparing red alone proves the change.
        if (band > 1) {
            EXPECT_NE(red, im.ColorAt(32, band * 8 - 4).r > 0.9f) << "band " << band;
        }
    }
}

TEST(SpriteRecipe, StaggeredDotsShiftEveryOtherRow) {
    // Renders afresh for each query, so the stagger flag is the sole difference between recipes. A
    // dot's radius is 0.05 × 64 = 3.2 px, and alpha above one half counts as being on a dot.
    auto dotAt = [](bool stagger, int x, int y) {
        json dots = {{"type", "dots"},
                     {"radius", 0.05},
                     {"spacing", 0.25},
                     {"stagger", stagger},
                     {"color", "#ffffff"}};
        return RasterizeSprite(OneLayer(dots), 64, 64).ColorAt(x, y).a > 0.5f;
    };
    // Spacing 16 px with a dot on the centre (32, 32); the next row up is at y = 16.
    EXPECT_TRUE(dotAt(true, 32, 32));
    // A staggered row moves by half the spacing, 8 px, so the dot goes from x = 32 to x = 40. The
    // checks below confirm that the old place is empty and that both results swap without stagger.
    EXPECT_TRUE(dotAt(true, 40, 16));
    EXPECT_FALSE(dotAt(true, 32, 16));
    EXPECT_TRUE(dotAt(false, 32, 16));
    EXPECT_FALSE(dotAt(false, 40, 16));
}

TEST(SpriteRecipe, GradientsRunFromFirstStopToLast) {
    json linear = {{"type", "gradient"}, {"stops", {"#ff0000", "#0000ff"}}};  // default: bottom to top
    Bitmap up = RasterizeSprite(OneLayer(linear), 32, 32);
    // The bottom row's centre is 31.5 / 32 of the way down, so red is about 0.98 rather than
    // exactly 1.
    EXPECT_GT(up.ColorAt(16, 31).r, 0.95f);  // bottom row
    EXPECT_GT(up.ColorAt(16, 0).b, 0.95f);   // top row
    EXPECT_NEAR(up.ColorAt(16, 16).r, 0.5, 0.05);

    json radial = {{"type", "gradient"},
                   {"kind", "radial"},
                   {"radius", 0.5},
                   {"stops", {{{"at", 0}, {"color", "#ffffff"}}, {{"at", 1}, {"color", "#ffffff00"}}}}};
    Bitmap glowish = RasterizeSprite(OneLayer(radial), 32, 32);
    // This pixel's centre is about 0.7 px from the middle of a 16 px radius, so alpha has already
    // fallen to about 0.96.
    EXPECT_GT(glowish.ColorAt(16, 16).a, 0.9f);
    EXPECT_EQ(glowish.ColorAt(0, 0).a, 0);  // beyond the radius the last stop holds
}

TEST(SpriteRecipe, GlowFadesOutwardAndEndsAtItsRadius) {
    Bitmap im = RasterizeSprite(OneLayer({{"type", "glow"}, {"radius", 0.4}, {"color", "#ffffff"}}), 64, 64);
    // Starts above any possible alpha so that the first comparison passes. Equal neighbours are
    // allowed, because alpha stays at 0 past the radius.
    float previous = 2;
    for (int x = 32; x < 64; ++x) {
        float a = im.ColorAt(x, 32).a;
        EXPECT_LE(a, previous) << x;
        previous = a;
    }
    EXPECT_GT(im.ColorAt(32, 32).a, 0.9f);
    // The glow ends at 32 + 25.6 = 57.6, so pixel 58 is the first one wholly outside it.
    EXPECT_EQ(im.ColorAt(32 + 26, 32).a, 0);
}

TEST(SpriteRecipe, NonSquareSpritesKeepCirclesRound) {
    json recipe = {{"size", {2, 1}},
                   {"layers", {{{"type", "circle"}, {"radius", 0.2}, {"color", "#ffffff"}}}}};
    Bitmap im = RasterizeSprite(recipe, 200, 100);
    // Counts the pixels more than half opaque along the middle row or the middle column, which
    // gives the circle's diameter in that direction.
    auto opaqueRun = [&](bool across) {
        int n = 0;
        for (int i = 0; i < (across ? 200 : 100); ++i)
            n += (across ? im.ColorAt(i, 50) : im.ColorAt(100, i)).a > 0.5f;
        return n;
    };
    // The longer side spans one unit: radius 0.2 is 40 px both ways.
    EXPECT_NEAR(opaqueRun(true), 80, 1);
    // If each axis were scaled by its own side, this would be 2 × 0.2 × 100 = 40 instead of 80.
    EXPECT_NEAR(opaqueRun(false), 80, 1);
}

TEST(SpriteRecipe, FaceStaysOnItsHeadAndEachExpressionDiffers) {
    std::vector<std::vector<uint32_t>> seen;
    for (const char* expression : {"smile", "grin", "surprised", "sleepy"}) {
        // The expression is the one value that changes between rounds, so any difference between
        // the images comes from it.
        json face = {{"type", "face"}, {"radius", 0.3}, {"expression", expression}, {"blush", "#ff000080"}};
        Bitmap im = RasterizeSprite(OneLayer(face), 64, 64);
        double drawn = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                float a = im.ColorAt(x, y).a;
                drawn += a;
                // Distance from the sprite's centre to the pixel's centre, divided by 64 to
                // compare with the radius in recipe units.
                double r = std::hypot(x + 0.5 - 32, y + 0.5 - 32) / 64;
                if (a > 0) {
                    EXPECT_LT(r, 0.3) << expression << " paints off its head at " << x << "," << y;
                }
            }
        }
        // The alpha sum must exceed 20 full pixels, so an expression that draws nothing cannot
        // pass the check above by default.
        EXPECT_GT(drawn, 20) << expression;
        // Comparing with every earlier image covers each pair of expressions, not just neighbours
        // in the list.
        for (const auto& other : seen) EXPECT_NE(other, im.rgba) << expression;
        seen.push_back(im.rgba);
    }
}

TEST(SpriteRecipe, ReadsSizePivotAndBorder) {
    json recipe = {{"size", {1.6, 0.8}},
                   {"pixelsPerUnit", 50},
                   {"pivot", {0.5, 0}},
                   {"border", {{"left", 0.25}, {"right", 0.25}, {"top", 0.4}, {"bottom", 0.4}}},
                   {"layers", json::array()}};
    SpriteRecipe r = SpriteRecipe::Parse(recipe, "panel");
    // Natural size is size times pixelsPerUnit: 1.6 × 50 = 80 and 0.8 × 50 = 40.
    EXPECT_EQ(r.NaturalWidth(), 80);
    EXPECT_EQ(r.NaturalHeight(), 40);
    EXPECT_EQ(r.pivot, (Vector2{0.5f, 0}));
    // This has to stop the test on failure, because the next line dereferences the optional
    // border.
    ASSERT_TRUE(r.border);
    EXPECT_FLOAT_EQ(r.border->top, 0.4f);

    // An empty layer list is valid and draws nothing, whereas a recipe with no "layers" key is
    // rejected in the error table.
    SpriteRecipe plain = SpriteRecipe::Parse({{"layers", json::array()}}, "plain");
    EXPECT_EQ(plain.pivot, (Vector2{0.5f, 0.5f}));
    EXPECT_FALSE(plain.border);
    EXPECT_EQ(CoveredFraction(Rasterize(plain, 4, 4)), 0);
}

struct BadRecipe {
    const char* why;
    json recipe;
    // Text that must appear in the message: the path to the faulty field, in some rows followed by
    // the complaint.
    const char* field;
};
void PrintTo(const BadRecipe& c, std::ostream* os) {
    *os << c.why;
}

class SpriteRecipeErrors : public ::testing::TestWithParam<BadRecipe> {};

TEST_P(SpriteRecipeErrors, NameTheRecipeAndTheField) {
    const BadRecipe& c = GetParam();
    try {
        SpriteRecipe::Parse(c.recipe, "skin_7");
        // Reached when Parse accepts the recipe. An exception of another type is not caught here,
        // so GoogleTest reports it as a failure too.
        FAIL() << "accepted a recipe with " << c.why;
    } catch (const AssetError& e) {
        EXPECT_THAT(e.what(), AllOf(HasSubstr("\"skin_7\""), HasSubstr(c.field))) << c.why;
    }
}

// Starts from a valid circle so that the extra field is the one fault. update replaces a key that
// exists, as with a text radius, and adds one that does not, as with a misspelt name.
json Circle(json extra) {
    json c = {{"type", "circle"}, {"radius", 0.4}, {"color", "#ffffff"}};
    c.update(extra);
    return OneLayer(c);
}

// Paths count from zero, so layers[0].stops[1].at is the second stop of the first layer. Test
// names are made from the reason texts, so these must stay distinct.
INSTANTIATE_TEST_SUITE_P(
    Table, SpriteRecipeErrors,
    ::testing::Values(
        BadRecipe{"no layers", json::object(), "layers"},
        BadRecipe{"layers not a list", {{"layers", 3}}, "layers: expected a list"},
        BadRecipe{"a layer that is not an object", {{"layers", {7}}}, "layers[0]: expected an object"},
        BadRecipe{"an unknown shape", OneLayer({{"type", "hexagon"}}), "layers[0].type: unknown layer type"},
        BadRecipe{"a missing radius", OneLayer({{"type", "circle"}, {"color", "#fff000"}}),
                  "layers[0].radius"},
        BadRecipe{"a radius as text", Circle({{"radius", "big"}}), "layers[0].radius: expected a number"},
        BadRecipe{"a misspelt field", Circle({{"raduis", 0.3}}), "layers[0].raduis: unknown field"},
        BadRecipe{"a two-number colour", Circle({{"color", {1, 0}}}), "layers[0].color: expected a colour"},
        BadRecipe{"a colour above 1", Circle({{"color", {1, 0.5, 2}}}), "layers[0].color"},
        BadRecipe{"a short hex colour", Circle({{"color", "#ff00"}}), "layers[0].color"},
        BadRecipe{"a non-hex digit", Circle({{"color", "#ff00zz"}}), "layers[0].color"},
        BadRecipe{"a mask without a type", Circle({{"mask", {{"radius", 0.2}}}}), "layers[0].mask.type"},
        BadRecipe{"a ring thicker than itself",
                  OneLayer({{"type", "ring"}, {"radius", 0.2}, {"thickness", 0.3}, {"color", "#ffffff"}}),
                  "layers[0].thickness"},
        BadRecipe{"a two-point polygon",
                  OneLayer({{"type", "polygon"}, {"points", {{0, 0}, {1, 1}}}, {"color", "#ffffff"}}),
                  "layers[0].points"},
        BadRecipe{"a gradient with one stop", OneLayer({{"type", "gradient"}, {"stops", {"#ffffff"}}}),
                  "layers[0].stops"},
        BadRecipe{
            "stops out of order",
            OneLayer({{"type", "gradient"},
                      {"stops", {{{"at", 0.6}, {"color", "#ffffff"}}, {{"at", 0.2}, {"color", "#000000"}}}}}),
            "layers[0].stops[1].at"},
        BadRecipe{"stripes with one colour",
                  OneLayer({{"type", "stripes"}, {"width", 0.1}, {"colors", {"#ffffff"}}}),
                  "layers[0].colors"},
        BadRecipe{"an unknown expression", OneLayer({{"type", "face"}, {"expression", "angry"}}),
                  "layers[0].expression: unknown value \"angry\""},
        BadRecipe{"a border wider than the sprite",
                  {{"border", {{"left", 0.6}, {"right", 0.5}}}, {"layers", json::array()}},
                  "border"},
        BadRecipe{"a negative size", {{"size", {-1, 1}}, {"layers", json::array()}}, "size"}),
    [](const auto& info) { return TestName(info.param.why); });

TEST(SpriteRecipe, LoadNamesTheFileWhenItCannotBeUsed) {
    auto dir = std::filesystem::temp_directory_path() / "mumbo_sprite_recipe_test";
    std::filesystem::create_directories(dir);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(dir / "torn.json") << "{\"layers\": [";
    // The lambda delays the call so that the matcher can run it and catch what it throws.
    EXPECT_THAT([&] { SpriteRecipe::Load(dir / "torn.json"); },
                ::testing::ThrowsMessage<AssetError>(HasSubstr("torn.json")));
    EXPECT_THAT([&] { SpriteRecipe::Load(dir / "absent.json"); },
                ::testing::ThrowsMessage<AssetError>(HasSubstr("absent.json")));

    std::ofstream(dir / "dot.json")
        << R"({"layers": [{"type": "circle", "radius": 0.5, "color": "#ffffff"}]})";
    // The recipe takes its name from the file name without the extension.
    EXPECT_EQ(SpriteRecipe::Load(dir / "dot.json").name, "dot");
    std::filesystem::remove_all(dir);
}

TEST(SpriteRecipe, RejectsPixelSizesOutOfRange) {
    SpriteRecipe r = SpriteRecipe::Parse({{"layers", json::array()}}, "empty");
    // Each call has one bad side and one valid side of 16, so width and height are both shown to
    // be checked.
    EXPECT_THROW(Rasterize(r, 0, 16), std::invalid_argument);
    EXPECT_THROW(Rasterize(r, 16, 100000), std::invalid_argument);
}

// The shipped samples are what designers copy from, so every one must load and draw something.
TEST(SpriteRecipe, ShippedSamplesLoadAndDraw) {
    int count = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(MUMBO_ASSET_DIR) / "sprites")) {
        if (entry.path().extension() != ".json") continue;
        // Adds the sample's file name to any check that fails in this round of the loop.
        SCOPED_TRACE(entry.path().filename().string());
        SpriteRecipe r =
            SpriteRecipe::Parse(json::parse(std::ifstream(entry.path())), entry.path().stem().string());
        // One hundredth of 32 × 32 is about 10 pixels' worth of alpha, enough to catch a sample
        // that draws almost nothing.
        EXPECT_GT(CoveredFraction(Rasterize(r, 32, 32)), 0.01);
        ++count;
    }
    // Without this, a folder holding no JSON files would let the test pass having checked nothing.
    EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace platform
