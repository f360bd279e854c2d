#pragma once
/// Marked classes whose fields hold other bound objects: a copyable cell that its
/// neighbours hold by shared pointer (as the tile map's search links its cells), a source
/// that hands cells out through a callback and a map, and a component that holds
/// components by handle and by pointer.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/transform.h"

class REFLECTED ProbeCell {
public:
    int id = 0;
    std::shared_ptr<ProbeCell> parent;
    std::vector<std::shared_ptr<ProbeCell>> links;

    ProbeCell() = default;
    explicit ProbeCell(int cellId) : id(cellId) {}

    /// A cell made by native code, held by shared pointer.
    static std::shared_ptr<ProbeCell> Made(int cellId) { return std::make_shared<ProbeCell>(cellId); }
    /// Takes the cell by value.
    static int IdOf(const ProbeCell &cell) { return cell.id; }
    /// Takes the cell by shared pointer: the id of its parent, -1 without one.
    static int ParentIdOf(const std::shared_ptr<ProbeCell> &cell) {
        return cell && cell->parent ? cell->parent->id : -1;
    }
    void Link(std::shared_ptr<ProbeCell> cell) { links.push_back(std::move(cell)); }
    /// Follows the parents from this cell and sums their ids.
    int ChainSum() const {
        int sum = id;
        for (const ProbeCell *c = parent.get(); c; c = c->parent.get()) sum += c->id;
        return sum;
    }
};

/// Hands cells to scripts and takes them back: through a callback that native code sets
/// and scripts call, and through a map of cells by id.
class REFLECTED ProbeCellSource {
public:
    std::function<std::shared_ptr<ProbeCell>(std::shared_ptr<ProbeCell>)> pick;
    eng::OrderedMap<int, std::shared_ptr<ProbeCell>> byId;

    /// A script function that native code keeps and calls with a cell.
    HIDDEN static inline std::function<std::shared_ptr<ProbeCell>(std::shared_ptr<ProbeCell>)> relay;
    static void KeepRelay(std::function<std::shared_ptr<ProbeCell>(std::shared_ptr<ProbeCell>)> fn) {
        relay = std::move(fn);
    }
};

/// Holds a cell by value.
class REFLECTED ProbeRow {
public:
    ProbeCell cell;
};

class REFLECTED ProbeLink : public eng::Behaviour {
public:
    eng::Handle<eng::Transform> target;
    eng::Transform *raw = nullptr;
    eng::Handle<ProbeLink> next;
    ProbeLink *previous = nullptr;
};
