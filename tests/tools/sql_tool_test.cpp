// lorvane-sql normalize and tokens, run as a program: exact output and exit status.
#include <cstdint>
#include <string>
#include <vector>

#include "../module/sqlparser/corpus_file.h"
#include "sql_tool_fixture.h"

namespace {

namespace fs = std::filesystem;
using sqltooltest::SqlTool;
using sqltooltest::ToolRun;

TEST_F(SqlTool, NormalizePrintsTheTextAndNothingElse) {
  const std::string sql = "select a,b from t where n='x  y'";
  // No newline at the end: normalize prints the text alone. The two blanks inside the quotes stay,
  // while the layout between tokens is made anew.
  const std::string expected = "SELECT a, b\r\nFROM t\r\nWHERE n = 'x  y'";
  ToolRun fromStdin = Tool({"normalize"}, sql);
  EXPECT_EQ(fromStdin.status, 0);
  EXPECT_EQ(fromStdin.out, expected);
  ToolRun fromFile = Tool({"normalize", Write("q.sql", sql).string()});
  EXPECT_EQ(fromFile.status, 0);
  EXPECT_EQ(fromFile.out, expected);
}

// The text is normalised before it is split: the blank before the comma moves behind it and the
// one before FROM becomes a line break, while the tab after FROM stays. The string token comes
// without its outer quotes, with '' as one quote, and its backslash is doubled by the output's
// escaping.
TEST_F(SqlTool, TokensOneLineEach) {
  ToolRun r = Tool({"tokens"}, "select 'It''s\\' ,:p from\tt -- x");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "stSymbol\tSELECT\n"
            "stDelimitier\t \n"
            "stString\tIt's\\\\\n"
            "stComma\t,\n"
            "stDelimitier\t \n"
            "stParameter\tp\n"
            "stDelimitier\t\\r\\n\n"
            "stSymbol\tFROM\n"
            "stDelimitier\t\\t\n"
            "stSymbol\tt\n"
            "stDelimitier\t \n"
            "stComment\t-- x\n"
            "stEnd\t\n");
}

TEST_F(SqlTool, TokensOfAnEmptyTextIsTheEndAlone) {
  for (bool raw : {false, true}) {
    ToolRun r = Tool(raw ? std::vector<std::string>{"tokens", "--raw"}
                         : std::vector<std::string>{"tokens"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "stEnd\t\n") << (raw ? "--raw" : "normalised");
  }
  EXPECT_EQ(Tool({"tokens"}, " \r\n\t").out, "stEnd\t\n");
}

TEST_F(SqlTool, TokensRawTakesTheTextAsItStands) {
  ToolRun r = Tool({"tokens", "--raw", Write("q.sql", "a>=1\r\n").string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "stSymbol\ta\nstOther\t>\nstEQ\t=\nstNumber\t1\nstDelimitier\t\\r\\n\nstEnd\t\n");
}

TEST_F(SqlTool, ExitStatus) {
  ToolRun bad = Tool({"tokens"}, "select 'abc");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "No end quote (') found in SQL text for start quote (')\n");
  EXPECT_EQ(Tool({}).status, 2);
  EXPECT_EQ(Tool({"nonsense"}).status, 2);
  EXPECT_EQ(Tool({"tokens", "--bogus"}).status, 2);
  EXPECT_EQ(Tool({"normalize", (dir_ / "missing.sql").string()}).status, 2);
  // A folder is no text: a usage error, not an empty text.
  for (const char* command : {"tokens", "normalize"}) {
    ToolRun folder = Tool({command, dir_.string()});
    EXPECT_EQ(folder.status, 2) << command;
    EXPECT_EQ(folder.out, "") << command;
    EXPECT_EQ(folder.err, "lorvane-sql: " + dir_.string() + " is a folder, not a file\n") << command;
  }
}

// A long statement with every kind of token the layout rules touch.
std::string LongStatement() {
  // Nothing here is random, so the text and its hash are the same on each run. The different
  // divisors combine the pieces in changing ways; i = 0 takes all but the comma: the AS form with
  // b0, the string, the comment, =:p0 and the name with non-ASCII bytes.
  std::string s = "select ";
  for (int i = 0; s.size() < (size_t{1} << 20); ++i) {
    if (i) s += (i % 7 == 0) ? ",\r\n   " : ",";
    s += "c.col_" + std::to_string(i) + (i % 3 ? " as a" : "  AS  b") + std::to_string(i);
    if (i % 11 == 0) s += "+'x, y  = z''s'";
    // The line end closes the -- comment; without it the text that follows on the line would
    // become part of the comment.
    if (i % 13 == 0) s += " -- from " + std::to_string(i) + "\r\n";
    if (i % 17 == 0) s += "=:p" + std::to_string(i);
    if (i % 19 == 0) s += " se\xc3\xb1or (  x )";
  }
  return s + "\r\nfrom nm_contr c inner join t on c.a=t.a where c.cod_empr = 1 order by 1";
}

// FNV-1a: xor the byte in, then multiply, with overflow wrapping modulo 2^64. unsigned char keeps
// bytes above 127 from being sign-extended. Taking h in and returning it lets calls be chained
// over several texts.
uint64_t Fnv(uint64_t h, const std::string& s) {
  for (unsigned char c : s) h = (h ^ c) * 1099511628211u;
  return h;
}

// What the commands print for the module's statements and for a 1 MB statement is what they
// printed before the tokenizer and the normaliser were made faster: the same bytes, hashed.
TEST_F(SqlTool, OutputStaysByteForByteAsItWas) {
  std::vector<std::string> texts;
  // The hash depends on the order in which ReadAll returns the files, and a statement added to the
  // corpus or changed there calls for a new expected value.
  for (const corpus::File& f :
       corpus::ReadAll(std::filesystem::path(LORVANE_SOURCE_DIR) / "tests/module/sqlparser/corpus"))
    texts.push_back(f.statement);
  texts.push_back(LongStatement());
  uint64_t h = 14695981039346656037u;
  for (const std::string& text : texts) {
    const fs::path file = Write("q.sql", text);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"normalize", file.string()},
          std::vector<std::string>{"tokens", file.string()},
          std::vector<std::string>{"tokens", "--raw", file.string()}}) {
      const ToolRun r = Tool(args);
      // The status goes in after the output, so a text the commands refuse counts too, and a
      // changed status shows even when the output is the same.
      h = Fnv(Fnv(h, r.out), std::to_string(r.status));
    }
  }
  EXPECT_EQ(h, 9531608357193363301u);
}

}  // namespace
