// The module's own statements: the token texts laid end to end give back the normalised text,
// and the normaliser leaves every literal as it was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rtl/regex.h"
#include "rtl/stringlist.h"
#include "rtl/strings.h"
#include "sqlparser/vqBasicSQLParser.h"
#include "spacing_reference.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(LORVANE_TEST_DATA) / ".." / "corpus"))
    if (e.path().extension() == ".sql") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// A token as it was written: quotes (a doubled end quote inside) and a parameter's colon back.
std::string Written(const TvqBasicSQLParser& p) {
  std::string s = p.TokenString();
  if (p.TokenQuoted()) {
    const std::string end = rtl::CodePointToUtf8(p.EndQuote());
    s = rtl::CodePointToUtf8(p.StartQuote()) +
        rtl::StringReplace(s, end, end + end, rtl::rfReplaceAll) + end;
  }
  if (p.TokenType() == stParameter) s = ":" + s;
  return s;
}

std::vector<std::string> Literals(TvqBasicSQLParser& p) {
  std::vector<std::string> out;
  for (; p.TokenType() != stEnd; p.NextToken())
    if (p.TokenQuoted()) out.push_back(Written(p));
  return out;
}

TEST(Corpus, TokensGiveBackTheNormalisedText) {
  const auto files = CorpusFiles();
  ASSERT_GE(files.size(), 10u);
  for (const auto& f : files) {
    TvqBasicSQLParser p;
    p.SetText(ReadFile(f));
    ASSERT_FALSE(p.Text().empty()) << f;
    std::string joined;
    int tokens = 1;
    for (; p.TokenType() != stEnd; p.NextToken(), ++tokens) joined += Written(p);
    EXPECT_EQ(joined, p.Text()) << f;
    EXPECT_EQ(p.TokenCount(), tokens) << f;
  }
}

TEST(Corpus, LiteralsSurviveTheNormaliser) {
  size_t seen = 0;
  for (const auto& f : CorpusFiles()) {
    const std::string raw = ReadFile(f);
    TvqBasicSQLParser before, after;
    before.SetRawText(raw);
    after.SetText(raw);
    const auto a = Literals(before);
    EXPECT_EQ(a, Literals(after)) << f;
    seen += a.size();
  }
  EXPECT_GT(seen, 5u);
}

// The spacing stages against their patterns, on each statement as written and on its normalised
// text in the owned list's form (every line ended by CRLF), which the tokenizer normalises again.
TEST(Corpus, SpacingStagesAgreeWithTheirPatterns) {
  const unsigned opts = rtl::roIgnoreCase | rtl::roMultiLine;
  for (const auto& f : CorpusFiles()) {
    const std::string written = ReadFile(f);
    rtl::TStringList list;
    list.SetText(TvqBasicSQLParser::FixSQLtext(written));
    const std::string listed = list.Text();
    for (const std::string& text : {written, listed}) {
      EXPECT_EQ(TvqBasicSQLParser::FixSpacing(text), ReferenceSpacing(text)) << f;
      EXPECT_EQ(TvqBasicSQLParser::BreakBeforeLongBlanks(text),
                rtl::RegexReplace(text, "(\\S)(\\s{3,})", "$1\r\n$2", opts))
          << f;
    }
  }
}

}  // namespace
