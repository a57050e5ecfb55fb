/*
 * Checks that a RandomBGColor component paints the sprite on its own object while that object is
 * being built, and that an empty colour list leaves the sprite as it was.
 */
#include "level/RandomBGColor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using namespace platform;

Color Painted(const std::vector<Color>& colors) {
    World world;
    SceneObject& o = world.CreateObject("Backdrop");
    world.BeginBuilding(o);
    o.AddComponent<SpriteRenderer>().color = {0.1f, 0.2f, 0.3f, 1};
    o.AddComponent<level::RandomBGColor>().Colors = colors;
    world.FinishBuilding(o);
    return o.GetComponent<SpriteRenderer>()->color;
}

TEST(RandomBGColor, PaintsTheSpriteOneOfTheColoursOnceAtCreation) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 0.5f};
    EXPECT_EQ(Painted({}), (Color{0.1f, 0.2f, 0.3f, 1})) << "no colours: untouched";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Painted({blue}), blue);
    bool sawRed = false, sawBlue = false;
    // With even, independent picks, the chance that forty draws all give the same colour is 2 in
    // 2^40.
    for (int i = 0; i < 40; ++i) {
        const Color c = Painted({red, blue});
        sawRed = sawRed || c == red;
        sawBlue = sawBlue || c == blue;
        ASSERT_TRUE(c == red || c == blue);
    }
    EXPECT_TRUE(sawRed && sawBlue);
}

}  // namespace
