/*
 * Keeps the entries in a vector in insertion order, with a hash map from name to slot position.
 * Removal only marks a slot dead and drops its name; taking from the front moves head_ past dead
 * slots, and Compact rebuilds the vector once at least half of a long enough span is dead.
 */
#include "resources/update/res_ab_data.h"

namespace ResService {

const ResABData *ResTable::get(const std::string &key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &slots_[it->second].entry;
}

bool ResTable::add(const ResABData &entry) { return add(ResABData(entry)); }

bool ResTable::add(ResABData &&entry) {
    // The position is read before the push, so it is the index the new slot will get. A duplicate
    // name returns with the caller's entry not moved from.
    auto [it, added] = index_.try_emplace(entry.key, slots_.size());
    if (!added) return false;
    slots_.push_back({std::move(entry), true});
    return true;
}

void ResTable::set(const ResABData &entry) {
    if (auto it = index_.find(entry.key); it != index_.end()) {
        slots_[it->second].entry = entry;
        return;
    }
    add(entry);
}

bool ResTable::erase(const std::string &key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    slots_[it->second].live = false;
    index_.erase(it);
    ++dead_;
    Compact();
    return true;
}

void ResTable::clear() {
    slots_.clear();
    index_.clear();
    head_ = dead_ = 0;
}

bool ResTable::takeFirst(ResABData &out) {
    while (head_ < slots_.size() && !slots_[head_].live) {
        ++head_;
        --dead_;
    }
    if (head_ >= slots_.size()) return false;
    out = slots_[head_].entry;
    return erase(out.key);
}

std::vector<ResABData> ResTable::entries() const {
    std::vector<ResABData> out;
    out.reserve(size());
    forEach([&out](const ResABData &entry) { out.push_back(entry); });
    return out;
}

void ResTable::Compact() {
    // Rebuilding costs the live entries; doing it once half are dead keeps removal cheap.
    const std::size_t span = slots_.size() - head_;
    // With 64 slots from head_ on, 31 dead give 62 < 64 and nothing happens; 32 dead trigger the
    // rebuild.
    if (dead_ * 2 < span || span < 64) return;
    std::vector<Slot> live;
    live.reserve(index_.size());
    for (std::size_t i = head_; i < slots_.size(); ++i)
        if (slots_[i].live) live.push_back(std::move(slots_[i]));
    slots_ = std::move(live);
    head_ = dead_ = 0;
    // index_ already holds exactly the live names, so this only rewrites positions.
    for (std::size_t i = 0; i < slots_.size(); ++i) index_[slots_[i].entry.key] = i;
}

}  // namespace ResService
