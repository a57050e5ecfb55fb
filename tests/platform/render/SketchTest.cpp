/*
 * Draws small pictures, saves them as PNG files and loads those files again, so the colours
 * checked have been through both the drawing and the encoding. Coordinates are pixels counted from
 * the top left, and colours go in as 0 to 1 but are compared as bytes.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/render/Font.h"
#include "platform/render/Sketch.h"
#include "support/Picture.h"
#include "support/TempFolder.h"

namespace {

using namespace platform;

// Each channel may be off by up to 7, which absorbs rounding: a 0.5 background may come back as
// 127 or 128. Alpha is not compared.
bool Near(SDL_Color c, int r, int g, int b) {
    return std::abs(c.r - r) < 8 && std::abs(c.g - g) < 8 && std::abs(c.b - b) < 8;
}

TEST(Sketch, DrawsShapesWhereTheirPixelsSayAndSavesThemAsAPng) {
    tests::TempFolder folder;
    Sketch sketch(100, 60, {0, 0, 0.5f, 1});
    sketch.Fill({10, 10, 20, 10}, {1, 0, 0, 1});
    sketch.Line({0, 40}, {100, 40}, {0, 1, 0, 1}, 3);
    sketch.Disc({80, 15}, 6, {1, 1, 1, 1});
    // Half white over blue 0.5 gives 0.5 × 1 + 0.5 × 0.5 = 0.75, or 191, in blue, and 128 in red
    // and green.
    sketch.Fill({50, 50, 10, 10}, {1, 1, 1, 0.5f});  // blended over the background
    ASSERT_TRUE(sketch.SavePng(folder / "shapes.png"));

    const tests::Picture p(folder / "shapes.png");
    ASSERT_TRUE(p.loaded());
    EXPECT_EQ(p.width(), 100);
    EXPECT_EQ(p.height(), 60);
    EXPECT_TRUE(Near(p.At(20, 15), 255, 0, 0)) << "inside the rectangle";
    EXPECT_TRUE(Near(p.At(31, 15), 0, 0, 128)) << "beside it";
    EXPECT_TRUE(Near(p.At(50, 40), 0, 255, 0)) << "on the line";
    EXPECT_TRUE(Near(p.At(50, 44), 0, 0, 128)) << "clear of a line 3 pixels wide";
    EXPECT_TRUE(Near(p.At(80, 15), 255, 255, 255)) << "the disc's centre";
    EXPECT_TRUE(Near(p.At(80, 23), 0, 0, 128)) << "outside its radius";
    EXPECT_TRUE(Near(p.At(55, 55), 128, 128, 191)) << "half white over the blue";
}

TEST(Sketch, WritesTextInTheGamesFont) {
    if (!Font::Available()) GTEST_SKIP() << "no font on this machine";
    tests::TempFolder folder;
    Sketch sketch(120, 40, {0, 0, 0, 1});
    sketch.Text({60, 5}, "Mumbo", 24, {1, 1, 0, 1}, HorizontalAlign::Center);
    ASSERT_TRUE(sketch.SavePng(folder / "text.png"));
    const tests::Picture p(folder / "text.png");
    int yellow = 0, left = 0, right = 0;  // lit pixels, and those of the left and right ends
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            // Soft glyph edges blend towards the black background and fall outside the tolerance,
            // so mainly solid pixels count.
            const bool lit = Near(p.At(x, y), 255, 255, 0);
            yellow += lit;
            left += lit && x < 60;
            right += lit && x >= 60;
        }
    EXPECT_GT(yellow, 40);
    // The halves never match exactly because the letters differ, hence the slack of a quarter of
    // the lit pixels.
    EXPECT_NEAR(left, right, yellow / 4) << "centred on x 60";
}

TEST(Sketch, RefusesASizeItCannotMakeAndReportsAFileItCannotWrite) {
    EXPECT_THROW(Sketch(0, 10, {}), std::runtime_error);
    EXPECT_THROW(Sketch(10, Sketch::kMostPixels + 1, {}), std::runtime_error);
    tests::TempFolder folder;
    Sketch sketch(4, 4, {});
    // The parent folder was never created, and the failure comes back as false, not as an
    // exception.
    EXPECT_FALSE(sketch.SavePng(folder / "no-such-folder/picture.png"));
}

}  // namespace
