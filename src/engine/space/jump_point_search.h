#pragma once
/// Jump point search over a walkable grid. Steps go to the eight neighbours; a diagonal
/// step is allowed whenever its target is walkable, whatever its two orthogonal
/// neighbours are (corners may be cut). Straight steps cost 1, diagonal ones the square
/// root of 2, and the heuristic is the Euclidean distance, so the paths are shortest
/// ones. The start and end cells take part even when the grid does not list them, so a
/// search may end on a blocked cell. Search nodes are kept between searches.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/space/walkable_grid.h"

namespace eng {

class JumpPointSearch {
public:
    /// The grid must outlive the search; it may be cleared or refilled in between.
    explicit JumpPointSearch(const WalkableGrid &grid) : grid_(&grid) {}

    /// The jump points from start to end, both included; empty when there is no route.
    /// Start equal to end gives that one cell.
    std::vector<GridCell> FindPath(GridCell start, GridCell end);

private:
    struct Node {
        float g = 0;
        float f = 0;
        std::int32_t parent = -1;
        std::uint32_t stamp = 0;  ///< The search that last touched the node.
        bool closed = false;
    };

    bool Walkable(int x, int y) const;
    void Expand(int index);
    /// The first jump point from (x, y) stepping by (dx, dy), or -1.
    int Jump(int x, int y, int dx, int dy) const;
    int JumpStraight(int x, int y, int dx, int dy) const;
    void Reach(int from, int to);
    Node &Touch(int index);
    float Heuristic(int index) const;
    void Push(int index);
    int Pop();

    const WalkableGrid *grid_;
    std::vector<Node> nodes_;
    std::vector<std::pair<float, std::int32_t>> open_;  ///< A binary heap of (f, node), least first.
    std::uint32_t stamp_ = 0;
    int width_ = 0, x0_ = 0, y0_ = 0;
    int end_x_ = 0, end_y_ = 0, end_index_ = -1;
    int start_index_ = -1;
};

}  // namespace eng
