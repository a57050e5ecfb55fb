// Every label of the shipped screens, read against what is drawn behind it, as a player would see it: a
// label's colour must stand out from its backdrop by a contrast ratio of at least 4.5 to 1, or else from
// an outline of its own at least 2 reference pixels wide that does; and it must stay within its box, also
// with a five-digit level and a points total past ten million.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "collection/UnlockBall.h"
#include "collection/UnlockBallsData.h"
#include "platform/base/Random.h"
#include "platform/core/Scenes.h"
#include "platform/core/Systems.h"
#include "platform/core/World.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/SceneLoader.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/GameManager.h"
#include "progress/Settings.h"
#include "progress/Storage.h"
#include "rewards/BingoBoard.h"
#include "rewards/BingoCollider.h"
#include "run/PointCalculation.h"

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

/// The world drawn once into memory through the software renderer, as a screenshot (or a window of that
/// size) shows it.
class Drawing {
  public:
    explicit Drawing(World& world, int width = kWidth, int height = kHeight) : width(width), height(height) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface_);
        SpriteCache sprites;
        RenderContext context = RenderContext::For(software, width, height, &sprites);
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
    /// Where the reference canvas lies in the drawing.
    Letterbox letterbox() const {
        return Letterbox::Fit(static_cast<float>(width), static_cast<float>(height));
    }
    const int width, height;

  private:
    SDL_Surface* surface_ = nullptr;
};

/// Where a label's glyphs land: the pixels that change when it alone is drawn over everything else.
struct Glyphs {
    std::vector<double> ratios;  // contrast at each glyph pixel
    int outside = 0;             // glyph pixels beyond the label's box (its outline and shadow allowed)
    int top = 0, bottom = -1;    // the first and last pixel rows they land on
    int rows() const { return bottom - top + 1; }
};

/// `margin`: reference pixels past the box a glyph pixel may lie (below 0: how far inside it must stay);
/// none given, the label's outline and shadow and three pixels more.
Glyphs Measure(World& world, Text& label, const Drawing& backdrop, std::optional<float> within = {}) {
    label.SetEnabled(true);
    const Drawing with(world, backdrop.width, backdrop.height);
    label.SetEnabled(false);
    const bool outlined = label.outline >= 2;
    const float shade = std::max(std::abs(label.shadow.x), std::abs(label.shadow.y));
    const float margin = within ? *within + shade : label.outline + shade + 3;
    const Letterbox lb = backdrop.letterbox();
    const Rect ref = Canvas::LayoutOf(label.gameObject())->Bounds();
    const Vector2 corner = lb.ToTarget({ref.x, ref.y});
    const Rect box{corner.x, corner.y, ref.width * lb.scale, ref.height * lb.scale};
    const float reach = margin * lb.scale;
    Glyphs g;
    for (int y = 0; y < backdrop.height; ++y)
        for (int x = 0; x < backdrop.width; ++x) {
            const Uint8 *b = backdrop.At(x, y), *w = with.At(x, y);
            if (std::abs(b[0] - w[0]) + std::abs(b[1] - w[1]) + std::abs(b[2] - w[2]) < 24) continue;
            // The label's colours over what is behind this pixel, blended by their own alpha.
            auto over = [&](const Color& c, int i) {
                return c.a * (i == 0 ? c.r : i == 1 ? c.g : c.b) + (1 - c.a) * b[i] / 255.0;
            };
            const Color& edge = label.outlineColor;
            const double back = outlined ? Luminance(over(edge, 0), over(edge, 1), over(edge, 2))
                                         : Luminance(b[0] / 255.0, b[1] / 255.0, b[2] / 255.0);
            const Color& fill = label.color;
            g.ratios.push_back(Contrast(Luminance(over(fill, 0), over(fill, 1), over(fill, 2)), back));
            if (g.bottom < g.top) g.top = y;
            g.bottom = y;
            if (x < box.x - reach || x > box.x + box.width + reach || y < box.y - reach ||
                y > box.y + box.height + reach)
                ++g.outside;
        }
    return g;
}

/// The labels under `within` (all of them for nullptr) that draw something now and are hard to read:
/// "path "text": ratio" for a contrast below the minimum (the worst tenth of its glyph pixels: edges
/// blend into the backdrop on any label), "path "text": past its box" for one that spills over its box.
std::vector<Text*> LabelsShown(World& world, const SceneObject* within) {
    std::vector<Text*> labels;
    for (SceneObject* o : world.AllObjectsInHierarchyOrder())
        for (Text* t : o->GetComponents<Text>())
            if (t->isActiveAndEnabled() && !t->text.empty() && t->color.a > 0 &&
                (!within || t->transform().IsChildOf(within->transform)))
                labels.push_back(t);
    return labels;
}

std::vector<std::string> HardToReadLabels(World& world, const SceneObject* within) {
    const std::vector<Text*> labels = LabelsShown(world, within);
    for (Text* t : labels) t->SetEnabled(false);
    const Drawing backdrop(world);
    std::vector<std::string> found;
    for (Text* t : labels) {
        Glyphs g = Measure(world, *t, backdrop);
        if (g.ratios.empty()) continue;  // off screen or covered
        const std::string name = t->gameObject().Path() + " \"" + t->text + "\": ";
        std::nth_element(g.ratios.begin(), g.ratios.begin() + g.ratios.size() / 10, g.ratios.end());
        if (const double ratio = g.ratios[g.ratios.size() / 10]; ratio < kMinimum) {
            char shown[16];
            std::snprintf(shown, sizeof shown, "%.2f", ratio);
            found.push_back(name + shown);
        }
        if (g.outside > 8) found.push_back(name + "past its box");
    }
    for (Text* t : labels) t->SetEnabled(true);
    return found;
}

class Readability : public ::testing::Test {
  protected:
    static constexpr std::uint64_t kSeed = 1;
    Readability() {
        Prefs::Close();
        // One shaft for every run, so that every look sees the same screen.
        Random::Seed(kSeed);
        Systems::InstallAll(world, {.headless = true});
        RegisterSceneFiles(world, AssetFolder::File("scenes"));
        InstallSceneFiles(world);
    }
    ~Readability() override {
        world.Clear();
        run::PointCalculation::TotalPoints = run::PointCalculation::TotalPointsEndless = 0;
        Prefs::Close();
    }
    void Open(const std::string& scene, double seconds) {
        SceneManager::LoadScene(scene);
        for (int i = 0, n = static_cast<int>(seconds * 60) + 1; i < n; ++i) world.RunFrame(1.0 / 60);
    }
    /// Gives the run cash and lets the counter count all the way up to it.
    void CountUpCash(int cash) {
        progress::GameManager::Instance->Cash = cash;
        const Text& counter = *world.FindByPath("Interface/Money/Cash/Amount")->GetComponent<Text>();
        for (int i = 0; i < 5000 && counter.text != std::to_string(cash); ++i) world.RunFrame(1.0 / 60);
        ASSERT_EQ(counter.text, std::to_string(cash));
    }
    /// Puts the armed ball on the finish and waits for the finish screen, after the prize wheel.
    void FinishTheLevel() {
        world.input().Press({270, 300});
        world.RunFrame(1.0 / 60);
        world.input().Release({270, 300});
        world.RunFrame(1.0 / 60);
        world.FindByPath("Ball")->transform.SetPosition(world.FindByPath("Finish")->transform.position());
        const SceneObject& screen = *world.FindByPath("Interface/NextLevel");
        for (int i = 0; i < 1500 && !screen.activeInHierarchy(); ++i) world.RunFrame(1.0 / 60);
        ASSERT_TRUE(screen.activeInHierarchy()) << "the finish screen";
    }
    /// Sets the stage for a moment and opens its screen; its popup when it has one.
    const SceneObject* Look(const struct Moment& m);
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

// Every screen, at the moments the looks below take.
struct Moment {
    const char* scene;
    double seconds;
    int playCount;
    int gameType;
    const char* shown;  // a popup brought up for the look, or nullptr; the screen under it is dimmed
    float points = 0;   // the points totals carried in from earlier levels
    int cash = 0;       // cash won this run, counted up on the cash counter before the look
};
const Moment kMoments[] = {
    {"0_Intro", 1, 0, 0, nullptr},
    {"1_Lobby", 1, 0, 0, nullptr},
    {"1_Lobby", 6, 0, 0, nullptr},
    {"2_Game", 0.5, 0, 0, nullptr},
    {"2_Game", 0.5, 12345, 0, nullptr, 12345678, 123456789},
    {"2_Game", 0.5, 3, 1, nullptr, 98765432},
    {"2_Game", 0.5, 2, 0, "Interface/VideoTry"},
    {"2_Game", 0.5, 6, 0, "Interface/NewBallPopup"},
    {"2_Game", 0.5, 6, 0, "Interface/ThreeBallsPopup"},
    {"3_ModeSelect", 0.5, 0, 0, nullptr},
    {"4_Collection", 0.5, 0, 0, nullptr},
};

std::string Described(const Moment& m) {
    return (testing::Message() << m.scene << " at " << m.seconds << " s, play count " << m.playCount
                               << ", game type " << m.gameType << (m.shown ? ", " : "")
                               << (m.shown ? m.shown : ""))
        .GetString();
}

const SceneObject* Readability::Look(const Moment& m) {
    Prefs::SetInt(progress::Storage::Level, m.playCount);
    Prefs::SetInt("GameType", m.gameType);  // as stored: 0 level mode, 1 endless mode
    run::PointCalculation::TotalPoints = run::PointCalculation::TotalPointsEndless = m.points;
    Open(m.scene, m.seconds);
    if (m.cash) CountUpCash(m.cash);
    const SceneObject* popup = Show(m.shown);
    EXPECT_EQ(popup == nullptr, m.shown == nullptr) << "no popup stays up at " << m.shown;
    return popup;
}

TEST_F(Readability, EveryLabelOfEveryScreenStandsOutFromWhatIsBehindIt) {
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(Described(m));
        const SceneObject* popup = Look(m);
        const std::vector<std::string> poor = HardToReadLabels(world, popup);
        std::string list;
        for (const std::string& p : poor) list += "\n  " + p;
        EXPECT_TRUE(poor.empty()) << "labels below " << kMinimum << ":1 or past their box:" << list;
    }
}

// With larger text, in a portrait and a landscape window, every label's glyphs keep at least four
// reference pixels inside its box (its drop shadow may go that much further).
TEST_F(Readability, LargerTextKeepsEveryLabelInsideItsBoxUprightAndSideways) {
    Text::SetSizeFactor(1.2f);
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(Described(m));
        const SceneObject* popup = Look(m);
        for (const auto& [w, h] : {std::pair{kWidth, kHeight}, std::pair{kHeight, kWidth}}) {
            const std::vector<Text*> labels = LabelsShown(world, popup);
            for (Text* t : labels) t->SetEnabled(false);
            const Drawing backdrop(world, w, h);
            std::string list;
            for (Text* t : labels) {
                const Glyphs g = Measure(world, *t, backdrop, -Text::kLargeTextInset);
                if (g.outside > 8)
                    list += "\n  " + t->gameObject().Path() + " \"" + t->text +
                            "\": " + std::to_string(g.outside);
            }
            for (Text* t : labels) t->SetEnabled(true);
            EXPECT_TRUE(list.empty())
                << w << "x" << h << ": glyph pixels within 4 px of the box's edge:" << list;
        }
    }
    Text::SetSizeFactor(1);
}

// The board's prizes are the smallest labels of the run and shrink to fit their panels; in a landscape
// window, where the whole canvas is drawn at a little over half size, each must still stand at least
// 8 pixels tall, outline included (BANKRUPT shrunk into a narrow panel was 5, and could not be read).
TEST_F(Readability, TheLuckyBoardsPrizesCanBeReadInALandscapeWindow) {
    for (const float factor : {1.0f, 1.2f}) {
        Text::SetSizeFactor(factor);
        SCOPED_TRACE(testing::Message() << "text size factor " << factor);
        Look({"2_Game", 0.5, 0, 0, nullptr});
        const SceneObject* board = world.FindByPath("Interface/LuckyBoard");
        ASSERT_NE(board, nullptr);
        const std::vector<Text*> prizes = LabelsShown(world, board);
        ASSERT_FALSE(prizes.empty());
        for (Text* t : prizes) t->SetEnabled(false);
        const Drawing backdrop(world, kHeight, kWidth);
        for (Text* t : prizes) EXPECT_GE(Measure(world, *t, backdrop).rows(), 8) << t->text;
        for (Text* t : prizes) t->SetEnabled(true);
    }
    Text::SetSizeFactor(1);
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(Readability, TheTapHintKeepsClearOfEveryButtonThroughItsPulse) {
    for (int playCount = 0; playCount < 4; ++playCount) {
        SCOPED_TRACE(testing::Message() << "play count " << playCount);
        Prefs::SetInt(progress::Storage::Level, playCount);
        Open("2_Game", 0);
        const SceneObject* hint = world.FindByPath("Interface/TapHint");
        ASSERT_TRUE(hint && hint->activeInHierarchy()) << "the hint shows at the first play counts";
        std::vector<const SceneObject*> buttons;
        for (SceneObject* o : world.AllObjectsInHierarchyOrder())
            if (o->GetComponent<Button>() && o->activeInHierarchy()) buttons.push_back(o);
        ASSERT_GE(buttons.size(), 3u) << "the pause button and the start panel's buttons";
        for (int frame = 0; frame < 70; ++frame) {  // past a whole pulse, there and back
            world.RunFrame(1.0 / 60);
            for (const Transform* piece : hint->transform.children())
                for (const SceneObject* b : buttons)
                    ASSERT_FALSE(Overlap(Canvas::LayoutOf(piece->gameObject())->Bounds(),
                                         Canvas::LayoutOf(*b)->Bounds()))
                        << piece->gameObject().Path() << " over " << b->Path() << " at frame " << frame;
        }
    }
}

TEST_F(Readability, ThePauseButtonCoversNothingOfTheInRunInterface) {
    for (const int gameType : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "game type " << gameType);
        Prefs::SetInt(progress::Storage::Level, 10);
        Prefs::SetInt("GameType", gameType);
        Open("2_Game", 0.5);
        const SceneObject& pause = *world.FindByPath("Interface/Pause/Button");
        const Rect button = Canvas::LayoutOf(pause)->Bounds();
        for (SceneObject* o : world.AllObjectsInHierarchyOrder()) {
            const Image* image = o->GetComponent<Image>();
            if (!image || !o->activeInHierarchy() || o->transform.IsChildOf(*pause.transform.parent()))
                continue;
            const std::optional<ElementLayout> layout = Canvas::LayoutOf(*o);
            if (!layout || layout->Bounds().width >= kWidth) continue;  // a backdrop behind everything
            EXPECT_FALSE(Overlap(button, layout->Bounds())) << "the pause button over " << o->Path();
        }
    }
}

TEST_F(Readability, AnOpenCardLeavesNothingUnderItToTap) {
    struct Card {
        const char* scene;
        const char* panel;
        bool afterAFinishedLevel;  // the ball is put on the finish and the prize paid first
    };
    for (const Card c :
         {Card{"3_ModeSelect", "Canvas/SettingsPanel", false}, Card{"2_Game", "Interface/Pause/Panel", false},
          Card{"2_Game", "Interface/NewBallPopup", true},
          Card{"2_Game", "Interface/ThreeBallsPopup", true}}) {
        SCOPED_TRACE(c.panel);
        Prefs::SetInt(progress::Storage::Level, 10);
        Open(c.scene, 0.5);
        if (c.afterAFinishedLevel) FinishTheLevel();
        const SceneObject* panel = Show(c.panel);
        ASSERT_NE(panel, nullptr);
        for (SceneObject* o : world.AllObjectsInHierarchyOrder()) {
            if (!o->GetComponent<Button>() || !o->activeInHierarchy() ||
                o->transform.IsChildOf(panel->transform))
                continue;
            const Rect r = Canvas::LayoutOf(*o)->Bounds();
            const Button* hit = Canvas::ButtonAt(world, {r.x + r.width / 2, r.y + r.height / 2});
            EXPECT_TRUE(!hit || hit->transform().IsChildOf(panel->transform))
                << o->Path() << " above the card";
        }
    }
}

// The settings open over the mode card: the card on top covers the one under it whole, so the one under
// never shows its edge round it as a second border.
TEST_F(Readability, TheSettingsCardCoversTheModeCardUnderIt) {
    Open("3_ModeSelect", 0.5);
    ASSERT_NE(Show("Canvas/SettingsPanel"), nullptr);
    const Rect over = Canvas::LayoutOf(*world.FindByPath("Canvas/SettingsPanel/Card"))->Bounds();
    const Rect under = Canvas::LayoutOf(*world.FindByPath("Canvas/Card"))->Bounds();
    EXPECT_LE(over.x, under.x);
    EXPECT_LE(over.y, under.y);
    EXPECT_GE(over.x + over.width, under.x + under.width);
    EXPECT_GE(over.y + over.height, under.y + under.height);
}

// The collection's locked tiles, at their 54 pixels, can be told apart as well as the same balls can
// when won: locking a tile dims its ball but keeps what makes it that ball, so the pale ones (the ghost,
// the snowball, the marble) do not all turn into one grey blob.
TEST_F(Readability, LockedTilesCanBeToldApartAtTheirSize) {
    /// The career tiles' balls as drawn: each tile's inner square, by slot.
    const auto drawBalls = [&](bool allOpen) {
        collection::UnlockBallsData record;
        std::fill(record.openedVideo.begin(), record.openedVideo.end(), allOpen);
        Prefs::SetString(collection::UnlockBallsData::kKey, record.ToJson());
        collection::UnlockBallsData::ResetInstance();
        Open("4_Collection", 0.5);
        const Drawing drawn(world);
        std::map<int, std::vector<int>> balls;
        for (const collection::UnlockBall* tile : world.FindObjectsOfType<collection::UnlockBall>()) {
            if (!tile->IsCareer) continue;
            const Rect r = Canvas::LayoutOf(tile->gameObject())->Bounds();
            std::vector<int>& pixels = balls[tile->index];
            for (int y = 10; y < static_cast<int>(r.height) - 10; ++y)
                for (int x = 10; x < static_cast<int>(r.width) - 10; ++x)
                    for (int c = 0; c < 3; ++c)
                        pixels.push_back(drawn.At(static_cast<int>(r.x) + x, static_cast<int>(r.y) + y)[c]);
        }
        return balls;
    };
    const auto apart = [](const std::vector<int>& a, const std::vector<int>& b) {
        double sum = 0;
        for (size_t k = 0; k < a.size(); ++k) sum += std::abs(a[k] - b[k]);
        return sum / static_cast<double>(a.size());
    };
    const auto won = drawBalls(true);
    const auto locked = drawBalls(false);
    ASSERT_GE(locked.size(), 30u);
    for (auto i = locked.begin(); i != locked.end(); ++i)
        for (auto j = std::next(i); j != locked.end(); ++j) {
            const double whenWon = apart(won.at(i->first), won.at(j->first));
            EXPECT_GE(apart(i->second, j->second), 0.5 * whenWon)
                << "balls " << i->first << " and " << j->first << " look alike while locked";
        }
}

/// What the interface draws over the world now, above the middle of the view: for every row of pixels how
/// many it changes, and the images and labels that draw.
struct InterfaceAboveTheMiddle {
    std::vector<int> changed;
    std::vector<Component*> drawn;
};

InterfaceAboveTheMiddle DrawnAboveTheMiddle(World& world) {
    InterfaceAboveTheMiddle over;
    for (SceneObject* o : world.AllObjectsInHierarchyOrder()) {
        if (!Canvas::LayoutOf(*o)) continue;
        for (Component* c : o->GetComponents<Image>())
            if (c->enabled()) over.drawn.push_back(c);
        for (Component* c : o->GetComponents<Text>())
            if (c->enabled()) over.drawn.push_back(c);
    }
    for (Component* c : over.drawn) c->SetEnabled(false);
    const Drawing worldOnly(world);
    for (Component* c : over.drawn) c->SetEnabled(true);
    const Drawing with(world);
    over.changed.assign(kHeight / 2, 0);
    for (int y = 0; y < kHeight / 2; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Uint8 *b = worldOnly.At(x, y), *w = with.At(x, y);
            if (std::abs(b[0] - w[0]) + std::abs(b[1] - w[1]) + std::abs(b[2] - w[2]) >= 24)
                ++over.changed[y];
        }
    return over;
}

/// What covers the band above the ball, held in the middle of the view: from its centre up to `above`
/// units over its top edge. One line for the pixels, then the elements over the band; empty when clear.
std::vector<std::string> CoversAboveTheBall(const InterfaceAboveTheMiddle& over, float ballRadius,
                                            float above) {
    const int top = std::max(
        0,
        static_cast<int>(std::floor(kHeight / 2.0f - (ballRadius + above) * Camera::main->PixelsPerUnit())));
    int covered = 0, firstRow = kHeight;
    for (int y = top; y < kHeight / 2; ++y)
        if (over.changed[y] > 0) {
            covered += over.changed[y];
            firstRow = std::min(firstRow, y);
        }
    std::vector<std::string> found;
    if (!covered) return found;
    const Rect band{0, static_cast<float>(top), kWidth, kHeight / 2.0f - static_cast<float>(top)};
    found.push_back(std::to_string(covered) + " pixels from row " + std::to_string(firstRow) +
                    " down to the ball, under:");
    for (Component* c : over.drawn)
        if (const auto layout = Canvas::LayoutOf(c->gameObject()); layout && Overlap(layout->Bounds(), band))
            found.push_back(c->gameObject().Path());
    return found;
}

TEST_F(Readability, NothingOfTheInRunInterfaceCoversTheBandAboveTheBallAtAnyBallSize) {
    constexpr float kClearAbove = 3.5f;    // units above the ball's top that a player must see
    constexpr float kLargestBall = 5.05f;  // growth stops from scale 5, the last step a little past it
    struct Moment {
        const char* name;
        int playCount;
        int gameType;
        std::function<void(World&)> bring;  // what happens before the look
    };
    auto lift = [](World& w) {
        w.input().Press({270, 700});
        w.RunFrame(1.0 / 60);
        w.input().Release({270, 700});
        w.RunFrame(1.0 / 60);
    };
    auto settle = [](World& w, double seconds) {
        for (int i = 0; i < seconds * 60; ++i) w.RunFrame(1.0 / 60);
    };
    const Moment moments[] = {
        {"waiting for the first tap", 10, 0, [](World&) {}},
        {"long numbers in play", 12345, 0,
         [&](World& w) {
             run::PointCalculation::TotalPoints = 12345678;
             progress::GameManager::Instance->Cash = 123456789;
             lift(w);
             settle(w, 3);
         }},
        {"endless, long points", 3, 1,
         [&](World& w) {
             run::PointCalculation::TotalPointsEndless = 98765432;
             lift(w);
         }},
        {"a bonus paying, its panel blinking and the feedback popping", 20, 0,
         [&](World& w) {
             lift(w);
             rewards::BingoBoard::Instance->StopBingo();
             settle(w, 0.2);
         }},
        {"a power-up reaching the board", 20, 0,
         [&](World& w) {
             lift(w);
             w.FindObjectOfType<rewards::BingoCollider>()->PlayBingoBoard();
             settle(w, 0.15);
         }},
        {"Wheel Up glowing", 20, 0,
         [&](World& w) {
             progress::GameManager::Instance->Cash = 100000;
             lift(w);
             settle(w, 0.5);
         }},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        Prefs::SetInt(progress::Storage::Level, m.playCount);
        Prefs::SetInt("GameType", m.gameType);
        Open("2_Game", 0.5);
        m.bring(world);
        const SceneObject& ball = *world.FindByPath("Ball");
        const float radius = ball.GetComponent<CircleCollider2D>()->radius;
        const InterfaceAboveTheMiddle over = DrawnAboveTheMiddle(world);
        for (float scale = 0.5f; scale < kLargestBall + 0.01f; scale += 0.5f) {
            const float size = std::min(scale, kLargestBall);
            std::string list;
            for (const std::string& line : CoversAboveTheBall(over, radius * size, kClearAbove))
                list += "\n  " + line;
            EXPECT_TRUE(list.empty()) << "at ball size " << size << ":" << list;
            if (!list.empty()) break;
        }
        run::PointCalculation::TotalPoints = run::PointCalculation::TotalPointsEndless = 0;
    }
}

}  // namespace
