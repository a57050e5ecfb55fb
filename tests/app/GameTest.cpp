// The game's start-up around one world, as the runners use it.
#include "app/Game.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioMixer.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/PreferenceStore.h"
#include "support/TempFolder.h"

namespace app {
namespace {

using platform::AudioMixer;

class GameStart : public ::testing::Test {
  protected:
    void SetUp() override { AudioMixer::Reset(); }
    void TearDown() override {
        AudioMixer::Reset();
        platform::DataFolder::Reset();
    }
    platform::tests::TempFolder folder;
};

// Switched off in an earlier launch: silent from the intro on, not only once the game scene has made its
// switches.
TEST_F(GameStart, TheStoredSoundSwitchesHoldFromTheFirstScene) {
    struct Case {
        int music, sfx;
        float musicGain, sfxGain;
    };
    for (const Case c : {Case{1, 1, 0, 0}, Case{1, 0, 0, 1}, Case{0, 1, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.music << c.sfx);
        {
            platform::PreferenceStore prefs(folder.Path());
            prefs.SetInt("music", c.music);
            prefs.SetInt("sfx", c.sfx);
            ASSERT_TRUE(prefs.Flush());
        }
        Options options;
        options.headless = true;
        options.dataDir = folder.Path();
        Game game(options);
        game.Start();
        EXPECT_FLOAT_EQ(AudioMixer::Main().GroupGain("Music"), c.musicGain);
        EXPECT_FLOAT_EQ(AudioMixer::Main().GroupGain("SFX"), c.sfxGain);
        EXPECT_TRUE(game.Shutdown());
    }
}

}  // namespace
}  // namespace app
