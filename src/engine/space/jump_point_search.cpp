/*
 * Finds a shortest route between two grid cells with an A* search that queues only jump points,
 * the cells where a route may have to turn. FindPath takes the node with the lowest f from the
 * heap, Expand picks directions from that node's parent, Jump and JumpStraight scan for the next
 * jump point, and Reach records a better cost and queues it. Nodes are addressed by a row-major
 * index into the grid's box and count only while they carry the current stamp.
 */
#include "engine/space/jump_point_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace eng {

namespace {
constexpr float kDiagonal = 1.41421356f;
}

bool JumpPointSearch::Walkable(int x, int y) const {
    if (grid_->IsWalkable(x, y)) return true;
    // The box test must come before the index test, since a column too far right aliases the next
    // row: with width 10 and origin 0, (10, 2) gives 30, the index of (0, 3).
    if (!grid_->Contains(x, y)) return false;
    int index = (y - y0_) * width_ + (x - x0_);
    return index == end_index_ || index == start_index_;
}

std::vector<GridCell> JumpPointSearch::FindPath(GridCell start, GridCell end) {
    if (start == end) return {start};
    const WalkableGrid &grid = *grid_;
    if (!grid.Contains(start.x, start.y) || !grid.Contains(end.x, end.y)) {
        // Outside the grid's box a cell has no walkable neighbour but the other end.
        bool adjacent = std::abs(start.x - end.x) <= 1 && std::abs(start.y - end.y) <= 1;
        if (adjacent) return {start, end};
        return {};
    }
    width_ = grid.width();
    x0_ = grid.x0();
    y0_ = grid.y0();
    std::size_t area = std::size_t(grid.width()) * std::size_t(grid.height());
    // Grown only here, before the search, so the Node references taken later stay valid. Old
    // contents may come from a box of another size; their stamps make them count as unset.
    if (nodes_.size() < area) nodes_.resize(area);
    if (++stamp_ == 0) {
        // The stamp wrapped: forget every old mark once.
        for (Node &node : nodes_) node.stamp = 0;
        stamp_ = 1;
    }
    end_x_ = end.x;
    end_y_ = end.y;
    end_index_ = (end.y - y0_) * width_ + (end.x - x0_);
    start_index_ = (start.y - y0_) * width_ + (start.x - x0_);
    open_.clear();

    Node &first = Touch(start_index_);
    first.g = 0;
    first.f = Heuristic(start_index_);
    Push(start_index_);
    while (!open_.empty()) {
        int current = Pop();
        Node &node = nodes_[std::size_t(current)];
        if (node.closed) continue;
        node.closed = true;
        if (current == end_index_) break;
        Expand(current);
    }
    std::vector<GridCell> path;
    Node &goal = nodes_[std::size_t(end_index_)];
    // The stamp is tested first, because closed may be left over from an earlier search.
    if (goal.stamp != stamp_ || !goal.closed) return path;
    // Parents lead back to the start, whose parent is -1. With width 10 and origin (-1, -1), index
    // 23 becomes cell (2, 1).
    for (int index = end_index_; index >= 0; index = nodes_[std::size_t(index)].parent)
        path.push_back({std::int16_t(index % width_ + x0_), std::int16_t(index / width_ + y0_)});
    std::reverse(path.begin(), path.end());
    return path;
}

JumpPointSearch::Node &JumpPointSearch::Touch(int index) {
    Node &node = nodes_[std::size_t(index)];
    if (node.stamp != stamp_) {
        node.stamp = stamp_;
        node.closed = false;
        node.parent = -1;
        node.g = INFINITY;
    }
    return node;
}

float JumpPointSearch::Heuristic(int index) const {
    float dx = float(index % width_ + x0_ - end_x_), dy = float(index / width_ + y0_ - end_y_);
    return std::sqrt(dx * dx + dy * dy);
}

void JumpPointSearch::Expand(int index) {
    int x = index % width_ + x0_, y = index / width_ + y0_;
    int parent = nodes_[std::size_t(index)].parent;
    auto jump = [&](int dx, int dy) {
        int found = Jump(x + dx, y + dy, dx, dy);
        if (found >= 0) Reach(index, found);
    };
    if (parent < 0) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy) jump(dx, dy);
        return;
    }
    int px = parent % width_ + x0_, py = parent / width_ + y0_;
    // The signs of the offset give the direction of arrival, since a jump keeps to one direction:
    // from (2, 5) to (6, 5) gives (1, 0).
    int dx = (x > px) - (x < px), dy = (y > py) - (y < py);
    if (dx && dy) {
        jump(0, dy);
        jump(dx, 0);
        jump(dx, dy);
        // With (x - dx, y) open, the cell beyond it is two straight steps from the previous cell,
        // cost 2. Blocked, the way through this node, cost 2.83, may be the shortest, so the turn
        // is tried.
        if (!Walkable(x - dx, y)) jump(-dx, dy);
        if (!Walkable(x, y - dy)) jump(dx, -dy);
    } else if (dx) {
        jump(dx, 0);
        if (!Walkable(x, y + 1)) jump(dx, 1);
        if (!Walkable(x, y - 1)) jump(dx, -1);
    } else {
        jump(0, dy);
        if (!Walkable(x + 1, y)) jump(1, dy);
        if (!Walkable(x - 1, y)) jump(-1, dy);
    }
}

int JumpPointSearch::JumpStraight(int x, int y, int dx, int dy) const {
    for (;; x += dx, y += dy) {
        if (!Walkable(x, y)) return -1;
        if (x == end_x_ && y == end_y_) return end_index_;
        if (dx) {
            // Moving right, a blocked (x, y + 1) beside an open (x + 1, y + 1) makes this cell a
            // place to turn.
            if ((Walkable(x + dx, y + 1) && !Walkable(x, y + 1)) ||
                (Walkable(x + dx, y - 1) && !Walkable(x, y - 1)))
                break;
        } else {
            if ((Walkable(x + 1, y + dy) && !Walkable(x + 1, y)) ||
                (Walkable(x - 1, y + dy) && !Walkable(x - 1, y)))
                break;
        }
    }
    return (y - y0_) * width_ + (x - x0_);
}

int JumpPointSearch::Jump(int x, int y, int dx, int dy) const {
    if (!dx || !dy) return JumpStraight(x, y, dx, dy);
    for (;; x += dx, y += dy) {
        if (!Walkable(x, y)) return -1;
        if (x == end_x_ && y == end_y_) return end_index_;
        if ((Walkable(x - dx, y + dy) && !Walkable(x - dx, y)) ||
            (Walkable(x + dx, y - dy) && !Walkable(x, y - dy)))
            break;
        // A diagonal run also stops where a straight run from it would find a jump point, as the
        // route may turn here; Expand then repeats that scan from this node.
        if (JumpStraight(x + dx, y, dx, 0) >= 0 || JumpStraight(x, y + dy, 0, dy) >= 0) break;
    }
    return (y - y0_) * width_ + (x - x0_);
}

void JumpPointSearch::Reach(int from, int to) {
    Node &node = Touch(to);
    if (node.closed) return;
    int fx = from % width_, fy = from / width_, tx = to % width_, ty = to / width_;
    int ax = std::abs(tx - fx), ay = std::abs(ty - fy);
    // A jump runs straight or diagonally, then straight: octile distance.
    float step = float(std::max(ax, ay) - std::min(ax, ay)) + kDiagonal * float(std::min(ax, ay));
    float g = nodes_[std::size_t(from)].g + step;
    // A node touched for the first time has an infinite g and passes; an equal cost is dropped, so
    // nothing is queued without a gain.
    if (g >= node.g) return;
    node.g = g;
    node.f = g + Heuristic(to);
    node.parent = from;
    Push(to);
}

void JumpPointSearch::Push(int index) {
    // A node reached again with a lower f is pushed again; the stale entry comes out
    // later and is skipped as closed.
    open_.push_back({nodes_[std::size_t(index)].f, index});
    std::push_heap(open_.begin(), open_.end(), std::greater<>());
}

int JumpPointSearch::Pop() {
    std::pop_heap(open_.begin(), open_.end(), std::greater<>());
    int index = open_.back().second;
    open_.pop_back();
    return index;
}

}  // namespace eng
