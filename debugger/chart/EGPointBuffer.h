// The points of one series in one block of memory that grows by realloc: a
// large block grows by remapping its pages instead of copying them and
// touching fresh ones, which is what appending a million points costs most.
#pragma once

#include "debugger/chart/EasyGraphMath.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

class TEGPointBuffer
{
    static_assert(std::is_trivially_copyable_v<TEGPoint>);

public:
    TEGPointBuffer() = default;
    ~TEGPointBuffer() { std::free(m_data); }
    TEGPointBuffer(const TEGPointBuffer &) = delete;
    TEGPointBuffer &operator=(const TEGPointBuffer &) = delete;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    TEGPoint *data() { return m_data; }
    const TEGPoint *data() const { return m_data; }
    TEGPoint &operator[](size_t i) { return m_data[i]; }
    const TEGPoint &operator[](size_t i) const { return m_data[i]; }
    const TEGPoint &back() const { return m_data[m_size - 1]; }

    void reserve(size_t capacity)
    {
        if (capacity > m_capacity)
            Grow(capacity);
    }
    bool HasRoom() const { return m_size < m_capacity; }
    // Only when HasRoom().
    void AppendInRoom(const TEGPoint &p) { m_data[m_size++] = p; }
    void push_back(const TEGPoint &p)
    {
        if (m_size == m_capacity)
            Grow(m_capacity < 64 ? 64 : m_capacity * 2);
        m_data[m_size++] = p;
    }
    // Inserts p before index i (0 .. size()).
    void insert(size_t i, const TEGPoint &p)
    {
        if (m_size == m_capacity)
            Grow(m_capacity < 64 ? 64 : m_capacity * 2);
        std::memmove(m_data + i + 1, m_data + i, (m_size - i) * sizeof(TEGPoint));
        m_data[i] = p;
        ++m_size;
    }

private:
    void Grow(size_t capacity)
    {
        if (capacity > SIZE_MAX / sizeof(TEGPoint))
            throw std::bad_alloc();
        void *p = std::realloc(m_data, capacity * sizeof(TEGPoint));
        if (!p)
            throw std::bad_alloc();
        m_data = static_cast<TEGPoint *>(p);
        m_capacity = capacity;
    }

    TEGPoint *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};
