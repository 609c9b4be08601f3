#include "engine/Blocks.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>

namespace engine::blocks {

namespace {
// Sizes are kept in steps of 16 bytes up to 1 KiB; larger blocks go back to the system.
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Kept {
    std::mutex lock;  // behaviours' lives may end on the advertising thread
    std::array<FreeBlock*, kLargest / kStep> heads{};
    std::array<int, kLargest / kStep> counts{};  ///< blocks kept, by size
};

Kept& kept() {
    static Kept k;  // never destroyed: blocks given back at exit still find it
    return k;
}

std::size_t classOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }
}  // namespace

void* take(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargest) return ::operator new(size);
    const std::size_t c = classOf(size);
    {
        Kept& k = kept();
        const std::lock_guard guard(k.lock);
        if (FreeBlock* b = k.heads[c]) {
            k.heads[c] = b->next;
            --k.counts[c];
            return b;
        }
    }
    return ::operator new((c + 1) * kStep);
}

void give(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size == 0) size = 1;
    if (size > kLargest) {
        ::operator delete(p);
        return;
    }
    const std::size_t c = classOf(size);
    Kept& k = kept();
    const std::lock_guard guard(k.lock);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = k.heads[c];
    k.heads[c] = b;
    ++k.counts[c];
}

void reserve(std::size_t largest, int count) {
    const std::size_t classes = std::min(largest, kLargest) / kStep;
    for (std::size_t c = 0; c < classes; ++c) {
        int missing = 0;
        {
            Kept& k = kept();
            const std::lock_guard guard(k.lock);
            missing = count - k.counts[c];
        }
        for (; missing > 0; --missing) give(::operator new((c + 1) * kStep), (c + 1) * kStep);
    }
}

}  // namespace engine::blocks
