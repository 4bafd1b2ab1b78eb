/*
 * Turns a filter text into a tree of conditions once and then tests that tree against rows. The
 * parser descends from OR to AND to single conditions and collects the field names, so a condition
 * holds just an index into that list. Evaluation walks the tree and asks the caller's function for
 * each value it needs by that index. The caller therefore binds the names to its columns after
 * parsing and before the first test.
 */
#include "data/filter.h"

#include <cctype>

#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"

namespace data {

// The first six belong to single conditions, the last two to nodes that join two others.
enum class FilterOp { Eq, Ne, Lt, Gt, Le, Ge, And, Or };

// A node is either a condition, using field and literal, or a join, using left and right. Eval
// follows both children of a join without testing them, so a join must have both.
struct FilterExpr::Node {
  FilterOp op = FilterOp::Eq;
  int field = -1;
  rtl::Variant literal;
  bool literalIsText = false;
  std::unique_ptr<Node> left, right;
};

// Defined here and not in the header because the unique_ptr to Node can be destroyed only where
// Node is complete.
FilterExpr::FilterExpr() = default;
FilterExpr::~FilterExpr() = default;

namespace {

// Reads the text in one pass from left to right. It holds a view of the text and a reference to
// the names, so both must outlive it.
class Parser {
 public:
  Parser(std::string_view text, std::vector<std::string>& names) : s_(text), names_(names) {}

  std::unique_ptr<FilterExpr::Node> Run() {
    auto node = ParseOr();
    SkipBlanks();
    // Anything left over is an error: in "A=1 B=2" the first condition ends before B, and the
    // whole text is refused.
    if (pos_ != s_.size()) Fail();
    return node;
  }

 private:
  [[noreturn]] void Fail() {
    throw rtl::EDatabaseError("Filter expression incorrectly terminated: " + std::string(s_));
  }
  // The cast to unsigned char keeps bytes above 127 from being negative and passing for blanks.
  void SkipBlanks() {
    while (pos_ < s_.size() && static_cast<unsigned char>(s_[pos_]) <= ' ') ++pos_;
  }
  // On a mismatch at most blanks have been consumed, so the caller can try something else at the
  // same place.
  bool Keyword(std::string_view word) {
    SkipBlanks();
    if (s_.size() - pos_ < word.size()) return false;
    if (!rtl::SameText(s_.substr(pos_, word.size()), word)) return false;
    size_t after = pos_ + word.size();
    // Matches whole words, so the start of ORDERS or OR_1 is not taken for OR.
    if (after < s_.size() &&
        (std::isalnum(static_cast<unsigned char>(s_[after])) || s_[after] == '_'))
      return false;
    pos_ = after;
    return true;
  }
  std::unique_ptr<FilterExpr::Node> Join(FilterOp op, std::unique_ptr<FilterExpr::Node> l,
                                         std::unique_ptr<FilterExpr::Node> r) {
    auto n = std::make_unique<FilterExpr::Node>();
    n->op = op;
    n->left = std::move(l);
    n->right = std::move(r);
    return n;
  }
  // Each operand is a full AND chain, which gives AND its precedence: "A=1 OR B=2 AND C=3" becomes
  // Or(A=1, And(B=2, C=3)).
  std::unique_ptr<FilterExpr::Node> ParseOr() {
    auto left = ParseAnd();
    while (Keyword("OR")) left = Join(FilterOp::Or, std::move(left), ParseAnd());
    return left;
  }
  std::unique_ptr<FilterExpr::Node> ParseAnd() {
    auto left = ParseTerm();
    while (Keyword("AND")) left = Join(FilterOp::And, std::move(left), ParseTerm());
    return left;
  }
  std::unique_ptr<FilterExpr::Node> ParseTerm() {
    SkipBlanks();
    if (pos_ < s_.size() && s_[pos_] == '(') {
      ++pos_;
      // Bounds the recursion, and with it the stack: 64 open parentheses are accepted and the 65th
      // fails.
      if (++depth_ > 64) Fail();
      auto n = ParseOr();
      SkipBlanks();
      if (pos_ >= s_.size() || s_[pos_] != ')') Fail();
      ++pos_;
      --depth_;
      return n;
    }
    auto n = std::make_unique<FilterExpr::Node>();
    // Field name, optionally in brackets.
    std::string name;
    // Brackets allow names with blanks or signs, such as [Unit Price]. The name ends at the first
    // closing bracket.
    if (pos_ < s_.size() && s_[pos_] == '[') {
      size_t end = s_.find(']', pos_);
      if (end == std::string_view::npos) Fail();
      name = std::string(s_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = end + 1;
    } else {
      size_t start = pos_;
      while (pos_ < s_.size() &&
             (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
        ++pos_;
      if (pos_ == start) Fail();
      name = std::string(s_.substr(start, pos_ - start));
    }
    // In upper case, one field written in several ways gets one entry: "A=1 AND B=2 AND a=3" gives
    // the names A and B and the indexes 0, 1, 0.
    name = rtl::UpperCase(name);
    int index = -1;
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) index = static_cast<int>(i);
    if (index < 0) {
      index = static_cast<int>(names_.size());
      names_.push_back(name);
    }
    n->field = index;
    SkipBlanks();
    auto take = [&](std::string_view op) {
      if (s_.substr(pos_, op.size()) == op) {
        pos_ += op.size();
        return true;
      }
      return false;
    };
    // Two-character operators are tried first, or "<" would match the start of "<=" and leave the
    // "=" where the literal should begin.
    if (take("<>"))
      n->op = FilterOp::Ne;
    else if (take("<="))
      n->op = FilterOp::Le;
    else if (take(">="))
      n->op = FilterOp::Ge;
    else if (take("="))
      n->op = FilterOp::Eq;
    else if (take("<"))
      n->op = FilterOp::Lt;
    else if (take(">"))
      n->op = FilterOp::Gt;
    else
      Fail();
    SkipBlanks();
    if (pos_ < s_.size() && (s_[pos_] == '\'' || s_[pos_] == '"')) {
      char q = s_[pos_++];
      std::string text;
      for (;;) {
        if (pos_ >= s_.size()) Fail();
        char c = s_[pos_++];
        if (c == q) {
          // A doubled quote stands for one quote in the text: 'it''s' is read as it's. The other
          // kind of quote needs no doubling.
          if (pos_ < s_.size() && s_[pos_] == q) {
            text += q;
            ++pos_;
            continue;
          }
          break;
        }
        text += c;
      }
      n->literal = rtl::Variant(text);
      n->literalIsText = true;
    } else if (Keyword("NULL")) {
      // literalIsText stays false; Eval looks for a null literal before it calls Compare.
      n->literal = rtl::Variant::Null();
    } else {
      // Takes a sign, digits and points. An exponent is not read: 1E5 stops at the E, and the rest
      // makes the parse fail.
      size_t start = pos_;
      if (pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) ++pos_;
      while (pos_ < s_.size() &&
             (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.'))
        ++pos_;
      std::string number(s_.substr(start, pos_ - start));
      double v = 0;
      if (number.empty() || !rtl::TryStrToFloat(number, v, '.')) Fail();
      n->literal = rtl::Variant(v);
    }
    return n;
  }

  std::string_view s_;
  size_t pos_ = 0;
  int depth_ = 0;
  std::vector<std::string>& names_;
};

// The literal's form decides how to compare, not the field's type: a value of 10 is below '9' as
// text but above 9 as a number. The result is -1, 0 or 1, or -2 when a text value is not a number.
int Compare(const rtl::Variant& value, const FilterExpr::Node& n) {
  if (n.literalIsText) {
    std::string a = rtl::TrimRight(rtl::VarToStr(value));
    std::string b = rtl::TrimRight(n.literal.AsString());
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  double a = 0;
  if (value.Type() == rtl::VarType::Text) {
    if (!rtl::TryStrToFloat(rtl::Trim(value.AsString()), a)) return -2;  // no match
  } else {
    a = value.AsDouble();
  }
  double b = n.literal.AsDouble();
  return a < b ? -1 : (a > b ? 1 : 0);
}

bool Eval(const FilterExpr::Node& n, const std::function<rtl::Variant(int)>& value) {
  switch (n.op) {
    case FilterOp::And:
      // The right side is not evaluated when the left one settles the result, so value may not be
      // called for every field.
      return Eval(*n.left, value) && Eval(*n.right, value);
    case FilterOp::Or:
      return Eval(*n.left, value) || Eval(*n.right, value);
    default:
      break;
  }
  rtl::Variant v = value(n.field);
  if (n.literal.IsNull()) {
    bool isNull = v.IsNullOrEmpty();
    // With NULL just = and <> have a meaning; the other operators give false.
    return n.op == FilterOp::Eq ? isNull : (n.op == FilterOp::Ne ? !isNull : false);
  }
  // This holds for <> too: a row with a null STATUS does not pass STATUS <> 'X'.
  if (v.IsNullOrEmpty()) return false;  // null compares with nothing
  int c = Compare(v, n);
  // Has to come before the switch, where -2 would pass for "less than".
  if (c == -2) return n.op == FilterOp::Ne;
  switch (n.op) {
    case FilterOp::Eq:
      return c == 0;
    case FilterOp::Ne:
      return c != 0;
    case FilterOp::Lt:
      return c < 0;
    case FilterOp::Gt:
      return c > 0;
    case FilterOp::Le:
      return c <= 0;
    case FilterOp::Ge:
      return c >= 0;
    default:
      return false;
  }
}

}  // namespace

std::unique_ptr<FilterExpr> FilterExpr::Parse(std::string_view text) {
  auto e = std::make_unique<FilterExpr>();
  // The parser fills the expression's own name list, so the indexes in the tree and FieldNames
  // agree.
  Parser p(text, e->names_);
  e->root_ = p.Run();
  return e;
}

// Needs the tree that Parse sets; an expression made by the constructor alone has none.
bool FilterExpr::Evaluate(const std::function<rtl::Variant(int)>& value) const {
  return Eval(*root_, value);
}

}  // namespace data
