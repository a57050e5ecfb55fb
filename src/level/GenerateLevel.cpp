#include "level/GenerateLevel.h"

#include <algorithm>
#include <cmath>

#include "level/Chunck.h"
#include "level/SpawnWallBalls.h"
#include "platform/base/Random.h"
#include "platform/core/World.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/tween/Tween.h"
#include "progress/Settings.h"
#include "rewards/SpeedUp.h"

namespace level {

MUMBO_COMPONENT(GenerateLevel);

using platform::Random;
using platform::SceneObject;
using platform::Vector3;

void GenerateLevel::Generate() {
    platform::tween::SetCapacity(500, 50);
    if (PlayCount() > kLastHandMadeLevel || IsEndless()) {
        GenerateRandom();
        return;
    }
    // The hand-made levels are played as drawn: nothing is added to them and nothing pruned.
    platform::Instantiate(levelsPrefab.at(static_cast<size_t>(PlayCount())));
    MainBall->transform.SetPosition(GetStartPos());
}

void GenerateLevel::GenerateRandom() {
    const auto t = static_cast<float>(PlayCount());
    int rows = platform::math::TruncateToInt(AllSettings->AmountOfRingsOnSide.Evaluate(t));
    float h = AllSettings->StartPosition.Evaluate(t);
    float sizeOfBall = kLevelSizeOfBall;
    if (IsEndless()) {
        h = kEndlessHeight;
        rows = kEndlessRows;
        sizeOfBall = kEndlessSizeOfBall;
    }
    GenerateLevelArgs(rows, h);
    FinishStretch(h, sizeOfBall);
    _built = true;
}

void GenerateLevel::FinishStretch(float ballHigh, float sizeOfBall) {
    const Level level = LevelSettings->GetLevel(PlayCount());
    const Vector3 S = StretchEnd();
    const Vector3 T = S + Vector3{0, ballHigh, 0};
    // The bands are thirds of T as a world position, not of the offset from S: with S at the origin they
    // are the lower, middle and upper thirds of the shaft.
    if (!IsEndless()) {
        if (level.AmountChunk1) GenerateChucks(Chunck1, S, T / 3);
        if (level.AmountChunk2) GenerateChucks(Chunck2, S + T / 3, T * 2 / 3);
        if (level.AmountChunk3) GenerateChucks(Chunck3, S + T * 2 / 3, T);
    }

    RemoveDublicates();
    GeneratePowerUps(StartLeftWall->transform.position() + Vector3{kPowerUpLineOffset, 0, 0},
                     level.PowerUpAmount);
    OnSpeedUp_SaveZone();
    DeleteTooCloseObstacles(sizeOfBall + 0.5f);
    RemoveUnderFinish();
    AllingAllWalls();
    RemoveAtEndObstacles(T.y);
    if (IsEndless()) PlaceGifts(S.y, T.y);
}

// A gift every GiftGapMin to GiftGapMax units down the ball's line, the spacing carried over from the
// stretch above; each moved, within kGiftReach, to the height farthest from every launcher's row, so the
// ball meets it between the hazards' paths and taking it makes the run no harder. Launchers the passes
// destroy at the end of this frame do not count: they are gone before the ball comes.
void GenerateLevel::PlaceGifts(float bottom, float top) {
    if (!GiftPrefab) return;
    // Each gift lies at least this much below the last, wherever it moved within its reach.
    const float gapMin = std::max(GiftGapMin, kGiftReach + 1);
    const float gapMax = std::max(GiftGapMax, gapMin);
    platform::RandomGenerator draws(Random::CurrentSeed() +
                                    kGiftSalt * static_cast<std::uint64_t>(_stretches + 1));
    if (_stretches == 0) _nextGift = top - draws.Range(gapMin, gapMax);
    std::vector<float> rows;
    for (const auto& wall : _allRandomWalls)
        if (wall && !wall->destroyPending()) rows.push_back(wall->transform.position().y);
    const float x = StartBall->transform.position().x;
    for (; _nextGift > bottom; _nextGift -= draws.Range(gapMin, gapMax)) {
        float best = _nextGift, clearest = -1;
        for (float y = std::max(bottom, _nextGift - kGiftReach); y <= _nextGift + kGiftReach;
             y += kGiftReachStep) {
            float clear = kGiftReach * 2;
            for (const float row : rows) clear = std::min(clear, std::abs(y - row));
            if (clear > clearest) best = y, clearest = clear;
        }
        platform::Instantiate(GiftPrefab, Vector3{x, best, 0});
        _nextGift = best;
    }
}

void GenerateLevel::GenerateLevelArgs(int amountOfWalls, float ballHigh) {
    // Only the first stretch comes through here; ExtendEndless calls PlaceRows itself, because the
    // ball is in mid-run by then and must not be moved.
    MainBall->transform.SetPosition(StartBall->transform.position() + Vector3{0, ballHigh, 0} +
                                    Vector3{0, kBallAboveTop, 0});
    PlaceRows(amountOfWalls, ballHigh);
}

void GenerateLevel::PlaceRows(int amountOfWalls, float ballHigh) {
    if (amountOfWalls < 1) return;
    // 600 units over 200 rows give a step of 3: before jitter the first row sits at the stretch's
    // end and the last at 597. The check above keeps 0 out of this division.
    const float step = ballHigh / static_cast<float>(amountOfWalls);
    for (int i = 0; i < amountOfWalls; ++i) {
        const float up = step * static_cast<float>(i) - _stretchDepth;
        InitLeftWall(StartLeftWall->transform.position().y + up);
        InitRightWall(StartRightWall->transform.position().y + up);
    }
}

void GenerateLevel::Update() {
    if (!_built || !IsEndless()) return;
    // With the marker at height 0, the first extension comes when the ball drops below 60 and the
    // next below -540, since StretchEnd has moved down by 600.
    if (MainBall->transform.position().y < StretchEnd().y + kBuildAhead) ExtendEndless();
}

void GenerateLevel::ExtendEndless() {
    platform::RandomGenerator& game = Random::Generator();
    // A copy of the generator's state, put back at the end of this method, so the draws made while
    // building do not alter the random numbers play gets afterwards.
    const platform::RandomGenerator played = game;
    // _stretches rises here, before StretchRows reads it: the first extension gets 175 rows, the
    // fourth and later ones 100.
    game.Seed(Random::CurrentSeed() + kStretchSalt * static_cast<std::uint64_t>(++_stretches));
    _stretchDepth += kEndlessHeight;
    // The stretch above is built and done with; the passes work on the new rows alone.
    _allRandomWalls.clear();
    _speedUps.clear();
    for (const platform::Template& scenery : StretchScenery) {
        // A copy starts from the template's own position and needs the whole depth, while the
        // camera marker below keeps its earlier moves and needs just one stretch more.
        SceneObject& copy = platform::Instantiate(scenery);
        copy.transform.SetPosition(copy.transform.position() - Vector3{0, _stretchDepth, 0});
    }
    if (CameraLowest)
        CameraLowest->transform.SetPosition(CameraLowest->transform.position() -
                                            Vector3{0, kEndlessHeight, 0});
    PlaceRows(StretchRows(), kEndlessHeight);
    FinishStretch(kEndlessHeight, kEndlessSizeOfBall);
    game = played;
}

int GenerateLevel::StretchRows() const {
    // Rows that crowd each other are thinned hardest by the passes (a pair closer than 1 unit loses both):
    // with fewer rows more launchers survive, so every stretch deeper down is a little denser.
    return std::max(kFewestStretchRows, kEndlessRows - kFewerRowsEachStretch * _stretches);
}

void GenerateLevel::InitLeftWall(float y) {
    _allRandomWalls.emplace_back(PlaceWall(PrefabLeftWall, *StartLeftWall, y));
}

void GenerateLevel::InitRightWall(float y) {
    _allRandomWalls.emplace_back(PlaceWall(PrefabRightWall, *StartRightWall, y));
}

void GenerateLevel::GenerateChucks(const platform::Template& chunck, Vector3 start, Vector3 end) {
    const float y = Random::Range(start.y, end.y);
    SceneObject& copy = platform::Instantiate(chunck, Vector3{start.x, y, start.z});
    chunks.emplace_back(copy);
    const Chunck& markers = copy.RequireComponent<Chunck>();
    DestroyWallsInRange(markers.High->transform.position().y, markers.Low->transform.position().y);
    // Entered only now, so a chunk never clears its own launchers.
    for (SpawnWallBalls* launcher : copy.GetComponentsInChildren<SpawnWallBalls>())
        _allRandomWalls.emplace_back(launcher->gameObject());
}

void GenerateLevel::DestroyWallsInRange(float high, float low) {
    // Matches are gathered first because erasing from _allRandomWalls inside the loop over it
    // would invalidate its iterators. Launchers exactly on either bound stay.
    std::vector<platform::Ref<SceneObject>> inBand;
    for (const auto& wall : _allRandomWalls) {
        const float y = wall->transform.position().y;
        if (low < y && y < high) inBand.push_back(wall);
    }
    for (const auto& wall : inBand) {
        _allRandomWalls.erase(std::find(_allRandomWalls.begin(), _allRandomWalls.end(), wall));
        platform::Destroy(*wall);
    }
}

void GenerateLevel::GeneratePowerUps(Vector3 startPos, int amount) {
    for (int i = 1; i <= amount; ++i) {
        // Every round draws afresh, so two power-ups can share one launcher's height.
        const std::optional<Vector3> anchor = GetRadomPosWall();
        if (!anchor) return;  // nothing left to stand beside: place no more rather than guess a height
        SceneObject& copy = platform::Instantiate(SpeedUpPrefab, Vector3{startPos.x, anchor->y, startPos.z});
        _speedUps.emplace_back(copy.GetComponent<rewards::SpeedUp>());
    }
}

std::optional<Vector3> GenerateLevel::GetRadomPosWall() {
    DropGoneWalls();
    if (_allRandomWalls.empty()) return std::nullopt;
    const int index = Random::Range(0, static_cast<int>(_allRandomWalls.size()));
    return _allRandomWalls[static_cast<size_t>(index)]->transform.position();
}

Vector3 GenerateLevel::GetStartPos() const {
    return GetEndPos() + Vector3{0, ShaftHeight() + kBallAboveTop, 0};
}

// Equals GetEndPos until the first extension; after that GetEndPos still gives the marker itself.
Vector3 GenerateLevel::StretchEnd() const {
    return StartBall->transform.position() - Vector3{0, _stretchDepth, 0};
}

Vector3 GenerateLevel::GetEndPos() const {
    return StartBall->transform.position();
}

bool GenerateLevel::IsEndless() const {
    return progress::Settings::IsEndless();
}

int GenerateLevel::PlayCount() const {
    return Storage->AmountPlayed;
}

float GenerateLevel::ShaftHeight() const {
    return IsEndless() ? kEndlessHeight
                       : AllSettings->StartPosition.Evaluate(static_cast<float>(PlayCount()));
}

// Every launcher takes its own draw, so the two sides of a row asked for at 30 land separately
// between 26 and 34. Adding or reordering draws changes the shaft a seed yields.
SceneObject& GenerateLevel::PlaceWall(const platform::Template& prefab, const SceneObject& marker, float y) {
    SceneObject& copy = platform::Instantiate(prefab);
    // Depth 0, not the marker's: every launcher shares the ball's plane.
    copy.transform.SetPosition(
        {marker.transform.position().x, y + Random::Range(-kRowJitter, kRowJitter), 0});
    return copy;
}

}  // namespace level
