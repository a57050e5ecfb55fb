// The passes that make a generated shaft playable. They work on the launcher list in placement order,
// and the two kinds of destruction matter: a launcher destroyed at the end of the frame is still there,
// with its height, for every later pass of the same generation; one destroyed at once is gone now, and
// its entry stays in the list as a gone entry until a pass drops it.
#include <algorithm>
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

/// The launchers of a list sorted by height, so that the ones near a launcher are found among its
/// neighbours in height rather than by looking at every launcher: the very ones a look at every launcher
/// finds, in list order. A launcher's height does not change while a pass runs, and one gone stays gone.
class HeightIndex {
  public:
    explicit HeightIndex(const std::vector<Ref<SceneObject>>& walls)
        : walls_(walls), rank_(walls.size(), kNone) {
        for (size_t i = 0; i < walls.size(); ++i) {
            if (!walls[i]) continue;
            const float y = Height(walls[i]);
            if (!std::isnan(y))
                sorted_.push_back({y, i});  // a height that is no number is nobody's neighbour
        }
        std::sort(sorted_.begin(), sorted_.end(),
                  [](const Entry& a, const Entry& b) { return a.y != b.y ? a.y < b.y : a.index < b.index; });
        for (size_t r = 0; r < sorted_.size(); ++r) rank_[sorted_[r].index] = r;
    }

    /// Every present launcher other than entry `w` closer in height to it than `distance`, in list order.
    std::vector<Ref<SceneObject>> Neighbours(size_t w, float distance) const {
        std::vector<Ref<SceneObject>> near;
        const size_t r = rank_[w];
        if (r == kNone || !walls_[w]) return near;
        const float y = sorted_[r].y;
        // |height - y| grows with every step away from y, so each side ends at the first one too far.
        std::vector<size_t> found;
        for (size_t k = r; k-- > 0 && std::abs(sorted_[k].y - y) < distance;)
            found.push_back(sorted_[k].index);
        for (size_t k = r + 1; k < sorted_.size() && std::abs(sorted_[k].y - y) < distance; ++k)
            found.push_back(sorted_[k].index);
        std::sort(found.begin(), found.end());
        for (size_t i : found)
            if (walls_[i] && walls_[i] != walls_[w]) near.push_back(walls_[i]);
        return near;
    }

  private:
    struct Entry {
        float y;
        size_t index;
    };
    static constexpr size_t kNone = static_cast<size_t>(-1);
    const std::vector<Ref<SceneObject>>& walls_;
    std::vector<Entry> sorted_;
    std::vector<size_t> rank_;  // of each list entry in `sorted_`
};

}  // namespace

void GenerateLevel::RemoveDublicates() {
    DropGoneWalls();
    const HeightIndex index(_allRandomWalls);
    for (size_t i = 0; i < _allRandomWalls.size(); ++i)
        for (const auto& p : index.Neighbours(i, 1)) platform::Destroy(*p);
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
    const HeightIndex index(_allRandomWalls);
    for (size_t i = 0; i < _allRandomWalls.size(); ++i) {
        if (!_allRandomWalls[i]) continue;
        for (const auto& p : index.Neighbours(i, threshold)) platform::DestroyImmediate(*p);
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
