#pragma once
// The program's growable array: count, capacity and items; when full the capacity grows
// to 3 x count + 35. Items are default-constructed up to the capacity and assigned on add.
#include <cstdint>
#include <memory>
#include <utility>

template <typename T>
class eArray {
public:
    eArray() = default;
    eArray(const eArray& other) { *this = other; }
    eArray& operator=(const eArray& other)
    {
        if (this == &other)
            return *this;
        clear();
        reserve(other.count);
        for (int32_t i = 0; i < other.count; ++i)
            items[i] = other.items[i];
        count = other.count;
        return *this;
    }
    eArray(eArray&& other) noexcept { swap(other); }
    eArray& operator=(eArray&& other) noexcept
    {
        swap(other);
        return *this;
    }

    int32_t getCount() const { return count; }
    int32_t getCapacity() const { return capacity; }
    bool empty() const { return count == 0; }

    T& operator[](int32_t i) { return items[i]; }
    const T& operator[](int32_t i) const { return items[i]; }
    T* begin() { return items.get(); }
    T* end() { return items.get() + count; }
    const T* begin() const { return items.get(); }
    const T* end() const { return items.get() + count; }

    void add(T item)
    {
        if (count >= capacity)
            reserve(3 * count + 35);
        items[count++] = std::move(item);
    }
    // Adds a default item and gives it to be filled in place: a large record is not copied
    // (the toolkit's strings copy even when moved).
    T& append()
    {
        if (count >= capacity)
            reserve(3 * count + 35);
        items[count] = T();
        return items[count++];
    }
    // Removes every item and releases the storage.
    void clear()
    {
        items.reset();
        count = 0;
        capacity = 0;
    }

    // Room for that many items (a capacity never shrinks here), so that a known number of
    // adds does not grow the storage step by step.
    void reserve(int32_t wanted)
    {
        if (wanted <= capacity)
            return;
        std::unique_ptr<T[]> grown(new T[size_t(wanted)]);
        for (int32_t i = 0; i < count; ++i)
            grown[i] = std::move(items[i]);
        items = std::move(grown);
        capacity = wanted;
    }

private:
    void swap(eArray& other) noexcept
    {
        std::swap(count, other.count);
        std::swap(capacity, other.capacity);
        std::swap(items, other.items);
    }

    int32_t count = 0;
    int32_t capacity = 0;
    std::unique_ptr<T[]> items;
};
