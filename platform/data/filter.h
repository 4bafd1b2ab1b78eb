#pragma once
// The client-side filter of a dataset: conditions "FIELD op literal" joined by AND and OR (AND
// binds tighter), with parentheses. Literals are numbers or quoted texts.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/variant.h"

namespace data {

class FilterExpr {
 public:
  // Raises EDatabaseError on a text it cannot read.
  static std::unique_ptr<FilterExpr> Parse(std::string_view text);
  FilterExpr();
  ~FilterExpr();

  // The field names, in upper case, in order of first appearance.
  const std::vector<std::string>& FieldNames() const { return names_; }
  // value(i) gives the value of FieldNames()[i] for the row tested.
  bool Evaluate(const std::function<rtl::Variant(int)>& value) const;

  struct Node;

 private:
  std::unique_ptr<Node> root_;
  std::vector<std::string> names_;
};

}  // namespace data
