// Jump point search against plain A* on a 512 x 512 map of rooms: the time of the same
// searches, the first over the second. The path finder must stay well ahead of A*.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "bench_util.h"
#include "engine/space/jump_point_search.h"

namespace {

constexpr double kLimit = 0.25;
constexpr int kSize = 512;
constexpr int kRoom = 32;  ///< Rooms of 31 x 31 cells behind walls one cell thick.
constexpr int kQueries = 20;
constexpr int kRounds = 11;
constexpr float kDiagonal = 1.41421356f;

/// Walls between rooms, each wall with a door of three cells at a random place, and a few
/// pillars inside the rooms.
std::vector<eng::GridCell> Rooms() {
    std::mt19937 random(11);
    std::vector<std::uint8_t> blocked(kSize * kSize, 0);
    std::uniform_int_distribution<int> door(2, kRoom - 5);
    for (int line = kRoom; line < kSize; line += kRoom)
        for (int start = 0; start < kSize; start += kRoom) {
            int x_door = start + door(random), y_door = start + door(random);
            for (int i = start; i < start + kRoom; ++i) {
                bool in_x_door = i >= x_door && i < x_door + 3, in_y_door = i >= y_door && i < y_door + 3;
                if (!in_x_door) blocked[std::size_t(line * kSize + i)] = 1;  // wall along x
                if (!in_y_door) blocked[std::size_t(i * kSize + line)] = 1;  // wall along y
            }
        }
    std::uniform_int_distribution<int> anywhere(0, kSize - 1);
    for (int pillar = 0; pillar < kSize * 4; ++pillar)
        blocked[std::size_t(anywhere(random) * kSize + anywhere(random))] = 1;
    std::vector<eng::GridCell> cells;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (!blocked[std::size_t(y * kSize + x)]) cells.push_back({std::int16_t(x), std::int16_t(y)});
    return cells;
}

/// Plain A* over the eight neighbours with the same costs and heuristic. Its arrays are made
/// once and reused by every search: a cell's cost and closed mark hold only when its stamp
/// is the current search's, so a search clears nothing.
class AStar {
public:
    explicit AStar(const eng::WalkableGrid &grid)
        : grid_(grid), g_(kSize * kSize), stamp_(kSize * kSize, 0), closed_(kSize * kSize, 0) {}

    float Find(eng::GridCell start, eng::GridCell end) {
        ++search_;
        open_.clear();
        auto heuristic = [&](int x, int y) {
            float dx = float(x - end.x), dy = float(y - end.y);
            return std::sqrt(dx * dx + dy * dy);
        };
        const int first = start.y * kSize + start.x;
        Cost(first) = 0;
        open_.push_back({heuristic(start.x, start.y), first});
        while (!open_.empty()) {
            std::pop_heap(open_.begin(), open_.end(), std::greater<>());
            const int index = open_.back().second;
            open_.pop_back();
            if (closed_[std::size_t(index)] == search_) continue;
            closed_[std::size_t(index)] = search_;
            const int x = index % kSize, y = index / kSize;
            const float here = g_[std::size_t(index)];
            if (x == end.x && y == end.y) return here;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((!dx && !dy) || !grid_.IsWalkable(nx, ny)) continue;
                    const int next = ny * kSize + nx;
                    const float cost = here + (dx && dy ? kDiagonal : 1.0f);
                    if (closed_[std::size_t(next)] == search_ || cost >= Cost(next)) continue;
                    Cost(next) = cost;
                    open_.push_back({cost + heuristic(nx, ny), next});
                    std::push_heap(open_.begin(), open_.end(), std::greater<>());
                }
        }
        return -1;
    }

private:
    /// The cell's cost in this search; a cell the search has not reached costs infinity.
    float &Cost(int index) {
        const auto i = std::size_t(index);
        if (stamp_[i] != search_) {
            stamp_[i] = search_;
            g_[i] = INFINITY;
        }
        return g_[i];
    }

    const eng::WalkableGrid &grid_;
    std::vector<float> g_;
    std::vector<std::uint32_t> stamp_, closed_;
    std::vector<std::pair<float, int>> open_;
    std::uint32_t search_ = 0;
};

}  // namespace

int main(int argc, char **argv) {
    bool ratios_only = bench::RatiosOnly(argc, argv);
    std::vector<eng::GridCell> cells = Rooms();
    eng::WalkableGrid grid(cells);
    eng::JumpPointSearch search(grid);
    std::mt19937 random(5);
    std::uniform_int_distribution<std::size_t> pick(0, cells.size() - 1);
    std::vector<std::pair<eng::GridCell, eng::GridCell>> queries;
    for (int q = 0; q < kQueries; ++q) queries.push_back({cells[pick(random)], cells[pick(random)]});

    AStar astar(grid);
    std::size_t found = 0;
    float total = 0;
    const bench::Ratio ratio = bench::Interleaved(
        "path_search", kRounds,
        [&] {
            return bench::Seconds([&] {
                for (auto [from, to] : queries) found += search.FindPath(from, to).size();
            });
        },
        [&] {
            return bench::Seconds([&] {
                for (auto [from, to] : queries) total += astar.Find(from, to);
            });
        });
    if (!ratios_only)
        std::printf("%d searches: jump points %.2f ms, A* %.2f ms (%zu points, length %.0f)\n", kQueries,
                    bench::Median(ratio.top) * 1e3, bench::Median(ratio.bottom) * 1e3, found, double(total));
    return bench::Report("path_search", ratio, kLimit, 3) ? 0 : 1;
}
