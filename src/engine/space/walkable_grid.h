#pragma once
/// The walkable cells of a ground plane, for path search. A cell is a pair of 16-bit
/// signed integers; a listed cell is walkable and every other cell is blocked. The cells
/// are kept as a dense map over their bounding box with a blocked border of one cell.

#include <cstdint>
#include <vector>

namespace eng {

struct GridCell {
    std::int16_t x = 0, y = 0;
    bool operator==(const GridCell &o) const = default;
};

class WalkableGrid {
public:
    /// The largest bounding box kept, in cells; a wider cell list is refused with an
    /// error log and gives an empty grid.
    static constexpr std::int64_t kMaxArea = std::int64_t(1) << 22;

    WalkableGrid() = default;
    explicit WalkableGrid(const std::vector<GridCell> &cells);

    bool IsWalkable(int x, int y) const {
        unsigned column = unsigned(x - x0_), row = unsigned(y - y0_);
        if (column >= unsigned(width_) || row >= unsigned(height_)) return false;
        return walkable_[std::size_t(row) * unsigned(width_) + column] != 0;
    }
    /// Lists no cell any more; the storage is kept for the next cells.
    void Clear();
    bool empty() const { return count_ == 0; }
    int count() const { return count_; }

    // The dense box, border included, for the path search.
    int x0() const { return x0_; }
    int y0() const { return y0_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool Contains(int x, int y) const {
        return unsigned(x - x0_) < unsigned(width_) && unsigned(y - y0_) < unsigned(height_);
    }

private:
    friend class JumpPointSearch;
    std::vector<std::uint8_t> walkable_;
    int x0_ = 0, y0_ = 0, width_ = 0, height_ = 0;
    int count_ = 0;
};

}  // namespace eng
