// Every label of the shipped screens, read against what is drawn behind it, as a player would see it: a
// label's colour must stand out from its backdrop by a contrast ratio of at least 4.5 to 1, or else from
// an outline of its own at least 2 reference pixels wide that does.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/SceneLoader.h"
#include "platform/core/Scenes.h"
#include "platform/core/Systems.h"
#include "platform/core/World.h"
#include "platform/data/AssetFolder.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteCache.h"
#include "platform/ui/Text.h"
#include "progress/Settings.h"
#include "progress/Storage.h"

namespace {

using namespace platform;

constexpr double kMinimum = 4.5;
constexpr int kWidth = 540, kHeight = 960;

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
double Luminance(double r, double g, double b) {
    return 0.2126 * Linear(r) + 0.7152 * Linear(g) + 0.0722 * Linear(b);
}
double Contrast(double la, double lb) {
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// The world drawn once into memory through the software renderer, as a screenshot is.
class Drawing {
  public:
    explicit Drawing(World& world) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface_);
        SpriteCache sprites;
        RenderContext context = RenderContext::For(software, kWidth, kHeight, &sprites);
        Renderer().Render(world, context);
        SDL_RenderFlush(software);
        sprites.Release(software);
        SDL_DestroyRenderer(software);
    }
    ~Drawing() { SDL_FreeSurface(surface_); }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    const Uint8* At(int x, int y) const {
        return static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
    }

  private:
    SDL_Surface* surface_ = nullptr;
};

/// The labels under `within` (all of them for nullptr) that draw something now, each with the worst
/// contrast its glyphs have, when below the minimum: "path "text": ratio".
std::vector<std::string> PoorlyReadLabels(World& world, const SceneObject* within) {
    std::vector<Text*> labels;
    for (SceneObject* o : world.AllObjectsInHierarchyOrder())
        for (Text* t : o->GetComponents<Text>())
            if (t->isActiveAndEnabled() && !t->text.empty() && t->color.a > 0 &&
                (!within || t->transform().IsChildOf(within->transform)))
                labels.push_back(t);
    for (Text* t : labels) t->SetEnabled(false);
    const Drawing backdrop(world);
    std::vector<std::string> poor;
    for (Text* t : labels) {
        t->SetEnabled(true);
        const Drawing with(world);
        t->SetEnabled(false);
        const bool outlined = t->outline >= 2;
        const Color fill = t->color, edge = t->outlineColor;
        std::vector<double> ratios;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Uint8 *b = backdrop.At(x, y), *w = with.At(x, y);
                if (std::abs(b[0] - w[0]) + std::abs(b[1] - w[1]) + std::abs(b[2] - w[2]) < 24) continue;
                // The label's colours over what is behind this pixel, blended by their own alpha.
                auto over = [&](const Color& c, int i) {
                    return c.a * (i == 0 ? c.r : i == 1 ? c.g : c.b) + (1 - c.a) * b[i] / 255.0;
                };
                const double back = outlined ? Luminance(over(edge, 0), over(edge, 1), over(edge, 2))
                                             : Luminance(b[0] / 255.0, b[1] / 255.0, b[2] / 255.0);
                ratios.push_back(Contrast(Luminance(over(fill, 0), over(fill, 1), over(fill, 2)), back));
            }
        if (ratios.empty()) continue;  // off screen or covered
        // The worst tenth of the glyphs' pixels: edges blend into the backdrop on any label.
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 10, ratios.end());
        const double ratio = ratios[ratios.size() / 10];
        if (ratio < kMinimum) {
            char shown[16];
            std::snprintf(shown, sizeof shown, "%.2f", ratio);
            poor.push_back(t->gameObject().Path() + " \"" + t->text + "\": " + shown);
        }
    }
    for (Text* t : labels) t->SetEnabled(true);
    return poor;
}

class Readability : public ::testing::Test {
  protected:
    Readability() {
        Prefs::Close();
        Systems::InstallAll(world, {.headless = true});
        RegisterSceneFiles(world, AssetFolder::File("scenes"));
        InstallSceneFiles(world);
    }
    ~Readability() override {
        world.Clear();
        Prefs::Close();
    }
    void Open(const std::string& scene, double seconds) {
        SceneManager::LoadScene(scene);
        for (int i = 0, n = static_cast<int>(seconds * 60) + 1; i < n; ++i) world.RunFrame(1.0 / 60);
    }
    /// Brings up a popup and lets it settle.
    SceneObject* Show(const char* path) {
        if (!path) return nullptr;
        SceneObject* o = world.FindByPath(path);
        if (!o) return nullptr;
        o->SetActive(true);
        for (int i = 0; i < 90; ++i) world.RunFrame(1.0 / 60);
        return o->activeInHierarchy() ? o : nullptr;  // a scene that hides it again makes the look empty
    }

    World world;
};

TEST_F(Readability, EveryLabelOfEveryScreenStandsOutFromWhatIsBehindIt) {
    struct Moment {
        const char* scene;
        double seconds;
        int playCount;
        int gameType;
        const char* shown;  // a popup brought up for the look, or nullptr; the screen under it is dimmed
    };
    const Moment moments[] = {
        {"0_Intro", 1, 0, 0, nullptr},
        {"1_Lobby", 1, 0, 0, nullptr},
        {"1_Lobby", 6, 0, 0, nullptr},
        {"2_Game", 0.5, 0, 0, nullptr},
        {"2_Game", 0.5, 12, 0, nullptr},
        {"2_Game", 0.5, 3, 1, nullptr},
        {"2_Game", 0.5, 2, 0, "Interface/VideoTry"},
        {"2_Game", 0.5, 6, 0, "Interface/NewBallPopup"},
        {"3_ModeSelect", 0.5, 0, 0, nullptr},
        {"4_Collection", 0.5, 0, 0, nullptr},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(testing::Message()
                     << m.scene << " at " << m.seconds << " s, play count " << m.playCount << ", game type "
                     << m.gameType << (m.shown ? ", " : "") << (m.shown ? m.shown : ""));
        Prefs::SetInt(progress::Storage::Level, m.playCount);
        progress::Settings::SetGameType(m.gameType);
        Open(m.scene, m.seconds);
        const SceneObject* popup = Show(m.shown);
        ASSERT_EQ(popup == nullptr, m.shown == nullptr) << "no popup stays up at " << m.shown;
        const std::vector<std::string> poor = PoorlyReadLabels(world, popup);
        std::string list;
        for (const std::string& p : poor) list += "\n  " + p;
        EXPECT_TRUE(poor.empty()) << "labels below " << kMinimum << ":1:" << list;
    }
}

}  // namespace
