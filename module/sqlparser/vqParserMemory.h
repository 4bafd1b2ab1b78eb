#pragma once
// The parser's memory: the block pools its lists take nodes and registrations from, and the
// freed objects a thread keeps for its next statement. A statement is many small objects made
// and dropped together; these keep the heap out of the way of each one.
//
// Under the address sanitizer free memory is poisoned, so a dangling node, registration or object
// is still reported; the pools then keep no chunk past their own life.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VQ_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VQ_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef VQ_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace vqmem {

#ifdef VQ_ADDRESS_SANITIZER
inline constexpr bool kSanitized = true;
inline void Poison(const void* p, std::size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
inline void Unpoison(const void* p, std::size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
inline constexpr bool kSanitized = false;
inline void Poison(const void*, std::size_t) {}
inline void Unpoison(const void*, std::size_t) {}
#endif

// The chunks a thread keeps from pools that went, for its next pools: chunks of 4, 8, ... up to
// 16,384 blocks, at most kMaxBytes in all.
class SpareChunks {
 public:
  static constexpr std::size_t kMinBlocks = 4;
  static constexpr std::size_t kMaxBlocks = 16384;
  static constexpr std::size_t kSizes = 13;
  static constexpr std::size_t kMaxBytes = std::size_t{8} << 20;
  static_assert(kMinBlocks << (kSizes - 1) == kMaxBlocks);

  SpareChunks() = default;
  SpareChunks(const SpareChunks&) = delete;
  SpareChunks& operator=(const SpareChunks&) = delete;
  ~SpareChunks();

  // Keeps a chunk of ABlocks blocks of ABytes bytes; false when it is not kept (the bound, the
  // sanitizer, the thread ending), and the caller frees it.
  bool Keep(std::byte* AData, std::size_t ABlocks, std::size_t ABytes, std::size_t AAlign);
  // A kept chunk of that many blocks of that size, or nullptr.
  std::byte* Take(std::size_t ABlocks, std::size_t ABytes, std::size_t AAlign);
  std::size_t Bytes() const { return bytes_; }

  static void Free(std::byte* AData, std::size_t AAlign) {
    ::operator delete(AData, std::align_val_t(AAlign));
  }

 private:
  struct Kept {
    std::byte* data;
    std::size_t blockBytes;
    std::size_t align;
  };
  static std::size_t SizeIndex(std::size_t ABlocks);

  std::vector<Kept> bySize_[kSizes];
  std::size_t bytes_ = 0;
  bool alive_ = true;
};

// The thread's spare chunks.
SpareChunks& ThreadSpareChunks();

// Blocks of one size. Blocks are carved from chunks that grow with the use (a list of a few nodes
// takes little memory, a long one gets large contiguous runs), and a freed block is reused before
// a new one is carved. The first FirstBlocks blocks lie inside the pool itself: a pool that never
// needs more (most lists hold their two sentinels and an item or two) takes nothing else from the
// heap. The other chunks go with the pool, by then every block has been handed back; the thread
// keeps them (ThreadSpareChunks) so that a parse after a parse asks the heap for no large runs. A
// pool belongs to one thread.
template <std::size_t BlockSize, std::size_t Align, std::size_t FirstBlocks = 0>
class BlockPool {
 public:
  static constexpr std::size_t kBlockSize =
      (std::max(BlockSize, sizeof(void*)) + Align - 1) / Align * Align;

  BlockPool() {
    if constexpr (FirstBlocks > 0) {
      next_ = first_;
      end_ = first_ + sizeof first_;
      Poison(first_, sizeof first_);
    }
  }
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool() {
    if constexpr (FirstBlocks > 0) Unpoison(first_, sizeof first_);
    if (!chunks_) return;
    for (auto& chunk : *chunks_) {
      if (ThreadSpareChunks().Keep(chunk.data, chunk.blocks, kBlockSize, kAlign)) continue;
      Unpoison(chunk.data, chunk.blocks * kBlockSize);
      SpareChunks::Free(chunk.data, kAlign);
    }
  }

  void* Allocate() {
    if (free_) {
      Free* block = free_;
      Unpoison(block, kBlockSize);
      free_ = block->next;
      return block;
    }
    if (next_ == end_) Grow();
    void* block = next_;
    next_ += kBlockSize;
    Unpoison(block, kBlockSize);
    return block;
  }

  void Release(void* p) {
    Free* block = static_cast<Free*>(p);
    block->next = free_;
    free_ = block;
    Poison(block, kBlockSize);
  }

 private:
  static constexpr std::size_t kAlign = std::max(Align, alignof(void*));
  struct Free {
    Free* next;
  };
  struct Chunk {
    std::byte* data;
    std::size_t blocks;
  };

  void Grow() {
    // 4, 4, 8, 16, ...: each chunk as large as all before it, so that at most half of the blocks
    // carved are spare; most lists of lists hold their two sentinels and an item or two.
    const std::size_t carved = (chunks_ ? chunks_->size() : 0) + (FirstBlocks > 0 ? 1 : 0);
    const std::size_t last = chunks_ && !chunks_->empty() ? chunks_->back().blocks : FirstBlocks;
    const std::size_t blocks = carved < 2 ? SpareChunks::kMinBlocks
                                          : std::min(last * 2, SpareChunks::kMaxBlocks);
    if (!chunks_) chunks_ = std::make_unique<std::vector<Chunk>>();
    chunks_->reserve(chunks_->size() + 1);
    std::byte* data = ThreadSpareChunks().Take(blocks, kBlockSize, kAlign);
    if (!data)
      data = static_cast<std::byte*>(::operator new(blocks * kBlockSize, std::align_val_t(kAlign)));
    Poison(data, blocks * kBlockSize);
    chunks_->push_back(Chunk{data, blocks});
    next_ = data;
    end_ = data + blocks * kBlockSize;
  }

  Free* free_ = nullptr;
  // The run being carved: the first blocks, then the newest chunk.
  std::byte* next_ = nullptr;
  std::byte* end_ = nullptr;
  // The chunks taken from the heap, once there is one.
  std::unique_ptr<std::vector<Chunk>> chunks_;
  alignas(kAlign) std::byte first_[FirstBlocks > 0 ? FirstBlocks * kBlockSize : 1];
};

// Blocks of the sizes Step, 2 Step, ... MaxSize, carved from chunks of 64 KB that stay for the life
// of the process: an object takes its size rounded up to Step and no heap header, and the blocks
// of freed objects are reused by the next ones of their size. Any thread may free an object: the
// block goes to the freeing thread's blocks, and a thread that ends leaves its free blocks to the
// others, so an object outlives the thread that made it. The memory of the most objects alive at
// once stays for reuse. Under the address sanitizer nothing is carved (Serves is false), so that
// the caller makes each object a heap object of its own and a dangling one is still reported.
template <std::size_t Step, std::size_t MaxSize>
class CarvedBlocks {
 public:
  static_assert(Step % alignof(void*) == 0 && MaxSize % Step == 0);
  static constexpr std::size_t kClasses = MaxSize / Step;
  static constexpr std::size_t kChunkBytes = std::size_t{64} << 10;

  static constexpr bool Serves(std::size_t Size) {
    return !kSanitized && Size > 0 && Size <= MaxSize;
  }

  CarvedBlocks() = default;
  CarvedBlocks(const CarvedBlocks&) = delete;
  CarvedBlocks& operator=(const CarvedBlocks&) = delete;
  ~CarvedBlocks() {
    for (std::size_t c = 0; c < kClasses; ++c) {
      Class& k = classes_[c];
      // What is left of the chunk being carved goes too.
      for (; k.next != k.end; k.next += ClassSize(c)) Push(k.free, k.next);
    }
    alive_ = false;
    Left& left = LeftBlocks();
    std::lock_guard<std::mutex> lock(left.mutex);
    for (std::size_t c = 0; c < kClasses; ++c) {
      Free*& free = classes_[c].free;
      if (!free) continue;
      Free* last = free;
      while (last->next) last = last->next;
      last->next = left.first[c];
      left.first[c] = free;
      free = nullptr;
    }
  }

  // Size must be served (Serves).
  void* Allocate(std::size_t Size) {
    const std::size_t c = ClassOf(Size);
    Class& k = classes_[c];
    if (Free* block = k.free) [[likely]] {
      k.free = block->next;
      return block;
    }
    if (k.next == k.end) [[unlikely]]
      if (void* block = Refill(c)) return block;
    void* block = k.next;
    k.next += ClassSize(c);
    return block;
  }

  // A block of Allocate(Size).
  void Release(void* P, std::size_t Size) noexcept {
    const std::size_t c = ClassOf(Size);
    if (!alive_) [[unlikely]] {
      // The thread is ending: the block goes to the blocks left for the others.
      Left& left = LeftBlocks();
      std::lock_guard<std::mutex> lock(left.mutex);
      Push(left.first[c], P);
      return;
    }
    Push(classes_[c].free, P);
  }

 private:
  struct Free {
    Free* next;
  };
  struct Class {
    Free* free = nullptr;
    std::byte* next = nullptr;  // the chunk being carved
    std::byte* end = nullptr;
  };
  // The free blocks that threads which ended left behind (never freed: objects may still lie
  // around them).
  struct Left {
    std::mutex mutex;
    Free* first[kClasses] = {};
  };
  static Left& LeftBlocks() {
    static Left* left = new Left();
    return *left;
  }
  static constexpr std::size_t ClassOf(std::size_t Size) { return (Size + Step - 1) / Step - 1; }
  static constexpr std::size_t ClassSize(std::size_t AClass) { return (AClass + 1) * Step; }
  static void Push(Free*& AFirst, void* P) {
    auto* block = static_cast<Free*>(P);
    block->next = AFirst;
    AFirst = block;
  }

  // Takes the blocks of the class other threads left (returning one of them), or a new chunk to
  // carve (nullptr).
  void* Refill(std::size_t AClass) {
    {
      Left& left = LeftBlocks();
      std::lock_guard<std::mutex> lock(left.mutex);
      if (Free* block = left.first[AClass]) {
        left.first[AClass] = nullptr;
        classes_[AClass].free = block->next;
        return block;
      }
    }
    Class& k = classes_[AClass];
    k.next = static_cast<std::byte*>(::operator new(kChunkBytes));
    k.end = k.next + kChunkBytes / ClassSize(AClass) * ClassSize(AClass);
    return nullptr;
  }

  Class classes_[kClasses];
  bool alive_ = true;
};

// Freed objects of up to kMaxSize bytes, kept by size class (steps of 16 bytes) and linked through
// their first bytes, up to a bound in bytes: a thread keeps what its largest statement took. A
// kept object is poisoned past its link until it is handed out again.
class ObjectCache {
 public:
  static constexpr std::size_t kStep = 16;
  static constexpr std::size_t kClasses = 32;
  // The heap hands out chunks in steps of 16 bytes with 8 bytes of its own: an object of a class
  // takes as much as the chunk it gets allows, so any kept object serves any size of its class.
  static constexpr std::size_t kChunkOverhead = 8;
  static constexpr std::size_t kMaxSize = kStep * kClasses - kChunkOverhead;  // 504 bytes

  explicit constexpr ObjectCache(std::size_t AMaxBytes) : maxBytes_(AMaxBytes) {}
  ObjectCache(const ObjectCache&) = delete;
  ObjectCache& operator=(const ObjectCache&) = delete;
  ~ObjectCache();

  static constexpr std::size_t ClassOf(std::size_t Size) {
    return (Size + kChunkOverhead + kStep - 1) / kStep - 1;
  }
  static constexpr std::size_t ClassSize(std::size_t AClass) {
    return (AClass + 1) * kStep - kChunkOverhead;
  }

  void* Allocate(std::size_t Size) {
    if (Size == 0 || Size > kMaxSize) return ::operator new(Size);
    const std::size_t c = ClassOf(Size);
    if (void* p = head_[c]) {
      Unpoison(p, ClassSize(c));
      void* next = *static_cast<void**>(p);
      head_[c] = next;
      // The next one is read when it is taken: an object freed long ago is out of the caches, and
      // without this every allocation would wait for the memory of the one after it.
      if (next) __builtin_prefetch(next, 1);
      bytes_ -= ClassSize(c);
      return p;
    }
    return ::operator new(ClassSize(c));
  }

  void Release(void* P, std::size_t Size) noexcept {
    if (!P) return;
    if (Size > 0 && Size <= kMaxSize) {
      const std::size_t c = ClassOf(Size);
      if (alive_ && bytes_ + ClassSize(c) <= maxBytes_) {
        *static_cast<void**>(P) = head_[c];
        head_[c] = P;
        bytes_ += ClassSize(c);
        Poison(static_cast<char*>(P) + sizeof(void*), ClassSize(c) - sizeof(void*));
        return;
      }
    }
    ::operator delete(P);
  }

  std::size_t KeptBytes() const { return bytes_; }

 private:
  void* head_[kClasses] = {};
  std::size_t bytes_ = 0;
  std::size_t maxBytes_;
  bool alive_ = true;
};

}  // namespace vqmem
