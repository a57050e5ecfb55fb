// The passes that make a generated shaft playable. They work on the launcher list in placement order,
// and the two kinds of destruction matter: a launcher destroyed at the end of the frame is still there,
// with its height, for every later pass of the same generation; one destroyed at once is gone now, and
// its entry stays in the list as a gone entry until a pass drops it.
#include <cmath>

#include "level/GenerateLevel.h"
#include "platform/core/World.h"
#include "rewards/SpeedUp.h"

namespace level {

using platform::Ref;
using platform::SceneObject;

namespace {

float Height(const Ref<SceneObject>& o) {
    return o->transform.position().y;
}

/// Every present launcher other than `w` closer in height than `distance`.
std::vector<Ref<SceneObject>> Neighbours(const std::vector<Ref<SceneObject>>& walls,
                                         const Ref<SceneObject>& w, float distance) {
    std::vector<Ref<SceneObject>> near;
    const float y = Height(w);
    for (const auto& p : walls)
        if (p && p != w && std::abs(Height(p) - y) < distance) near.push_back(p);
    return near;
}

}  // namespace

void GenerateLevel::RemoveDublicates() {
    DropGoneWalls();
    for (size_t i = 0; i < _allRandomWalls.size(); ++i)
        for (const auto& p : Neighbours(_allRandomWalls, _allRandomWalls[i], 1)) platform::Destroy(*p);
}

void GenerateLevel::OnSpeedUp_SaveZone() {
    for (const auto& s : _speedUps) {
        const float z = s->transform().position().y - s->MoveDown;
        for (const auto& w : _allRandomWalls)
            if (w && std::abs(Height(w) - z) < 3) platform::Destroy(*w);
    }
}

void GenerateLevel::DeleteTooCloseObstacles(float ballSize) {
    const float threshold = ballSize * 1.4f;
    for (const auto& w : _allRandomWalls) {
        if (!w) continue;
        for (const auto& p : Neighbours(_allRandomWalls, w, threshold)) platform::DestroyImmediate(*p);
    }
}

void GenerateLevel::RemoveUnderFinish() {
    DropGoneWalls();
    // Below an endless stretch deeper down, the same margin under that stretch's end.
    for (const auto& w : _allRandomWalls)
        if (Height(w) < kUnderFinish - _stretchDepth) platform::Destroy(*w);
    DropGoneWalls();
}

void GenerateLevel::AllingAllWalls() {
    const float left = StartLeftWall->transform.position().x;
    const float right = StartRightWall->transform.position().x;
    for (const auto& w : _allRandomWalls) {
        const platform::Vector3 at = w->transform.position();
        w->transform.SetPosition({at.x > 0 ? right : left, at.y, at.z});
    }
}

void GenerateLevel::RemoveAtEndObstacles(float endPos) {
    DropGoneWalls();
    for (const auto& w : _allRandomWalls)
        if (Height(w) > endPos - kClearAtTop) platform::Destroy(*w);
    DropGoneWalls();
}

void GenerateLevel::DropGoneWalls() {
    std::erase_if(_allRandomWalls, [](const Ref<SceneObject>& r) { return !r; });
}

}  // namespace level
