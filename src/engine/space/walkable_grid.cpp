/*
 * Turns a list of cells into a dense byte map, one byte a cell in row-major order, over the box
 * around them. An empty or refused list leaves every size at 0, so lookups find nothing walkable.
 */
#include "engine/space/walkable_grid.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

WalkableGrid::WalkableGrid(const std::vector<GridCell> &cells) {
    if (cells.empty()) return;
    int min_x = cells[0].x, max_x = cells[0].x, min_y = cells[0].y, max_y = cells[0].y;
    for (const GridCell &cell : cells) {
        min_x = std::min<int>(min_x, cell.x);
        max_x = std::max<int>(max_x, cell.x);
        min_y = std::min<int>(min_y, cell.y);
        max_y = std::max<int>(max_y, cell.y);
    }
    // One blocked cell on every side, so that a search may stand on the border.
    std::int64_t width = std::int64_t(max_x) - min_x + 3, height = std::int64_t(max_y) - min_y + 3;
    // Computed in 64 bits, as 16-bit cells can span 65538 a side, whose square overflows an int.
    if (width * height > kMaxArea) {
        LogError("WalkableGrid: the cells span " + std::to_string(width) + " x " + std::to_string(height) +
                 ", more than the grid keeps");
        return;
    }
    // Cells from 4 to 6 give x0_ 3 and width 5, columns 3 to 7.
    x0_ = min_x - 1;
    y0_ = min_y - 1;
    width_ = int(width);
    height_ = int(height);
    walkable_.assign(std::size_t(width * height), 0);
    for (const GridCell &cell : cells) {
        std::uint8_t &slot =
            walkable_[std::size_t(cell.y - y0_) * std::size_t(width_) + std::size_t(cell.x - x0_)];
        // A cell listed twice is counted once.
        if (!slot) ++count_;
        slot = 1;
    }
}

void WalkableGrid::Clear() {
    walkable_.clear();
    // Zero sizes make IsWalkable return before it reads the emptied map.
    x0_ = y0_ = width_ = height_ = count_ = 0;
}

}  // namespace eng
