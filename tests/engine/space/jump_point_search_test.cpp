#include "engine/space/jump_point_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <queue>
#include <random>
#include <set>
#include <utility>

namespace {

using eng::GridCell;

constexpr float kDiagonal = 1.41421356f;

bool Open(const eng::WalkableGrid &grid, GridCell start, GridCell end, int x, int y) {
    return grid.IsWalkable(x, y) || (x == start.x && y == start.y) || (x == end.x && y == end.y);
}

/// Shortest length over the eight neighbours by Dijkstra's algorithm, or -1.
double Dijkstra(const eng::WalkableGrid &grid, GridCell start, GridCell end, int size) {
    std::vector<double> dist(std::size_t(size * size), INFINITY);
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist[std::size_t(start.y * size + start.x)] = 0;
    open.push({0, start.y * size + start.x});
    while (!open.empty()) {
        auto [d, index] = open.top();
        open.pop();
        if (d > dist[std::size_t(index)]) continue;
        int x = index % size, y = index / size;
        if (x == end.x && y == end.y) return d;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int nx = x + dx, ny = y + dy;
                if ((!dx && !dy) || nx < 0 || ny < 0 || nx >= size || ny >= size) continue;
                if (!Open(grid, start, end, nx, ny)) continue;
                double next = d + (dx && dy ? double(kDiagonal) : 1.0);
                if (next < dist[std::size_t(ny * size + nx)]) {
                    dist[std::size_t(ny * size + nx)] = next;
                    open.push({next, ny * size + nx});
                }
            }
    }
    return -1;
}

/// The length of the jump points' path, walked cell by cell; -1 when a step leaves the
/// walkable cells or is not straight or diagonal-then-straight.
double WalkedLength(const eng::WalkableGrid &grid, GridCell start, GridCell end,
                    const std::vector<GridCell> &path) {
    double length = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        int x = path[i - 1].x, y = path[i - 1].y;
        while (x != path[i].x || y != path[i].y) {
            int dx = (path[i].x > x) - (path[i].x < x), dy = (path[i].y > y) - (path[i].y < y);
            // Diagonally while both axes differ, then straight, as a jump runs.
            x += dx;
            y += dy;
            length += dx && dy ? double(kDiagonal) : 1.0;
            if (!Open(grid, start, end, x, y)) return -1;
        }
    }
    return length;
}

TEST(JumpPointSearch, FindsPathsAsShortAsDijkstraOnRandomGrids) {
    std::mt19937 random(7);
    constexpr int kSize = 40;
    int routed = 0, unrouted = 0;
    for (int round = 0; round < 300; ++round) {
        double density = 0.15 + 0.3 * double(round % 4) / 3;
        std::bernoulli_distribution blocked(density);
        std::vector<GridCell> cells;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (!blocked(random)) cells.push_back({std::int16_t(x), std::int16_t(y)});
        eng::WalkableGrid grid(cells);
        eng::JumpPointSearch search(grid);
        std::uniform_int_distribution<int> coordinate(0, kSize - 1);
        for (int query = 0; query < 5; ++query) {
            GridCell start{std::int16_t(coordinate(random)), std::int16_t(coordinate(random))};
            GridCell end{std::int16_t(coordinate(random)), std::int16_t(coordinate(random))};
            double best = Dijkstra(grid, start, end, kSize);
            std::vector<GridCell> path = search.FindPath(start, end);
            if (best < 0) {
                EXPECT_TRUE(path.empty()) << "round " << round;
                ++unrouted;
                continue;
            }
            ++routed;
            ASSERT_FALSE(path.empty()) << "round " << round;
            EXPECT_EQ(path.front(), start);
            EXPECT_EQ(path.back(), end);
            EXPECT_NEAR(WalkedLength(grid, start, end, path), best, 1e-3) << "round " << round;
        }
    }
    // Both kinds of answer were exercised.
    EXPECT_GT(routed, 100);
    EXPECT_GT(unrouted, 10);
}

TEST(JumpPointSearch, EndsAndUnlistedCells) {
    // A 5 x 5 room with a wall at x = 2 open only at y = 4.
    std::vector<GridCell> cells;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (x != 2 || y == 4) cells.push_back({std::int16_t(x), std::int16_t(y)});
    eng::WalkableGrid grid(cells);
    eng::JumpPointSearch search(grid);

    EXPECT_EQ(search.FindPath({1, 1}, {1, 1}), (std::vector<GridCell>{{1, 1}}));
    // A blocked end cell is still reached: the search ends on it.
    auto to_wall = search.FindPath({0, 0}, {2, 0});
    ASSERT_FALSE(to_wall.empty());
    EXPECT_EQ(to_wall.back(), (GridCell{2, 0}));
    EXPECT_EQ(to_wall.size(), 2u);
    // A start far outside the grid has no route; one beside its end has.
    EXPECT_TRUE(search.FindPath({-5, -5}, {0, 0}).empty());
    EXPECT_EQ(search.FindPath({-1, 0}, {0, 0}).size(), 2u);
    EXPECT_EQ(search.FindPath({100, 100}, {101, 101}).size(), 2u);

    // Round the wall through its opening.
    auto round = search.FindPath({0, 0}, {4, 0});
    ASSERT_GE(round.size(), 3u);
    bool through_opening = false;
    for (GridCell cell : round) through_opening |= cell.y == 4 || cell.y == 3;
    EXPECT_TRUE(through_opening);

    // Cleared, the grid lists nothing and no route exists between two cells.
    eng::WalkableGrid emptied(cells);
    eng::JumpPointSearch on_empty(emptied);
    emptied.Clear();
    EXPECT_TRUE(emptied.empty());
    EXPECT_FALSE(emptied.IsWalkable(1, 1));
    EXPECT_TRUE(on_empty.FindPath({0, 0}, {4, 4}).empty());
}

TEST(JumpPointSearch, KeepsSixteenBitCellsAndRefusesHugeBoxes) {
    eng::WalkableGrid corners({{-32768, -32768}, {32767, 32767}});
    EXPECT_TRUE(corners.empty());
    eng::WalkableGrid edge({{32767, 0}, {32766, 0}});
    EXPECT_TRUE(edge.IsWalkable(32767, 0));
    EXPECT_FALSE(edge.IsWalkable(-32768, 0));
    eng::JumpPointSearch search(edge);
    EXPECT_EQ(search.FindPath({32766, 0}, {32767, 0}).size(), 2u);
}

}  // namespace
