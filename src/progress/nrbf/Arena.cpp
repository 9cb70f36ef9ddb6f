#include "progress/nrbf/Arena.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace Lyren::Nrbf {
namespace {

// Large enough that a save takes a few dozen blocks, small enough to stay on the heap rather
// than be mapped and unmapped for every read.
constexpr size_t kBlockSize = size_t(64) << 10;

}  // namespace

Arena* Arena::Create() {
    return new Arena();
}

Arena::~Arena() {
    while (blocks_) {
        Block* next = blocks_->next;
        ::operator delete(blocks_);
        blocks_ = next;
    }
}

void Arena::Free() {
    delete this;
}

void Arena::Grow(size_t bytes) {
    size_t size = std::max(kBlockSize, bytes + sizeof(Block) + alignof(std::max_align_t));
    auto* b = static_cast<Block*>(::operator new(size));
    b->next = blocks_;
    b->size = size;
    blocks_ = b;
    next_ = reinterpret_cast<unsigned char*>(b + 1);
    end_ = reinterpret_cast<unsigned char*>(b) + size;
}

void* Arena::Allocate(size_t bytes, size_t align) {
    auto at = [&] {
        auto p = reinterpret_cast<uintptr_t>(next_);
        return reinterpret_cast<unsigned char*>((p + align - 1) & ~uintptr_t(align - 1));
    };
    unsigned char* p = at();
    if (!next_ || p + bytes > end_) {
        Grow(bytes + align);
        p = at();
    }
    next_ = p + bytes;
    ++taken_;
    return p;
}

void Arena::EndRead() {
    // Now the nodes still alive hold the blocks, and nothing else.
    size_t settle = kReadHold - taken_;
    if (holds_.fetch_sub(settle, std::memory_order_acq_rel) == settle) Free();
}

}  // namespace Lyren::Nrbf
