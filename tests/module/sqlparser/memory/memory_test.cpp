// The parser's memory: block pools reuse what was handed back before they carve, grow their
// chunks, and leave what a thread keeps within its bound; the object cache serves a whole size
// class from one kept object and keeps no more than its bound. Under the address sanitizer free
// memory must read as poisoned, or a dangling node would go unreported.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "sqlparser/vqParserMemory.h"

namespace {

using Pool = vqmem::BlockPool<40, 8>;

bool Poisoned(const void* p) {
#ifdef VQ_ADDRESS_SANITIZER
  return __asan_address_is_poisoned(p) != 0;
#else
  (void)p;
  return false;
#endif
}

TEST(BlockPool, HandsOutDistinctAlignedBlocksAndReusesTheLastReleased) {
  Pool pool;
  std::vector<void*> blocks;
  std::set<std::uintptr_t> seen;
  for (int i = 0; i < 5000; ++i) {  // several chunks
    void* b = pool.Allocate();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 8, 0u);
    EXPECT_TRUE(seen.insert(reinterpret_cast<std::uintptr_t>(b)).second) << i;
    EXPECT_FALSE(Poisoned(b));
    blocks.push_back(b);
  }
  // Blocks never overlap: each lies at least a block away from its neighbours.
  std::uintptr_t last = 0;
  for (std::uintptr_t a : seen) {
    if (last) {
      EXPECT_GE(a - last, Pool::kBlockSize);
    }
    last = a;
  }
  pool.Release(blocks[10]);
  pool.Release(blocks[20]);
  if (vqmem::kSanitized) {
    EXPECT_TRUE(Poisoned(blocks[10]));
    EXPECT_TRUE(Poisoned(static_cast<char*>(blocks[20]) + Pool::kBlockSize - 1));
  }
  EXPECT_EQ(pool.Allocate(), blocks[20]);
  EXPECT_EQ(pool.Allocate(), blocks[10]);
  EXPECT_FALSE(Poisoned(blocks[10]));
  for (void* b : blocks) pool.Release(b);
}

// A pool whose first blocks lie inside it hands those out first, then carves chunks as any pool.
TEST(BlockPool, TheFirstBlocksLieInsideThePool) {
  using Inline = vqmem::BlockPool<40, 8, 4>;
  auto pool = std::make_unique<Inline>();
  const auto* begin = reinterpret_cast<const char*>(pool.get());
  const auto inside = [&](const void* b) {
    const auto* p = static_cast<const char*>(b);
    return p >= begin && p + Inline::kBlockSize <= begin + sizeof(Inline);
  };
  std::vector<void*> blocks;
  std::set<std::uintptr_t> seen;
  for (int i = 0; i < 100; ++i) {
    void* b = pool->Allocate();
    EXPECT_EQ(inside(b), i < 4) << i;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 8, 0u);
    EXPECT_TRUE(seen.insert(reinterpret_cast<std::uintptr_t>(b)).second) << i;
    std::memset(b, 0xA5, Inline::kBlockSize);
    blocks.push_back(b);
  }
  pool->Release(blocks[2]);
  if (vqmem::kSanitized) {
    EXPECT_TRUE(Poisoned(blocks[2]));
  }
  EXPECT_EQ(pool->Allocate(), blocks[2]);
  for (void* b : blocks) pool->Release(b);
  pool.reset();
}

TEST(BlockPool, ANewPoolOnTheThreadTakesTheChunksOfOneThatWent) {
  void* first = nullptr;
  {
    Pool pool;
    first = pool.Allocate();
    pool.Release(first);
  }
  Pool next;
  void* again = next.Allocate();
  // Under the sanitizer nothing is kept, so a use of the old pool's memory is still reported.
  if (vqmem::kSanitized) {
    EXPECT_EQ(vqmem::ThreadSpareChunks().Bytes(), 0u);
  } else {
    EXPECT_EQ(again, first);
  }
  next.Release(again);
}

TEST(BlockPool, TheThreadKeepsChunksWithinItsBound) {
  {
    // About 40 MB of blocks, far beyond what the thread may keep.
    std::vector<std::unique_ptr<Pool>> pools(6);
    for (auto& p : pools) {
      p = std::make_unique<Pool>();
      std::vector<void*> blocks;
      for (int i = 0; i < 170000; ++i) blocks.push_back(p->Allocate());
      for (void* b : blocks) p->Release(b);
    }
  }
  EXPECT_LE(vqmem::ThreadSpareChunks().Bytes(), vqmem::SpareChunks::kMaxBytes);
  if (!vqmem::kSanitized) {
    EXPECT_GT(vqmem::ThreadSpareChunks().Bytes(), 0u);
  }
}

// Carved blocks of every size class never overlap (each holds its whole size), and a freed block
// serves the next object of its class.
TEST(CarvedBlocks, BlocksOfEverySizeHoldTheirSizeAndAreReused) {
  using Carved = vqmem::CarvedBlocks<8, 64>;
  // The parser carves nothing under the address sanitizer; the blocks are carved here all the
  // same, so that the carving is checked in that build too.
  EXPECT_EQ(Carved::Serves(8), !vqmem::kSanitized);
  Carved carved;
  struct Made {
    void* p;
    std::size_t size;
  };
  std::vector<Made> made;
  for (int round = 0; round < 3000; ++round)
    for (std::size_t size = 1; size <= 64; size += 7) {
      void* p = carved.Allocate(size);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
      std::memset(p, static_cast<int>(made.size() & 0xFF), size);
      made.push_back({p, size});
    }
  for (std::size_t i = 0; i < made.size(); ++i) {
    const auto* bytes = static_cast<const unsigned char*>(made[i].p);
    for (std::size_t k = 0; k < made[i].size; ++k)
      ASSERT_EQ(bytes[k], i & 0xFF) << i << " " << k;
  }
  carved.Release(made[3].p, made[3].size);
  EXPECT_EQ(carved.Allocate(made[3].size), made[3].p);
  for (const Made& m : made) carved.Release(m.p, m.size);
}

TEST(ObjectCache, OneKeptObjectServesItsWholeClass) {
  vqmem::ObjectCache cache(1 << 20);
  struct Case {
    std::size_t made, asked;
    bool same;
  };
  const Case cases[] = {
      {24, 24, true},  {24, 20, true},    {40, 24, false},  // 24 and 40 are apart by a class
      {100, 104, true}, {vqmem::ObjectCache::kMaxSize, vqmem::ObjectCache::kMaxSize, true},
  };
  for (const Case& c : cases) {
    void* p = cache.Allocate(c.made);
    std::memset(p, 0xAB, vqmem::ObjectCache::ClassSize(vqmem::ObjectCache::ClassOf(c.made)));
    cache.Release(p, c.made);
    EXPECT_EQ(cache.KeptBytes(), vqmem::ObjectCache::ClassSize(vqmem::ObjectCache::ClassOf(c.made)));
    if (vqmem::kSanitized) {
      EXPECT_TRUE(Poisoned(static_cast<char*>(p) + sizeof(void*)));
    }
    void* q = cache.Allocate(c.asked);
    EXPECT_EQ(q == p, c.same) << c.made << " then " << c.asked;
    cache.Release(q, c.asked);
    if (!c.same) {
      void* r = cache.Allocate(c.made);
      EXPECT_EQ(r, p);
      cache.Release(r, c.made);
    }
    // Empty the cache for the next case.
    std::vector<std::pair<void*, std::size_t>> taken;
    for (std::size_t size : {c.made, c.asked}) taken.emplace_back(cache.Allocate(size), size);
    for (auto& [ptr, size] : taken) ::operator delete(ptr);
    EXPECT_EQ(cache.KeptBytes(), 0u);
  }
}

TEST(ObjectCache, LargeObjectsAndObjectsPastTheBoundGoBackToTheHeap) {
  const std::size_t size = 64;
  const std::size_t classSize = vqmem::ObjectCache::ClassSize(vqmem::ObjectCache::ClassOf(size));
  vqmem::ObjectCache cache(classSize * 3);
  void* large = cache.Allocate(vqmem::ObjectCache::kMaxSize + 1);
  cache.Release(large, vqmem::ObjectCache::kMaxSize + 1);
  EXPECT_EQ(cache.KeptBytes(), 0u);
  std::vector<void*> objects;
  for (int i = 0; i < 10; ++i) objects.push_back(cache.Allocate(size));
  for (void* p : objects) cache.Release(p, size);
  EXPECT_EQ(cache.KeptBytes(), classSize * 3);
}

}  // namespace
