#include "run/PointCalculation.h"

#include "level/GenerateLevel.h"
#include "platform/data/ClassWide.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/persist/PreferenceStore.h"
#include "progress/Settings.h"
#include "run/GuiHandler.h"
#include "run/MainBall.h"

namespace run {

using platform::Prefs;
using platform::Vector3;

MUMBO_COMPONENT(PointCalculation);
MUMBO_CLASS_WIDE("PointCalculation.TotalPoints", &PointCalculation::TotalPoints);
MUMBO_CLASS_WIDE("PointCalculation.TotalPointsEndless", &PointCalculation::TotalPointsEndless);

namespace {
constexpr float kPointsPerUnit = 10;
constexpr const char* kBestKey = "TotalPoints";
constexpr const char* kBestEndlessKey = "TotalPointsEndless";

bool IsEndless() {
    return progress::Settings::IsEndless();
}
}  // namespace

void PointCalculation::Start() {
    _startPosition = _lastPosition = GenerateLevel->GetStartPos();
    GuiHandler->UpdateDistance(Vector3::Distance(_startPosition, _lastPosition));
    // A run that starts with next to no points shows the best so far until the ball earns its own.
    float shown = IsEndless() ? TotalPointsEndless : TotalPoints;
    if (shown < 1) shown = Prefs::GetFloat(IsEndless() ? kBestEndlessKey : kBestKey, shown);
    GuiHandler->UpdatePoints(shown);
}

void PointCalculation::Update() {
    const Vector3 ball = Ball->transform().position();
    if (_lastPosition.y <= ball.y) return;  // climbing, or falling back above the lowest point
    IncreaseByDistance(_lastPosition.y - ball.y);
    _lastPosition = ball;
    GuiHandler->UpdateDistance(Vector3::Distance(_startPosition, _lastPosition));
}

void PointCalculation::IncreaseByDistance(float distance) {
    const float points = distance * kPointsPerUnit;
    if (IsEndless()) {
        TotalPointsEndless += points;
        GuiHandler->UpdatePoints(TotalPointsEndless);
        // A new best comes almost every frame: the store's write-behind takes it to the disk within a
        // second, without a commit a frame.
        if (Prefs::GetFloat(kBestEndlessKey, 0) < TotalPointsEndless)
            Prefs::SetFloat(kBestEndlessKey, TotalPointsEndless);
    } else {
        TotalPoints += points;
        GuiHandler->UpdatePoints(TotalPoints);
        // Left for the store's next flush: a level-mode best is not worth a disk write every frame.
        if (Prefs::GetFloat(kBestKey, 0) < TotalPoints) Prefs::SetFloat(kBestKey, TotalPoints);
    }
}

void PointCalculation::DecreaseByTouch() {
    if (_startPosition.y - Ball->transform().position().y <= 1) return;
    float& total = IsEndless() ? TotalPointsEndless : TotalPoints;
    total += total / -10;
    GuiHandler->UpdatePoints(total);
}

}  // namespace run
