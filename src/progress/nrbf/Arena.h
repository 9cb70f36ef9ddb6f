// Block allocation for the nodes of one read. A save holds tens of thousands of small objects;
// taking them from a few large blocks instead of one allocation each makes both reading and
// freeing the tree much cheaper. The nodes are still shared pointers, each with its own count,
// so a tree read from a file behaves like one built in code: the blocks go back once the read
// is over and the last node taken from them has been freed, on whichever thread that happens.
// Internal to the reader.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace Lyren::Nrbf {

class Arena {
  public:
    // Held by the read until EndRead.
    static Arena* Create();

    // Only on the reading thread, before EndRead.
    void* Allocate(size_t bytes, size_t align);
    // One node given back; the last one (after EndRead) frees the blocks.
    void Drop() {
        if (holds_.fetch_sub(1, std::memory_order_acq_rel) == 1) Free();
    }
    void EndRead();

  private:
    // Nodes taken during the read are counted plainly and settled at its end; until then the
    // read's own hold is this large, so nodes given back meanwhile cannot free the blocks.
    static constexpr size_t kReadHold = size_t(1) << 62;
    struct Block {
        Block* next;
        size_t size;
    };

    Arena() = default;
    ~Arena();
    void Free();
    void Grow(size_t bytes);

    std::atomic<size_t> holds_{kReadHold};
    size_t taken_ = 0;
    Block* blocks_ = nullptr;
    unsigned char* next_ = nullptr;
    unsigned char* end_ = nullptr;
};

template <class T>
struct ArenaAllocator {
    using value_type = T;
    Arena* arena;

    explicit ArenaAllocator(Arena* a) : arena(a) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) : arena(other.arena) {}  // NOLINT

    T* allocate(size_t n) { return static_cast<T*>(arena->Allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T*, size_t) { arena->Drop(); }

    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const {
        return arena == other.arena;
    }
};

// A node of the read, default-initialised (its members' own initialisers still apply).
template <class T>
std::shared_ptr<T> ArenaNew(Arena& arena) {
    return std::allocate_shared_for_overwrite<T>(ArenaAllocator<T>(&arena));
}

}  // namespace Lyren::Nrbf
