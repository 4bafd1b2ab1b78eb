#pragma once
// Objects found by their names, ASCII letter case ignored (SameText): each name's hash and its
// object in open addressing, a power of two slots long and at most half full. The first object
// added under a name is the one found.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rtl/strings.h"

namespace rtl {

template <class T, const std::string& (T::*NameOf)() const>
class TextIndex {
 public:
  T* Find(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const size_t hash = TextHash(name);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.item == nullptr) return nullptr;
      if (slot.hash == hash && SameText((slot.item->*NameOf)(), name)) return slot.item;
    }
  }

  // A name already there keeps its first object.
  void Add(T* item) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const std::string& name = (item->*NameOf)();
    const size_t hash = TextHash(name);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.item == nullptr) {
        slot = {hash, item};
        ++count_;
        return;
      }
      if (slot.hash == hash && SameText((slot.item->*NameOf)(), name)) return;
    }
  }

  // Empties the slots and keeps their room.
  void Clear() {
    if (count_ == 0) return;
    std::fill(slots_.begin(), slots_.end(), Slot{});
    count_ = 0;
  }

  void Swap(TextIndex& other) noexcept {
    slots_.swap(other.slots_);
    std::swap(count_, other.count_);
  }

 private:
  struct Slot {
    size_t hash = 0;
    T* item = nullptr;
  };

  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.item == nullptr) continue;
      size_t i = slot.hash & mask;
      while (slots_[i].item != nullptr) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace rtl
