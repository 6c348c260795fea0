#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// An array of plain records that grows by a fixed step (64 entries): when an
// append finds it full, the capacity becomes count + step. It holds the
// size-limit table (SizeTable).
template <typename T> class GrowableArray {
    static_assert(std::is_trivially_copyable<T>::value, "GrowableArray holds plain records");

public:
    static constexpr int32_t kGrowthStep = 64;

    GrowableArray() = default;
    GrowableArray(const GrowableArray&) = delete;
    GrowableArray& operator=(const GrowableArray&) = delete;
    ~GrowableArray() { Release(); }

    // Appends a copy of item; false (and nothing changed) when memory runs out.
    bool Append(const T& item)
    {
        if (count == capacity && !Reserve(count + kGrowthStep))
            return false;
        items[count++] = item;
        return true;
    }

    // Appends like Append, but a full array of more than four steps grows by
    // a quarter of its count instead of by one step, so that a large array
    // that keeps growing is not copied again every 64 appends.
    bool AppendGrowingByShare(const T& item)
    {
        if (count == capacity && count / 4 > kGrowthStep)
            Reserve(count + count / 4); // failing that, the step may still fit
        return Append(item);
    }

    // Makes room for at least wanted items in one step, for a caller that
    // knows how many will follow (growing by the step alone copies a large
    // array over and over). False (and nothing changed) when memory runs out.
    bool Reserve(int32_t wanted)
    {
        if (wanted <= capacity)
            return true;
        T* grown = static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(wanted)));
        if (!grown)
            return false;
        if (count > 0)
            std::memcpy(grown, items, sizeof(T) * static_cast<size_t>(count));
        std::free(items);
        items = grown;
        capacity = wanted;
        return true;
    }

    // Frees the storage; count and capacity become 0.
    void Release()
    {
        std::free(items);
        items = nullptr;
        count = 0;
        capacity = 0;
    }

    T& operator[](int32_t i) { return items[i]; }
    const T& operator[](int32_t i) const { return items[i]; }
    T* Data() { return items; }
    const T* Data() const { return items; }
    int32_t Count() const { return count; }

private:
    T* items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};
