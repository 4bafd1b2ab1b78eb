#pragma once
// Restore<T>: sets a value for the length of a scope and puts the old one back when the scope ends,
// also on an exception. The datasets use it for their state while they filter, calculate, validate
// and apply.
#include <utility>

namespace data {

template <typename T>
class Restore {
 public:
  Restore(T& target, T value) : target_(target), saved_(target) { target_ = std::move(value); }
  ~Restore() { target_ = std::move(saved_); }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& target_;
  T saved_;
};

}  // namespace data
