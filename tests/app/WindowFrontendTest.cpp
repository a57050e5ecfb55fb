#include "app/WindowFrontend.h"

#include <gtest/gtest.h>

#include "app/WindowPlace.h"

#include "support/TempFolder.h"

namespace {

using platform::tests::TempFolder;

// Without a DRM node the window is drawn in software; a folder with only other devices, or none, has none.
TEST(GraphicsDevice, FoundByItsDrmNodes) {
    struct Case {
        const char* node;  // nullptr: an empty folder
        bool found;
    } cases[] = {{nullptr, false}, {"renderD128", true}, {"card0", true}, {"by-path", false}};
    for (const Case& c : cases) {
        TempFolder dev;
        if (c.node) TempFolder::Write(dev / c.node, "");
        EXPECT_EQ(app::HasGraphicsDevice(dev.Path()), c.found) << (c.node ? c.node : "empty");
    }
    EXPECT_FALSE(app::HasGraphicsDevice("/no/such/folder"));
}

}  // namespace

namespace {

using app::DisplayArea;
using app::WindowPlace;

constexpr int kMinW = 270, kMinH = 480;

// A first start: the reference canvas at the display's scale, no taller than most of the display.
TEST(WindowPlace, AFirstWindowIsSizedForTheDisplaysScale) {
    struct Case {
        const char* what;
        DisplayArea display;
        int w, h;
    } cases[] = {
        {"a plain full HD display", {0, 0, 1920, 1050, 1}, 540, 960},
        {"a 4K display at twice the density", {0, 0, 3840, 2100, 2}, 1080, 1920},
        {"a small laptop", {0, 0, 1366, 740, 1}, 382, 680},
        {"too small for the minimum", {0, 0, 800, 400, 1}, kMinW, kMinH},
    };
    for (const Case& c : cases) {
        const WindowPlace p = WindowPlace::First(c.display, kMinW, kMinH);
        EXPECT_EQ(p.w, c.w) << c.what;
        EXPECT_EQ(p.h, c.h) << c.what;
        EXPECT_TRUE(p.centred) << c.what;
    }
}

// A kept place comes back while it fits one of the displays; else the window starts afresh.
TEST(WindowPlace, AKeptPlaceComesBackOnlyWhereItStillFits) {
    const std::vector<DisplayArea> two{{0, 0, 1920, 1050, 1}, {1920, 0, 1280, 1000, 1}};
    const WindowPlace onSecond{2000, 40, 500, 900, false, false};
    EXPECT_EQ(WindowPlace::Fit(onSecond, two, kMinW, kMinH), onSecond);
    const WindowPlace full{100, 30, 600, 1000, true, false};
    EXPECT_EQ(WindowPlace::Fit(full, two, kMinW, kMinH), full) << "full screen comes back too";

    // The second display went away: the window starts afresh on the first, keeping full screen.
    WindowPlace gone = WindowPlace::Fit(onSecond, {two[0]}, kMinW, kMinH);
    EXPECT_EQ(gone, WindowPlace::First(two[0], kMinW, kMinH));
    const WindowPlace tooTall{0, 0, 600, 1400, true, false};
    EXPECT_TRUE(WindowPlace::Fit(tooTall, two, kMinW, kMinH).fullscreen);
    EXPECT_EQ(WindowPlace::Fit(tooTall, two, kMinW, kMinH).h, 960);
    const WindowPlace tiny{10, 10, 20, 20, false, false};
    EXPECT_EQ(WindowPlace::Fit(tiny, two, kMinW, kMinH).w, kMinW) << "never under the minimum";
    EXPECT_EQ(WindowPlace::Fit(std::nullopt, two, kMinW, kMinH), WindowPlace::First(two[0], kMinW, kMinH));
}

TEST(WindowPlace, IsKeptInAFileAndADamagedOneIsIgnored) {
    TempFolder folder;
    const std::string file = folder / "window.json";
    EXPECT_FALSE(WindowPlace::Load(file)) << "none yet";
    const WindowPlace p{-300, 20, 610, 1080, true, false};
    ASSERT_TRUE(p.Save(file));
    EXPECT_EQ(WindowPlace::Load(file), p);
    for (const char* damaged :
         {"", "{", "[1,2]", R"({"width": "wide", "height": 900})", R"({"width": 0, "height": 900})",
          R"({"width": 99999999999, "height": 900})"}) {
        TempFolder::Write(file, damaged);
        EXPECT_FALSE(WindowPlace::Load(file)) << damaged;
    }
    TempFolder::Write(file, R"({"width": 500, "height": 900})");
    EXPECT_TRUE(WindowPlace::Load(file)->centred) << "no position kept: centred";
}

}  // namespace
