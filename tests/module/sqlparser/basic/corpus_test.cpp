// The module's own statements: the token texts laid end to end give back the normalised text,
// and the normaliser leaves every literal as it was written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../corpus_file.h"
#include "rtl/regex.h"
#include "rtl/stringlist.h"
#include "rtl/strings.h"
#include "sqlparser/vqBasicSQLParser.h"
#include "spacing_reference.h"

namespace {

namespace fs = std::filesystem;

std::vector<corpus::File> CorpusFiles() {
  return corpus::ReadAll(fs::path(LORVANE_TEST_DATA) / ".." / "corpus");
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
    p.SetText(f.statement);
    ASSERT_FALSE(p.Text().empty()) << f.name;
    std::string joined;
    int tokens = 1;
    for (; p.TokenType() != stEnd; p.NextToken(), ++tokens) joined += Written(p);
    EXPECT_EQ(joined, p.Text()) << f.name;
    EXPECT_EQ(p.TokenCount(), tokens) << f.name;
  }
}

TEST(Corpus, LiteralsSurviveTheNormaliser) {
  size_t seen = 0;
  for (const auto& f : CorpusFiles()) {
    const std::string& raw = f.statement;
    TvqBasicSQLParser before, after;
    before.SetRawText(raw);
    after.SetText(raw);
    const auto a = Literals(before);
    EXPECT_EQ(a, Literals(after)) << f.name;
    seen += a.size();
  }
  EXPECT_GT(seen, 5u);
}

// The spacing stages against their patterns, on each statement as written and on its normalised
// text in the owned list's form (every line ended by CRLF), which the tokenizer normalises again.
TEST(Corpus, SpacingStagesAgreeWithTheirPatterns) {
  const unsigned opts = rtl::roIgnoreCase | rtl::roMultiLine;
  for (const auto& f : CorpusFiles()) {
    const std::string& written = f.statement;
    rtl::TStringList list;
    list.SetText(TvqBasicSQLParser::FixSQLtext(written));
    const std::string listed = list.Text();
    for (const std::string& text : {written, listed}) {
      EXPECT_EQ(TvqBasicSQLParser::FixSpacing(text), ReferenceSpacing(text)) << f.name;
      EXPECT_EQ(TvqBasicSQLParser::BreakBeforeLongBlanks(text),
                rtl::RegexReplace(text, "(\\S)(\\s{3,})", "$1\r\n$2", opts))
          << f.name;
    }
  }
}

}  // namespace
