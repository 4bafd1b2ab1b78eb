/*
 * Holds a list of strings with one object pointer per string, optionally kept sorted, and converts
 * it to and from line text and delimited text. items_ and objects_ run in parallel, so each
 * insertion, removal or reordering is made in both. A text given to SetTextShared waits unsplit in
 * shared_, which is why methods call Settle before touching the lines. Edits are bracketed by
 * Changing and Changed, and between BeginUpdate and EndUpdate the notifications are merged into
 * one at the end. Sorted lists are searched and filled through Find, which relies on the order set
 * by Compare.
 */
#include "rtl/stringlist.h"

#include <algorithm>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace rtl {

// The comma expression settles the source before its items_ is copied. Sort settings are copied
// too, but event handlers and the update count are not.
TStringList::TStringList(const TStringList& other)
    : items_((other.Settle(), other.items_)),
      objects_(other.objects_),
      sorted_(other.sorted_),
      caseSensitive_(other.caseSensitive_),
      duplicates_(other.duplicates_) {}

TStringList& TStringList::operator=(const TStringList& other) {
  if (this != &other) Assign(other);
  return *this;
}

const std::string& TStringList::operator[](int index) const {
  Settle();
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[index];
}

void TStringList::Put(int index, const std::string& s) {
  Settle();
  // A free overwrite could break the order that Find depends on.
  if (sorted_) throw EListError("Operation not allowed on sorted list");
  (void)(*this)[index];
  Changing();
  items_[index] = s;
  Changed();
}

void* TStringList::Objects(int index) const {
  Settle();
  (void)(*this)[index];
  return objects_[index];
}

// Objects are attached data, so replacing one fires no change event.
void TStringList::PutObject(int index, void* object) {
  Settle();
  (void)(*this)[index];
  objects_[index] = object;
}

// Without case sensitivity both strings are upper-cased for each comparison, so "abc" and "ABC"
// count as equal in searches, sorting and duplicate checks alike.
int TStringList::Compare(const std::string& a, const std::string& b) const {
  if (caseSensitive_) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  int c = AnsiUpperCase(a).compare(AnsiUpperCase(b));
  return c < 0 ? -1 : (c == 0 ? 0 : 1);
}

void TStringList::Changing() {
  // Silent inside an update block, so OnChanging fires only for edits made outside one.
  if (updateCount_ == 0 && OnChanging) OnChanging(*this);
}

void TStringList::Changed() {
  if (updateCount_ > 0) {
    changedInUpdate_ = true;
    return;
  }
  if (OnChange) OnChange(*this);
}

void TStringList::BeginUpdate() {
  // Only the outermost block resets the flag, so a nested block keeps changes already noted.
  if (updateCount_ == 0) changedInUpdate_ = false;
  ++updateCount_;
}

void TStringList::EndUpdate() {
  // Only the call that brings the count back to zero notifies, and only if something changed; a
  // surplus EndUpdate does nothing.
  if (updateCount_ > 0 && --updateCount_ == 0 && changedInUpdate_) {
    changedInUpdate_ = false;
    if (OnChange) OnChange(*this);
  }
}

int TStringList::Add(const std::string& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const std::string& s, void* object) {
  Settle();
  // An unsorted list appends; for a sorted one Find replaces index with the place that keeps the
  // order.
  int index = Count();
  if (sorted_) {
    if (Find(s, index)) {
      // The index of the existing string is returned, and the object passed in is not stored. As
      // this comes before Changing, a skipped or refused duplicate notifies nobody.
      if (duplicates_ == Duplicates::Ignore) return index;
      if (duplicates_ == Duplicates::Error) throw EListError("String list does not allow duplicates");
    }
  }
  Changing();
  items_.insert(items_.begin() + index, s);
  objects_.insert(objects_.begin() + index, object);
  Changed();
  return index;
}

void TStringList::Insert(int index, const std::string& s) {
  Settle();
  if (sorted_) throw EListError("Operation not allowed on sorted list");
  if (index < 0 || index > Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  Changing();
  items_.insert(items_.begin() + index, s);
  objects_.insert(objects_.begin() + index, nullptr);
  Changed();
}

void TStringList::Delete(int index) {
  Settle();
  (void)(*this)[index];
  Changing();
  items_.erase(items_.begin() + index);
  objects_.erase(objects_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  Settle();
  if (items_.empty()) return;
  Changing();
  items_.clear();
  objects_.clear();
  Changed();
}

void TStringList::Move(int from, int to) {
  Settle();
  if (from == to) return;
  (void)(*this)[from];
  (void)(*this)[to];
  Changing();
  // Both values are copied out first because the erase below destroys the slot.
  std::string s = items_[from];
  void* o = objects_[from];
  items_.erase(items_.begin() + from);
  objects_.erase(objects_.begin() + from);
  // Here to counts positions after the removal, so the entry ends up exactly at that index: moving
  // 1 to 3 in a, b, c, d gives a, c, d, b.
  items_.insert(items_.begin() + to, s);
  objects_.insert(objects_.begin() + to, o);
  Changed();
}

void TStringList::Exchange(int a, int b) {
  Settle();
  (void)(*this)[a];
  (void)(*this)[b];
  Changing();
  std::swap(items_[a], items_[b]);
  std::swap(objects_[a], objects_[b]);
  Changed();
}

void TStringList::AddStrings(const TStringList& other) {
  Settle();
  other.Settle();
  BeginUpdate();
  // Goes through AddObject, so a sorted target places each string in order and applies its
  // duplicate rule.
  for (int i = 0; i < other.Count(); ++i) AddObject(other.items_[i], other.objects_[i]);
  EndUpdate();
}

// Replaces strings and objects but keeps this list's own sorting, case and duplicate settings,
// unlike the copy constructor. Clearing and adding are reported as one change.
void TStringList::Assign(const TStringList& other) {
  BeginUpdate();
  Clear();
  AddStrings(other);
  EndUpdate();
}

// Binary search that needs the items ordered by Compare. It sets index in both outcomes: to the
// match, or to where s would have to be inserted. Looking for "b" in a, c gives false with index
// 1.
bool TStringList::Find(const std::string& s, int& index) const {
  Settle();
  int lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = Compare(items_[mid], s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Where duplicates are not accepted, one hit is enough: lo = mid with hi = mid - 1 ends
        // the loop. Otherwise the search goes on to the left and stops at the first of the equal
        // strings: "b" in a, b, b, c gives 1.
        if (duplicates_ != Duplicates::Accept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

int TStringList::IndexOf(const std::string& s) const {
  Settle();
  if (sorted_) {
    int index;
    return Find(s, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (Compare(items_[i], s) == 0) return i;
  return -1;
}

// The first '=' parts name and value, so "a=b=c" has the name "a" and the value "b=c". A line
// without '=' yields an empty string for both.
std::string TStringList::Names(int index) const {
  const std::string& s = (*this)[index];
  size_t p = s.find('=');
  return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStringList::ValueFromIndex(int index) const {
  const std::string& s = (*this)[index];
  size_t p = s.find('=');
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

// Scans from the start even in a sorted list and returns the first match; lines without '=' are
// passed over.
int TStringList::IndexOfName(const std::string& name) const {
  Settle();
  for (int i = 0; i < Count(); ++i) {
    size_t p = items_[i].find('=');
    if (p != std::string::npos && Compare(items_[i].substr(0, p), name) == 0) return i;
  }
  return -1;
}

// An absent name and a name with nothing after its '=' both give an empty string; IndexOfName
// tells them apart.
std::string TStringList::Values(const std::string& name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(const std::string& name, const std::string& value) {
  Settle();
  int i = IndexOfName(name);
  // Setting an empty value removes the line, and does nothing if the name is absent.
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  if (i < 0) {
    Add(name + "=" + value);
  } else {
    Changing();
    items_[i] = name + "=" + value;
    Changed();
  }
}

std::string TStringList::Text() const {
  Settle();
  std::string out;
  size_t size = 0;
  // The 2 is for the CR LF that follows each line, the last included, so the reservation is exact:
  // "a" and "b" need 6 bytes.
  for (const auto& s : items_) size += s.size() + 2;
  out.reserve(size);
  for (const auto& s : items_) {
    out += s;
    out += "\r\n";
  }
  return out;
}

namespace {

// Where the line that starts at byte i of d (n bytes) ends: at its CR or LF, or at n.
size_t LineEnd(const char* d, size_t i, size_t n) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    // The mask has one bit per byte, the lowest for the first, so counting trailing zeros gives
    // the offset of the nearest line break in the block.
    if (const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf))))
      return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(m)));
  }
#endif
  while (i < n && d[i] != '\r' && d[i] != '\n') ++i;
  return i;
}

// How many line feeds the n bytes at d hold.
size_t CountLineFeeds(const char* d, size_t n) {
  size_t count = 0, i = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  while (i + 16 <= n) {
    // Each byte of acc counts the line feeds at its place, for at most 255 blocks.
    __m128i acc = _mm_setzero_si128();
    // A matching byte compares as -1, so subtracting it adds 1. The limit of 255 keeps a byte
    // counter from wrapping to zero.
    for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16)
      acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)), lf));
    // Adds up the sixteen counters into two sums, one in each 64-bit half, which are then taken
    // out separately.
    const __m128i sums = _mm_sad_epu8(acc, _mm_setzero_si128());
    count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  for (; i < n; ++i) count += d[i] == '\n';
  return count;
}

// Appends the lines of the n bytes at d to items (parted at CR LF, LF or CR), each as it is read,
// without a copy on the way.
void SplitLines(const char* d, size_t n, std::vector<std::string>& items) {
  // One allocation is enough when lines end in LF or CR LF; text parted by lone CRs only makes the
  // vector grow as it goes.
  items.reserve(items.size() + CountLineFeeds(d, n) + 1);
  for (size_t i = 0; i < n;) {
    const size_t b = i;
    i = LineEnd(d, i, n);
    items.emplace_back(d + b, i - b);
    // Taking a CR and then an LF treats the pair as one break. "a\r\n\r\nb" gives "a", an empty
    // line and "b", while a break at the very end adds no further line.
    if (i < n && d[i] == '\r') ++i;
    if (i < n && d[i] == '\n') ++i;
  }
}

}  // namespace

void TStringList::SetText(const std::string& text) {
  BeginUpdate();
  if (shared_) {
    // A shared text not read yet goes without being split: Clear of its lines would notify when
    // it has any, and it has one unless it is empty.
    const bool had = !shared_->empty();
    shared_.reset();
    // Inside the update block this only records the change, which EndUpdate reports once.
    if (had) Changed();
  }
  Clear();
  const char* d = text.data();
  const size_t n = text.size();
  size_t i = 0;
  if (!sorted_) {
    SplitLines(d, n, items_);
    objects_.assign(items_.size(), nullptr);
    if (!items_.empty()) Changed();
  } else {
    // A sorted list takes its lines one by one through Add, so that each finds its place and meets
    // the duplicate rule.
    while (i < n) {
      const size_t b = i;
      i = LineEnd(d, i, n);
      Add(text.substr(b, i - b));
      if (i < n && d[i] == '\r') ++i;
      if (i < n && d[i] == '\n') ++i;
    }
  }
  EndUpdate();
}

// Keeps a share of the text and puts off the splitting until the lines are needed, so a text that
// is never read by line costs no split.
void TStringList::SetTextShared(std::shared_ptr<const std::string> text) {
  if (sorted_) throw EListError("Operation not allowed on sorted list");
  // The old lines must go now, because SettleShared appends to items_ and counts on finding it
  // empty.
  items_.clear();
  objects_.clear();
  shared_ = std::move(text);
  // An empty text has no lines, so a pointer held in shared_ stands for at least one; SetText
  // relies on this.
  if (shared_ && shared_->empty()) shared_.reset();
}

// Needs a text in shared_, since it is dereferenced without a test. It is const because reading
// methods trigger it, yet it fills items_ and objects_.
void TStringList::SettleShared() const {
  // As SetText splits an unsorted list's text.
  const std::shared_ptr<const std::string> text = std::move(shared_);
  shared_.reset();
  SplitLines(text->data(), text->size(), items_);
  objects_.assign(items_.size(), nullptr);
}

std::string TStringList::DelimitedText(char delimiter, char quote) const {
  Settle();
  // A single empty string is written as a pair of quotes, since an empty result would read back as
  // no items at all.
  if (Count() == 1 && items_[0].empty()) return std::string(2, quote);
  std::string out;
  for (int i = 0; i < Count(); ++i) {
    const std::string& s = items_[i];
    bool needsQuote = false;
    // Control characters and blanks force quotes because SetDelimitedText ends an unquoted item at
    // them. Going through unsigned char keeps bytes from 0x80 up out of that test.
    for (unsigned char c : s)
      if (c <= ' ' || c == static_cast<unsigned char>(quote) ||
          c == static_cast<unsigned char>(delimiter)) {
        needsQuote = true;
        break;
      }
    if (i > 0) out.push_back(delimiter);
    out += needsQuote ? QuotedStr(s, quote) : s;
  }
  return out;
}

void TStringList::SetDelimitedText(const std::string& text, char delimiter, char quote) {
  Settle();
  BeginUpdate();
  Clear();
  size_t p = 0;
  const size_t n = text.size();
  auto isBlank = [&](size_t i) {
    return i < n && static_cast<unsigned char>(text[i]) >= 1 &&
           static_cast<unsigned char>(text[i]) <= ' ';
  };
  while (isBlank(p)) ++p;
  while (p < n) {
    std::string s;
    if (text[p] == quote) {
      ++p;
      while (p < n) {
        if (text[p] == quote) {
          // A doubled quote inside a quoted item stands for one quote character, and a single one
          // ends the item.
          if (p + 1 < n && text[p + 1] == quote) {
            s.push_back(quote);
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        s.push_back(text[p++]);
      }
    } else {
      // Blanks end an unquoted item just as the delimiter does, so "a b,c" gives three items.
      size_t b = p;
      while (p < n && static_cast<unsigned char>(text[p]) > ' ' && text[p] != delimiter) ++p;
      s = text.substr(b, p - b);
    }
    Add(s);
    while (isBlank(p)) ++p;
    if (p < n && text[p] == delimiter) {
      // A delimiter at the very end is followed by one more, empty item: "a," gives "a" and "".
      if (p + 1 == n) Add("");
      do {
        ++p;
      } while (isBlank(p));
    }
  }
  EndUpdate();
}

std::string TStringList::CommaText() const { return DelimitedText(',', '"'); }
void TStringList::SetCommaText(const std::string& text) { SetDelimitedText(text, ',', '"'); }

void TStringList::Sort() {
  Settle();
  Changing();
  // Indices are sorted instead of the strings, so that each object can follow its string. The
  // stable sort keeps equal strings in their earlier order.
  std::vector<int> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return Compare(items_[a], items_[b]) < 0; });
  std::vector<std::string> items;
  std::vector<void*> objects;
  for (int i : order) {
    // Strings can be moved out only now, as the comparisons above still read items_.
    items.push_back(std::move(items_[i]));
    objects.push_back(objects_[i]);
  }
  items_ = std::move(items);
  objects_ = std::move(objects);
  Changed();
}

void TStringList::SetSorted(bool sorted) {
  Settle();
  if (sorted == sorted_) return;
  // The existing lines are put in order before the flag makes Find trust them; switching sorting
  // off leaves the order as it is.
  if (sorted) Sort();
  sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool cs) {
  Settle();
  if (cs == caseSensitive_) return;
  caseSensitive_ = cs;
  // Compare now ranks strings differently, so a sorted list has to be reordered for Find to keep
  // working.
  if (sorted_) Sort();
}

}  // namespace rtl
