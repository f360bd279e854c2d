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
constexpr int kRepeats = 5;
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

/// Plain A* over the eight neighbours with the same costs and heuristic.
float AStar(const eng::WalkableGrid &grid, eng::GridCell start, eng::GridCell end) {
    std::vector<float> g(kSize * kSize, INFINITY);
    std::vector<std::uint8_t> closed(kSize * kSize, 0);
    using Item = std::pair<float, int>;
    std::vector<Item> open;
    auto heuristic = [&](int x, int y) {
        float dx = float(x - end.x), dy = float(y - end.y);
        return std::sqrt(dx * dx + dy * dy);
    };
    g[std::size_t(start.y * kSize + start.x)] = 0;
    open.push_back({heuristic(start.x, start.y), start.y * kSize + start.x});
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), std::greater<>());
        int index = open.back().second;
        open.pop_back();
        if (closed[std::size_t(index)]) continue;
        closed[std::size_t(index)] = 1;
        int x = index % kSize, y = index / kSize;
        if (x == end.x && y == end.y) return g[std::size_t(index)];
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int nx = x + dx, ny = y + dy;
                if ((!dx && !dy) || !grid.IsWalkable(nx, ny)) continue;
                int next = ny * kSize + nx;
                float cost = g[std::size_t(index)] + (dx && dy ? kDiagonal : 1.0f);
                if (closed[std::size_t(next)] || cost >= g[std::size_t(next)]) continue;
                g[std::size_t(next)] = cost;
                open.push_back({cost + heuristic(nx, ny), next});
                std::push_heap(open.begin(), open.end(), std::greater<>());
            }
    }
    return -1;
}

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

    std::size_t found = 0;
    double jump = bench::MedianSeconds(kRepeats, [&] {
        for (auto [from, to] : queries) found += search.FindPath(from, to).size();
    });
    float total = 0;
    double astar = bench::MedianSeconds(kRepeats, [&] {
        for (auto [from, to] : queries) total += AStar(grid, from, to);
    });
    double ratio = astar > 0 ? jump / astar : 0;
    if (!ratios_only)
        std::printf("%d searches: jump points %.2f ms, A* %.2f ms (%zu points, length %.0f)\n", kQueries,
                    jump * 1e3, astar * 1e3, found, double(total));
    std::printf("path_search %.3f %g\n", ratio, kLimit);
    return ratio <= kLimit ? 0 : 1;
}
