/*
 * Draws a playtest report as one PNG: a legend above a stack of panels, each plotting one measure
 * for every kind of player. The report's rows are split into level rows, which become lines over
 * play counts, and endless rows, which feed the bars on the right. Each panel first finds its own
 * scale from the values and targets, and everything drawn in it goes through that scale.
 */
#include "playtest/Chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/render/Sketch.h"

namespace playtest {

using platform::Color;
using platform::HorizontalAlign;
using platform::Sketch;
using platform::Vector2;

namespace {

constexpr int kWidth = 960;
// Of these 230 pixels, 26 go to the title, 154 to the plot and 50 to the axis labels and the gap
// below.
constexpr int kPanelHeight = 230;
constexpr float kLeft = 70, kRight = 250;  // room for the value labels and for the endless column
constexpr float kTop = 44;
constexpr float kRoomForALabel = 26;  // pixels between play counts for each to be written

const Color kPaper{0.98f, 0.98f, 0.99f, 1};
const Color kInk{0.15f, 0.16f, 0.22f, 1};
const Color kGrid{0.85f, 0.86f, 0.9f, 1};
const Color kTarget{0.78f, 0.1f, 0.2f, 0.85f};

using Runs = std::vector<RunResult> Row::*;

/// The players as the chart draws them: the human-limited one strongest, the others beside it.
struct Who {
    Runs runs;
    const char* name;
    Color color;
    float width;
};
// The order matters: the legend and the endless bars follow it, while the lines are drawn in
// reverse so that the first entry ends on top.
const Who kPlayers[] = {
    {&Row::human, "human-limited", {0.16f, 0.45f, 0.85f, 1}, 3},
    {&Row::instant, "instant", {0.55f, 0.72f, 0.93f, 1}, 1.5f},
    {&Row::blind, "blind beats", {0.93f, 0.45f, 0.13f, 1}, 2},
    {&Row::idle, "idle", {0.55f, 0.56f, 0.6f, 1}, 1.5f},
};

// Whole numbers and values from 100 up lose their decimals: 12.5 stays "12.5", 250.4 becomes
// "250".
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, v >= 100 || v == std::floor(v) ? "%.0f" : "%.1f", v);
    return text;
}

/// One panel: a value for each play count of the level rows, for both players, with the endless value of
/// each player as a bar on the right.
struct Panel {
    std::string title;
    std::string unit;
    // Gets the row beside its figures, since some measures depend on the shaft's height or on
    // whether the row is endless.
    std::function<double(const Figures&, const Row&)> value;
    /// Target lines: from play count, to play count, the value, whose.
    struct Bound {
        int from, to;
        double value;
        // Only text for the label; it is not matched against the names in kPlayers.
        const char* whose;
    };
    std::vector<Bound> bounds;
    bool endlessToo = true;
};

// Keeps pointers into the report's rows and a reference to the sketch, so both must outlive the
// drawer and the rows must not move meanwhile.
class ChartDrawer {
  public:
    ChartDrawer(const Report& report, Sketch& sketch) : sketch_(sketch) {
        for (const Row& row : report.rows) (row.endless ? endless_ : levels_).push_back(&row);
    }

    void Draw(const Panel& panel, float top) {
        const float bottom = top + kPanelHeight - 50;
        const float plotRight = kWidth - kRight;
        const double most = Ceiling(panel);
        sketch_.Text({kLeft, top}, panel.title, 17, kInk);
        // Zero lands on the bottom and the ceiling 26 pixels below the panel's top; y grows
        // downwards, hence the subtraction.
        auto yOf = [&](double v) { return static_cast<float>(bottom - (bottom - top - 26) * v / most); };
        for (int g = 0; g <= 4; ++g) {
            const double v = most * g / 4;
            sketch_.Line({kLeft, yOf(v)}, {plotRight, yOf(v)}, kGrid);
            sketch_.Text({kLeft - 8, yOf(v) - 8}, Number(v) + panel.unit, 12, kInk, HorizontalAlign::Right);
        }
        // With many play counts sampled, only the round ones are written under the axis.
        const bool crowded = levels_.size() > 1 && XOf(1) - XOf(0) < kRoomForALabel;
        // Labels thin out from 25 level rows on: 620 pixels over 24 gaps is 25.8 each, under the
        // 26 needed.
        for (size_t i = 0; i < levels_.size(); ++i)
            if (!crowded || levels_[i]->playCount % 25 == 0)
                sketch_.Text({XOf(i), bottom + 6}, std::to_string(levels_[i]->playCount), 11, kInk,
                             HorizontalAlign::Center);
        for (const Panel::Bound& b : panel.bounds) DrawBound(b, yOf);
        for (size_t p = std::size(kPlayers); p-- > 0;) DrawSeries(panel, yOf, kPlayers[p]);
        DrawEndless(panel, yOf, bottom, most);
    }

  private:
    // Rows are spaced evenly by their index, from 80 to 700, not by play count, so a slope says
    // nothing about the gap between counts. A single row sits at 80, which also avoids dividing by
    // zero.
    float XOf(size_t i) const {
        const float span = kWidth - kRight - kLeft - 20;
        return kLeft + 10 + (levels_.size() < 2 ? 0 : span * static_cast<float>(i) / (levels_.size() - 1));
    }

    double Ceiling(const Panel& panel) const {
        // Starting at 1 keeps the logarithm defined and the scale above zero when every value is
        // 0.
        double most = 1;
        for (const Who& who : kPlayers) {
            for (const Row* row : levels_) most = std::max(most, Value(panel, *row, who));
            for (const Row* row : endless_) most = std::max(most, Value(panel, *row, who));
        }
        for (const Panel::Bound& b : panel.bounds) most = std::max(most, b.value);
        // Rounds up to the next multiple of the leading power of ten: 95 has step 10 and gives
        // 100, 230 has step 100 and gives 300.
        const double step = std::pow(10, std::floor(std::log10(most)));
        return std::ceil(most / step) * step;
    }

    static double Value(const Panel& panel, const Row& row, const Who& who) {
        // The runs are summarised afresh on each call; nothing is cached between the scale and the
        // drawing.
        return panel.value(Summarise(row.*who.runs), row);
    }

    template <class Y>
    void DrawSeries(const Panel& panel, Y yOf, const Who& who) {
        for (size_t i = 0; i < levels_.size(); ++i) {
            const Vector2 at{XOf(i), yOf(Value(panel, *levels_[i], who))};
            if (i > 0)
                sketch_.Line({XOf(i - 1), yOf(Value(panel, *levels_[i - 1], who))}, at, who.color, who.width);
            sketch_.Disc(at, who.width + 0.5f, who.color);
        }
    }

    template <class Y>
    void DrawBound(const Panel::Bound& b, Y yOf) {
        // Finds the first and last level rows within the bound's play counts. Where there are rows
        // but none match, first stays past last and nothing is drawn.
        size_t first = levels_.size(), last = 0;
        for (size_t i = 0; i < levels_.size(); ++i)
            if (levels_[i]->playCount >= b.from && levels_[i]->playCount <= b.to) {
                first = std::min(first, i);
                last = i;
            }
        if (first > last) return;
        const float y = yOf(b.value);
        // Five pixels on, five off, reaching 6 past each end so that a bound matching a single row
        // still shows.
        for (float x = XOf(first) - 6; x < XOf(last) + 6; x += 10)  // dashed
            sketch_.Line({x, y}, {std::min(x + 5, XOf(last) + 6), y}, kTarget, 1.5f);
        sketch_.Text({XOf(last) + 6, y + 3}, std::string(b.whose) + " " + Number(b.value), 11, kTarget,
                     HorizontalAlign::Right);
    }

    template <class Y>
    void DrawEndless(const Panel& panel, Y yOf, float bottom, double most) {
        if (endless_.empty() || !panel.endlessToo) return;
        const float x = kWidth - kRight + 40;
        sketch_.Text({x + 88, bottom + 6}, "endless", 12, kInk, HorizontalAlign::Center);
        for (size_t p = 0; p < std::size(kPlayers); ++p) {
            // Only the first endless row is shown, one bar per player.
            const double v = Value(panel, *endless_.front(), kPlayers[p]);
            const float left = x + static_cast<float>(p) * 46;
            // The larger y is the lower one, so this keeps a bar from rising more than 10 pixels
            // above the top grid line.
            const float y = std::max(yOf(v), yOf(most) - 10);
            sketch_.Fill({left, y, 36, bottom - y}, kPlayers[p].color);
            sketch_.Text({left + 18, y - 16}, Number(v), 11, kInk, HorizontalAlign::Center);
        }
    }

    Sketch& sketch_;
    std::vector<const Row*> levels_;
    std::vector<const Row*> endless_;
};

std::vector<Panel> Panels() {
    return {
        {"Finish rate by play count",
         " %",
         [](const Figures& f, const Row&) { return f.finishRate * 100; },
         {{0, 4, 95, "human"}, {21, 50, 75, "human"}, {51, 200, 55, "human"}, {10, 100000, 30, "blind"}},
         false},
        {"Depth reached, share of the fall to the finish (endless: units / 10)",
         " %",
         [](const Figures& f, const Row& r) {
             // A mean depth of 55 in a shaft 100 high gives 55 / 110, so 50 %; the cap holds
             // deeper means at 100.
             return r.endless ? f.meanDepth / 10 : std::min(100.0, f.meanDepth / (r.shaftHeight + 10) * 100);
         },
         {}},
        {"Hazards met per 10 units of depth",
         "",
         [](const Figures& f, const Row&) { return f.densityPer10; },
         {}},
        {"Seconds: median finish, or median run where none finished (endless: median runs)",
         " s",
         [](const Figures& f, const Row& r) {
             // A median finish of 0 is read as no finished run, and the median run stands in for
             // it.
             return r.endless || f.medianFinish == 0 ? f.medianRun : f.medianFinish;
         },
         {}},
    };
}

}  // namespace

bool DrawChart(const Report& report, const std::string& pngPath) {
    const std::vector<Panel> panels = Panels();
    // Four panels make 44 + 4 * 230 + 10 = 974 pixels; the height follows the list when a panel is
    // added.
    const int height = static_cast<int>(kTop + kPanelHeight * panels.size() + 10);
    Sketch sketch(kWidth, height, kPaper);
    sketch.Text({kLeft, 10}, "Mumbo playability", 22, kInk);
    float x = kWidth - 520;
    for (const Who& who : kPlayers) {
        sketch.Disc({x, 24}, 5, who.color);
        sketch.Text({x + 10, 15}, who.name, 14, kInk);
        x += 130;
    }
    ChartDrawer drawer(report, sketch);
    for (size_t i = 0; i < panels.size(); ++i)
        drawer.Draw(panels[i], kTop + static_cast<float>(i) * kPanelHeight);
    return sketch.SavePng(pngPath);
}

}  // namespace playtest
