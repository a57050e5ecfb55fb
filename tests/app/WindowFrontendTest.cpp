#include "app/WindowFrontend.h"

#include <gtest/gtest.h>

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
