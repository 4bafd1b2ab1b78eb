#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rtl/exceptions.h"
#include "rtl/stringlist.h"

using namespace rtl;

TEST(StringList, CommaTextBothWays) {
  struct Case {
    std::vector<std::string> items;
    const char* comma;
  } cases[] = {
      {{"a", "b"}, "a,b"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"x,y"}, "\"x,y\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{""}, "\"\""},
      {{"a", "", "b"}, "a,,b"},
      {{"tab\there"}, "\"tab\there\""},
  };
  for (const auto& c : cases) {
    TStringList sl;
    for (const auto& s : c.items) sl.Add(s);
    EXPECT_EQ(sl.CommaText(), c.comma);
    TStringList back;
    back.SetCommaText(c.comma);
    EXPECT_EQ(back.Items(), c.items) << c.comma;
  }
  TStringList blanks;
  blanks.SetCommaText("a b,c");  // unquoted blanks separate items too
  EXPECT_EQ(blanks.Count(), 3);
}

TEST(StringList, TextValuesSortingAndChange) {
  TStringList sl;
  int changes = 0;
  sl.OnChange = [&](TStringList&) { ++changes; };
  sl.SetText("uno\r\ndos\nCOD=5\r\n");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(sl.Count(), 3);
  EXPECT_EQ(sl.Text(), "uno\r\ndos\r\nCOD=5\r\n");
  EXPECT_EQ(sl.Values("cod"), "5");
  sl.SetValue("COD", "");
  EXPECT_EQ(sl.IndexOfName("COD"), -1);
  EXPECT_EQ(sl.IndexOf("DOS"), 1);
  sl.SetCaseSensitive(true);
  EXPECT_EQ(sl.IndexOf("DOS"), -1);

  TStringList sorted;
  sorted.SetSorted(true);
  sorted.SetDuplicates(Duplicates::Ignore);
  for (const char* s : {"pera", "Banana", "manzana", "banana"}) sorted.Add(s);
  EXPECT_EQ(sorted.CommaText(), "Banana,manzana,pera");
  EXPECT_EQ(sorted.IndexOf("PERA"), 2);
  EXPECT_THROW(sorted[7], EListError);
}

// Lines split at CR LF, LF or CR, with line breaks before and after the sixteenth byte; the
// objects of the old items go with them; a sorted list sorts the lines it is given.
TEST(StringList, SetTextSplitsAtEveryLineBreak) {
  const std::string longLine(40, 'x');
  struct Case {
    std::string text;
    std::vector<std::string> items;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\n", {"a", "b", "c"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n\r\nb\n\n", {"", "", "b", ""}},
      {longLine + "\r" + longLine + "\n\n" + "0123456789abcde\r\nz", {longLine, longLine, "", "0123456789abcde", "z"}},
      {"0123456789abcdef" + longLine, {"0123456789abcdef" + longLine}},
  };
  for (const auto& c : cases) {
    TStringList sl;
    int changes = 0;
    sl.OnChange = [&](TStringList&) { ++changes; };
    sl.AddObject("old", &changes);
    changes = 0;
    sl.SetText(c.text);
    EXPECT_EQ(sl.Items(), c.items) << c.text;
    EXPECT_EQ(changes, 1) << c.text;
    for (int i = 0; i < sl.Count(); ++i) EXPECT_EQ(sl.Objects(i), nullptr);
  }
  TStringList empty;
  int changes = 0;
  empty.OnChange = [&](TStringList&) { ++changes; };
  empty.SetText("");
  EXPECT_EQ(changes, 0);

  TStringList sorted;
  sorted.SetSorted(true);
  sorted.SetDuplicates(Duplicates::Ignore);
  sorted.SetText("pera\r\nBanana\nmanzana\rbanana");
  EXPECT_EQ(sorted.CommaText(), "Banana,manzana,pera");
}

// A shared text reads, copies and changes as the same text given to SetText; only the
// notification of taking it is left out.
TEST(StringList, SharedTextActsAsTheTextSet) {
  const std::string longLine(40, 'y');
  for (const std::string text : {std::string(), std::string("a"), "a\n\rb\r\n" + longLine,
                                 "\r\n\r\nb\n\n" + longLine + "\r"}) {
    TStringList given;
    given.SetText(text);
    int changes = 0;
    auto make = [&] {
      auto sl = std::make_unique<TStringList>();
      sl->AddObject("old", &changes);
      sl->OnChange = [&](TStringList&) { ++changes; };
      sl->SetTextShared(std::make_shared<const std::string>(text));
      return sl;
    };
    changes = 0;
    EXPECT_EQ(make()->Items(), given.Items()) << text;
    EXPECT_EQ(make()->Count(), given.Count());
    EXPECT_EQ(make()->Text(), given.Text());
    EXPECT_TRUE(*make() == given);
    EXPECT_EQ(TStringList(*make()).Items(), given.Items());
    EXPECT_EQ(changes, 0);
    // The first change after it changes the lines of the text, and notifies once.
    auto added = make();
    added->Add("z");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(added->Count(), given.Count() + 1);
    EXPECT_EQ(added->Strings(added->Count() - 1), "z");
    // Taking a new text over it notifies as over the same items made.
    changes = 0;
    make()->SetText("b");
    EXPECT_EQ(changes, 1) << text;
    changes = 0;
    make()->SetText("");
    EXPECT_EQ(changes, given.Count() > 0 ? 1 : 0) << text;
    changes = 0;
    make()->Clear();
    EXPECT_EQ(changes, given.Count() > 0 ? 1 : 0) << text;
  }
  TStringList sorted;
  sorted.SetSorted(true);
  EXPECT_THROW(sorted.SetTextShared(std::make_shared<const std::string>("a")), EListError);
}
