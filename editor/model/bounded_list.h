#pragma once
// A fixed-capacity array: the model's tables hold at most 256 entries, and adding
// beyond the capacity fails with the model's error.

#include "editor/model/check.h"

#include <vector>

namespace plotwright::model {

inline constexpr int kListCapacity = 256;

template <typename T> class BoundedList {
public:
    explicit BoundedList(int capacity = kListCapacity) : capacity_(capacity) {
        items_.reserve(static_cast<size_t>(capacity));
    }

    // Copies value into the first free element; fails when the list is full.
    void Add(const T& value) {
        Check(Count() < capacity_, "List is overfilled.");
        items_.push_back(value);
    }
    void Add(T&& value) {
        Check(Count() < capacity_, "List is overfilled.");
        items_.push_back(std::move(value));
    }

    int Count() const { return static_cast<int>(items_.size()); }
    int Capacity() const { return capacity_; }
    bool Full() const { return Count() >= capacity_; }

    // Callers keep the index below Count().
    T& operator[](int index) { return items_[static_cast<size_t>(index)]; }
    const T& operator[](int index) const { return items_[static_cast<size_t>(index)]; }

    void Clear() { items_.clear(); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<T> items_;
    int capacity_;
};

} // namespace plotwright::model
