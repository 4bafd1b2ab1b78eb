#pragma once
// A list of texts with the platform's behaviour: Text joined by CR LF, CommaText with its quoting,
// Name=Value items, sorted and case-insensitive modes and a change notification.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rtl {

enum class Duplicates { Accept, Ignore, Error };

class TStringList {
 public:
  TStringList() = default;
  TStringList(const TStringList& other);
  TStringList& operator=(const TStringList& other);

  int Count() const {
    Settle();
    return static_cast<int>(items_.size());
  }
  const std::string& operator[](int index) const;
  const std::string& Strings(int index) const { return (*this)[index]; }
  void Put(int index, const std::string& s);
  void* Objects(int index) const;
  void PutObject(int index, void* object);

  int Add(const std::string& s);
  int AddObject(const std::string& s, void* object);
  void Insert(int index, const std::string& s);
  void Delete(int index);
  void Clear();
  void Move(int from, int to);
  void Exchange(int a, int b);
  void AddStrings(const TStringList& other);
  void Assign(const TStringList& other);

  int IndexOf(const std::string& s) const;  // honours CaseSensitive; binary search when sorted
  bool Find(const std::string& s, int& index) const;  // sorted lists: position found or to insert
  int IndexOfName(const std::string& name) const;
  std::string Names(int index) const;
  std::string ValueFromIndex(int index) const;
  std::string Values(const std::string& name) const;
  void SetValue(const std::string& name, const std::string& value);  // empty value removes

  // Text: items joined by CR LF, each followed by CR LF. Setting splits at CR LF, LF or CR.
  std::string Text() const;
  void SetText(const std::string& text);
  // The items become the lines of *text, as SetText splits them, made only when the list is next
  // read or changed: until then the list holds the string itself (which must stay as it is; the
  // list never changes it). Nothing is notified: the caller answers for the change. Unsorted
  // lists only.
  void SetTextShared(std::shared_ptr<const std::string> text);
  std::string CommaText() const;
  void SetCommaText(const std::string& text);
  std::string DelimitedText(char delimiter, char quote = '"') const;
  void SetDelimitedText(const std::string& text, char delimiter, char quote = '"');

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool cs);
  Duplicates DuplicatesMode() const { return duplicates_; }
  void SetDuplicates(Duplicates d) { duplicates_ = d; }
  void Sort();

  void BeginUpdate();
  void EndUpdate();
  // Whether a BeginUpdate is still open (a change is notified at its EndUpdate).
  bool Updating() const { return updateCount_ > 0; }
  // Runs after every change (once per BeginUpdate/EndUpdate block).
  std::function<void(TStringList&)> OnChange;
  std::function<void(TStringList&)> OnChanging;

  const std::vector<std::string>& Items() const {
    Settle();
    return items_;
  }
  bool operator==(const TStringList& o) const {
    Settle();
    o.Settle();
    return items_ == o.items_;
  }

 private:
  int Compare(const std::string& a, const std::string& b) const;
  void Changing();
  void Changed();
  // Makes the items of a text given to SetTextShared.
  void Settle() const {
    if (shared_) SettleShared();
  }
  void SettleShared() const;
  // The items and their objects; while shared_ holds a text, they are its lines, not made yet
  // (both empty).
  mutable std::vector<std::string> items_;
  mutable std::vector<void*> objects_;
  mutable std::shared_ptr<const std::string> shared_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
  Duplicates duplicates_ = Duplicates::Accept;
  int updateCount_ = 0;
  bool changedInUpdate_ = false;
};

}  // namespace rtl
