/*
 * Stores released chunks by block count and hands one back only when block size and alignment
 * match too. Pool destructors offer chunks to Keep, and Grow asks Take before the heap. Both
 * caches free what they still hold when destroyed.
 */
#include "sqlparser/vqParserMemory.h"

namespace vqmem {

SpareChunks::~SpareChunks() {
  alive_ = false;
  for (auto& list : bySize_) {
    for (const Kept& k : list) Free(k.data, k.align);
    list.clear();
  }
  bytes_ = 0;
}

std::size_t SpareChunks::SizeIndex(std::size_t ABlocks) {
  std::size_t i = 0;
  while ((kMinBlocks << i) < ABlocks && i + 1 < kSizes) ++i;
  return i;
}

bool SpareChunks::Keep(std::byte* AData, std::size_t ABlocks, std::size_t ABytes,
                       std::size_t AAlign) {
  if (kSanitized) return false;
  const std::size_t bytes = ABlocks * ABytes;
  // 12 blocks give index 2, which stands for 16, so they are refused; Take can then trust the
  // index for the count.
  if (!alive_ || bytes_ + bytes > kMaxBytes || (kMinBlocks << SizeIndex(ABlocks)) != ABlocks)
    return false;
  // Pool destructors call this, so a failed list growth must not throw out of it.
  try {
    bySize_[SizeIndex(ABlocks)].push_back(Kept{AData, ABytes, AAlign});
  } catch (...) {
    return false;
  }
  bytes_ += bytes;
  return true;
}

std::byte* SpareChunks::Take(std::size_t ABlocks, std::size_t ABytes, std::size_t AAlign) {
  if (!alive_) return nullptr;
  std::vector<Kept>& list = bySize_[SizeIndex(ABlocks)];
  for (std::size_t i = list.size(); i-- > 0;) {
    if (list[i].blockBytes != ABytes || list[i].align != AAlign) continue;
    std::byte* data = list[i].data;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    bytes_ -= ABlocks * ABytes;
    return data;
  }
  return nullptr;
}

SpareChunks& ThreadSpareChunks() {
  thread_local SpareChunks spares;
  return spares;
}

ObjectCache::~ObjectCache() {
  alive_ = false;
  for (std::size_t c = 0; c < kClasses; ++c) {
    void*& p = head_[c];
    while (p) {
      // Release leaves the link unpoisoned; read it before the object is deleted.
      void* next = *static_cast<void**>(p);
      Unpoison(p, ClassSize(c));
      ::operator delete(p);
      p = next;
    }
  }
  bytes_ = 0;
}

}  // namespace vqmem
