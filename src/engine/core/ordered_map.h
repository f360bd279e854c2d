#pragma once
/// A map that walks its entries in insertion order. Use it wherever a map is walked,
/// so that the order never depends on hashing. Lookup is by hash; erase keeps order.

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/error.h"

namespace eng {

template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> items) {
        for (auto &item : items) insert_or_assign(item.first, item.second);
    }
    OrderedMap(const OrderedMap &) = default;
    OrderedMap(OrderedMap &&) noexcept = default;
    OrderedMap &operator=(OrderedMap &&) noexcept = default;
    /// A copy over a map of the same keys in the same order (a value block read, changed and
    /// written back every frame) copies the values alone and keeps the index as it is.
    OrderedMap &operator=(const OrderedMap &other) {
        if (this == &other) return *this;
        if (SameKeys(other)) {
            for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i].second = other.entries_[i].second;
            return *this;
        }
        entries_ = other.entries_;
        index_ = other.index_;
        return *this;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        index_.clear();
    }
    void reserve(std::size_t n) {
        entries_.reserve(n);
        index_.reserve(n);
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    bool contains(const K &key) const { return index_.count(key) != 0; }
    std::size_t count(const K &key) const { return index_.count(key); }

    iterator find(const K &key) {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.end() : entries_.begin() + std::ptrdiff_t(it->second);
    }
    const_iterator find(const K &key) const {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.end() : entries_.begin() + std::ptrdiff_t(it->second);
    }

    /// The value for the key, or nullptr.
    V *get(const K &key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V *get(const K &key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }

    V &at(const K &key) {
        if (V *v = get(key)) return *v;
        throw Error("OrderedMap: no such key");
    }
    const V &at(const K &key) const {
        if (const V *v = get(key)) return *v;
        throw Error("OrderedMap: no such key");
    }

    /// Inserts a default value at the end when the key is new.
    V &operator[](const K &key) {
        auto it = index_.find(key);
        if (it != index_.end()) return entries_[it->second].second;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, V{});
        return entries_.back().second;
    }

    /// A new key goes to the end; an existing one keeps its place and takes the value.
    std::pair<iterator, bool> insert_or_assign(const K &key, V value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            entries_[it->second].second = std::move(value);
            return {entries_.begin() + std::ptrdiff_t(it->second), false};
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return {entries_.end() - 1, true};
    }

    /// Inserts only when the key is new.
    std::pair<iterator, bool> emplace(const K &key, V value) {
        auto it = index_.find(key);
        if (it != index_.end()) return {entries_.begin() + std::ptrdiff_t(it->second), false};
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return {entries_.end() - 1, true};
    }

    /// Removes the key, keeping the order of the rest. Returns how many were removed.
    std::size_t erase(const K &key) {
        auto it = index_.find(key);
        if (it == index_.end()) return 0;
        std::size_t pos = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + std::ptrdiff_t(pos));
        for (std::size_t i = pos; i < entries_.size(); ++i) index_[entries_[i].first] = i;
        return 1;
    }

    bool operator==(const OrderedMap &other) const { return entries_ == other.entries_; }

private:
    std::vector<value_type> entries_;
    std::unordered_map<K, std::size_t, Hash> index_;

    bool SameKeys(const OrderedMap &other) const {
        if (entries_.size() != other.entries_.size()) return false;
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (!(entries_[i].first == other.entries_[i].first)) return false;
        return true;
    }
};

}  // namespace eng
