#pragma once
/// A growable array list whose backing array and fill count are open to its users:
/// code may read and write the array, clear without freeing it, and take the array
/// itself as the contents. Grows by doubling from 32 slots.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/error.h"

namespace BMUtil {

template <class T>
class BetterList {
public:
    using Array = std::vector<T>;
    /// A result above 0 means that left belongs after right.
    using CompareFunc = std::function<int(const T &left, const T &right)>;

    /// The backing array (its length is the capacity); null until the first growth.
    std::shared_ptr<Array> buffer;
    int size = 0;

    /// Only the array's own bounds apply, not `size`.
    T &operator[](int i) { return Slot(i); }
    const T &operator[](int i) const { return const_cast<BetterList *>(this)->Slot(i); }

    void Add(const T &item) {
        if (!buffer || size == int(buffer->size())) AllocateMore();
        (*buffer)[std::size_t(size++)] = item;
    }

    void Insert(int index, const T &item) {
        if (index < 0) throw eng::Error("BetterList.Insert: negative index");
        if (!buffer || size == int(buffer->size())) AllocateMore();
        if (index >= size) {
            Add(item);
            return;
        }
        for (int i = size; i > index; --i) (*buffer)[std::size_t(i)] = (*buffer)[std::size_t(i - 1)];
        (*buffer)[std::size_t(index)] = item;
        ++size;
    }

    bool Contains(const T &item) const {
        if (!buffer || size == 0) return false;
        for (int i = 0; i < size; ++i)
            if ((*buffer)[std::size_t(i)] == item) return true;
        return false;
    }

    bool Remove(const T &item) {
        if (!buffer) return false;
        for (int i = 0; i < size; ++i) {
            if ((*buffer)[std::size_t(i)] == item) {
                RemoveAt(i);
                return true;
            }
        }
        return false;
    }

    void RemoveAt(int index) {
        if (index < 0) throw eng::Error("BetterList.RemoveAt: negative index");
        if (!buffer || index >= size) return;
        --size;
        (*buffer)[std::size_t(index)] = T{};
        for (int i = index; i < size; ++i) (*buffer)[std::size_t(i)] = (*buffer)[std::size_t(i + 1)];
        (*buffer)[std::size_t(size)] = T{};
    }

    /// The default value when empty.
    T Pop() {
        if (!buffer || size == 0) return T{};
        T item = (*buffer)[std::size_t(--size)];
        (*buffer)[std::size_t(size)] = T{};
        return item;
    }

    /// Keeps the array and the values in it.
    void Clear() { size = 0; }
    void Release() {
        buffer.reset();
        size = 0;
    }

    void Trim() {
        if (size <= 0) {
            buffer.reset();
            return;
        }
        if (buffer && size < int(buffer->size())) {
            auto trimmed = std::make_shared<Array>(buffer->begin(), buffer->begin() + size);
            buffer = std::move(trimmed);
        }
    }

    /// The list's own array after Trim, not a copy; null for an empty list.
    std::shared_ptr<Array> ToArray() {
        Trim();
        return buffer;
    }

    /// A bubble sort with a moving start; equal elements keep their order.
    void Sort(const CompareFunc &comparer) {
        if (!buffer || size < 2) return;
        int start = 0;
        int last = size - 1;
        bool changed = true;
        while (changed) {
            changed = false;
            for (int i = start; i < last; ++i) {
                T &a = (*buffer)[std::size_t(i)];
                T &b = (*buffer)[std::size_t(i + 1)];
                if (comparer(a, b) > 0) {
                    std::swap(a, b);
                    changed = true;
                } else if (!changed) {
                    start = i == 0 ? 0 : i - 1;
                }
            }
        }
    }

    /// Yields the live elements, reading `size` and the array afresh before each one.
    class Iterator {
    public:
        Iterator(BetterList *list, int index) : list_(list), index_(index) {}
        T &operator*() const { return (*list_->buffer)[std::size_t(index_)]; }
        Iterator &operator++() {
            ++index_;
            return *this;
        }
        bool operator!=(const Iterator &) const { return list_ && list_->buffer && index_ < list_->size; }

    private:
        BetterList *list_;
        int index_;
    };
    Iterator begin() { return Iterator(buffer ? this : nullptr, 0); }
    Iterator end() { return Iterator(nullptr, 0); }

private:
    T &Slot(int i) {
        if (!buffer || i < 0 || i >= int(buffer->size())) throw eng::Error("BetterList: index out of range");
        return (*buffer)[std::size_t(i)];
    }

    void AllocateMore() {
        std::size_t capacity = buffer ? std::max<std::size_t>(buffer->size() * 2, 32) : 32;
        auto grown = std::make_shared<Array>(capacity);
        if (buffer && size > 0) std::copy(buffer->begin(), buffer->end(), grown->begin());
        buffer = std::move(grown);
    }
};

}  // namespace BMUtil
