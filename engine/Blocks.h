#pragma once
/// Storage that freed objects, behaviours and their lists leave behind, kept for the next
/// ones of the same size: a game that makes and frees short-lived effects all the time stops
/// asking the system for memory once it has seen its busiest moment.

#include <cstddef>

namespace engine::blocks {

/// A block of at least `size` bytes (aligned like `operator new`): a kept one when there is.
void* take(std::size_t size);
/// Keeps `p`, taken with this `size`, for the next `take` of its size.
void give(void* p, std::size_t size) noexcept;
/// Makes sure at least `count` blocks of every size up to `largest` bytes are kept, so the
/// first routine or object of a size in play takes one instead of asking the system.
void reserve(std::size_t largest, int count);

/// An allocator over the kept blocks, for the lists of objects made and freed in play.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}  // NOLINT: rebinding, as the standard's do
    T* allocate(std::size_t n) { return static_cast<T*>(take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine::blocks
