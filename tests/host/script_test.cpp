// The host's script reader, transcript values and read-only SQL.
#include "script.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sstream>

#include "sql_reader.h"
#include "terminal.h"
#include "transcript.h"

namespace host {
namespace {

TEST(Script, ArgumentsQuotesAndComments) {
  struct Case {
    std::string line;
    bool empty;
    std::string name;
    std::vector<std::string> args;
  };
  // Quotes may open inside a word, so ab"c d"e is the single argument abc de, and "" is an
  // argument of no characters, not a missing one. Inside quotes a backslash keeps the next quote
  // or backslash as text. The carriage return at the end of the load line is dropped, so lines
  // ending in CR LF read the same.
  const std::vector<Case> cases = {
      {"", true, "", {}},
      {"   # a comment", true, "", {}},
      {"state", false, "state", {}},
      {"  set  cod_carg   A01  ", false, "set", {"cod_carg", "A01"}},
      {R"(answer Yes "¿Desea continuar?")", false, "answer", {"Yes", "¿Desea continuar?"}},
      {R"(expect "say \"hi\" \\ bye")", false, "expect", {R"(say "hi" \ bye)"}},
      {R"(set obs "")", false, "set", {"obs", ""}},
      {"load user=ADMIN \"params=A \\\"B C\\\"\"\r",
       false,
       "load",
       {"user=ADMIN", "params=A \"B C\""}},
      {R"(type x ab"c d"e)", false, "type", {"x", "abc de"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    CommandLine cl = ParseCommandLine(c.line);
    EXPECT_EQ(cl.empty, c.empty);
    EXPECT_EQ(cl.name, c.name);
    EXPECT_EQ(cl.args, c.args);
  }
  EXPECT_THROW(ParseCommandLine(R"(expect "open)"), ScriptError);
  // The split is at the first equals sign, so params=a=b keeps a=b as its value and password= has
  // an empty one; a word without the sign is refused.
  auto kv = KeyValues({"user=ADMIN", "params=a=b", "password="});
  ASSERT_EQ(kv.size(), 3u);
  EXPECT_EQ(kv[1].second, "a=b");
  EXPECT_EQ(kv[2].second, "");
  EXPECT_THROW(KeyValues({"user"}), ScriptError);
}

TEST(Script, EchoNeverShowsAPassword) {
  // The rest of the line must come back as typed, quotes included. A value runs to the first blank
  // outside quotes, so x"y z"w is masked as one piece, and an empty password also becomes ***, so
  // the echo does not tell that it was empty.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"load user=ADMIN password=admin company=1", "load user=ADMIN password=*** company=1"},
      {"load password=admin", "load password=***"},
      {R"(load password="a b c" company=1)", "load password=*** company=1"},
      {R"(load "password=a \" b" company=1)", R"(load "password=***" company=1)"},
      {R"(load password=x"y z"w user=U)", "load password=*** user=U"},
      {"load user=ADMIN password=", "load user=ADMIN password=***"},
      {R"(load "password=open)", R"(load "password=***)"},  // does not parse: still masked
      {"load mypassword=x", "load mypassword=x"},           // another key
      {"state", "state"},
  };
  for (const auto& [line, echo] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(MaskPasswords(line), echo);
  }
}

TEST(Transcript, ValuesAndLatestBlock) {
  EXPECT_EQ(Quote("a\"b\\c\r\n\td"), R"("a\"b\\c\r\n\td")");
  EXPECT_EQ(QuoteList({"x", "y z"}), R"(["x", "y z"])");
  EXPECT_EQ(QuoteList({}), "[]");
  EXPECT_EQ(Number(41), "41");
  EXPECT_EQ(Number(0.5), "0.5");
  EXPECT_EQ(Number(-1234.25), "-1234.25");
  EXPECT_EQ(Number(0.1), "0.1");

  std::ostringstream out;
  Transcript t(out);
  // The second argument marks a command whose block LatestBlock passes over. After expect and
  // expect-not it still returns the two lines of state, so several checks in a row can look at the
  // same output; unload then starts a new block. The stream gets the lines of them all.
  t.Command("state", false);
  t.Line("state browse");
  t.Command("expect \"browse\"", true);
  t.Line("ok");
  t.Command("expect-not \"edit\"", true);
  EXPECT_EQ(t.LatestBlock(), (std::vector<std::string>{"> state", "state browse"}));
  t.Command("unload", false);
  t.Error("boom");
  EXPECT_EQ(t.LatestBlock(), (std::vector<std::string>{"> unload", "error \"boom\""}));
  EXPECT_EQ(out.str(),
            "> state\nstate browse\n> expect \"browse\"\nok\n> expect-not \"edit\"\n> unload\n"
            "error \"boom\"\n");
}

class SqlReader : public ::testing::Test {
 protected:
  void SetUp() override {
    // One file per test: ctest runs the tests of this fixture side by side.
    file_ = ::testing::TempDir() + "host_sql_test_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
    // A file left by an earlier run would already hold table T and make CREATE TABLE fail.
    remove(file_.c_str());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE T(A INTEGER, B TEXT, PAS_USUA TEXT);"
                           "INSERT INTO T VALUES(1, 'uno', 'hash1'), (2, NULL, 'hash2');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  void TearDown() override { remove(file_.c_str()); }
  std::string file_;
};

TEST_F(SqlReader, ReadsRowsAndRefusesChanges) {
  EXPECT_EQ(
      ReadOnlyQuery(file_, "SELECT A, B, PAS_USUA FROM T ORDER BY A"),
      (std::vector<std::string>{"A=1 | B=uno | PAS_USUA=***", "A=2 | B=null | PAS_USUA=***"}));
  EXPECT_THROW(ReadOnlyQuery(file_, "DELETE FROM T"), std::runtime_error);
  // A second statement is refused even after a plain SELECT, while the lone closing semicolon in
  // the count below is accepted.
  EXPECT_THROW(ReadOnlyQuery(file_, "SELECT 1; DELETE FROM T"), std::runtime_error);
  EXPECT_THROW(ReadOnlyQuery(file_, "SELEC nonsense"), std::runtime_error);
  EXPECT_EQ(ReadOnlyQuery(file_, "SELECT COUNT(*) N FROM T;"), std::vector<std::string>{"N=2"});
}

TEST_F(SqlReader, SecretColumnsReadNullInAnyExpression) {
  // The column reads as NULL inside the query, so substr, length and max give null too. A
  // comparison with NULL is not true, which is why the WHERE on 'hash1' finds no row although row
  // 1 stores that value. Under the alias X the result prints as null, not as the *** expected
  // under the column's own name.
  const struct {
    const char* select;
    std::vector<std::string> rows;
  } cases[] = {
      {"SELECT substr(PAS_USUA, 1, 20) AS X FROM T WHERE A = 1", {"X=null"}},
      {"SELECT PAS_USUA AS X, length(PAS_USUA) L FROM T WHERE A = 1", {"X=null | L=null"}},
      {"SELECT A FROM T WHERE PAS_USUA = 'hash1' OR PAS_USUA LIKE 'h%'", {}},
      {"SELECT (SELECT max(PAS_USUA) FROM T) AS X", {"X=null"}},
      {"SELECT B FROM T WHERE A = 1", {"B=uno"}},  // other columns read as they are
  };
  for (const auto& c : cases) EXPECT_EQ(ReadOnlyQuery(file_, c.select), c.rows) << c.select;
}

// What the terminal shows of a dialog: one line a text, and what an empty line answers.
TEST(Terminal, TextsStayOnOneLineAndPromptsSayWhatAnEmptyLineGives) {
  // Control characters become visible escapes, \r, \n and \t or two hex digits, so a text cannot
  // break the line or send the terminal a sequence such as ESC [2J, which clears the screen.
  // Quotes and accented letters stay as they are.
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"Contrato Inactivo.\r Desea Continuar ?", "Contrato Inactivo.\\r Desea Continuar ?"},
      {"a\r\nb\tc\\d", "a\\r\\nb\\tc\\\\d"},
      {"bell\a esc\x1b[2J del\x7f", "bell\\x07 esc\\x1b[2J del\\x7f"},
      {"acción \"ya\"", "acción \"ya\""},
  };
  for (const auto& [text, shown] : texts) EXPECT_EQ(OneLine(text), shown) << text;

  ui::DialogRequest question;
  question.buttons = {"No", "OK"};
  // defaultButton counts from 0 while the prompt counts from 1, so 1 means OK, which is answer 2.
  // With -1 there is no default, and the prompt offers nothing for an empty line.
  question.defaultButton = 1;
  EXPECT_EQ(TerminalDialogs::ButtonPrompt(question), "answer 1-2 or a caption (empty line: OK)? ");
  question.defaultButton = -1;
  EXPECT_EQ(TerminalDialogs::ButtonPrompt(question), "answer 1-2 or a caption? ");

  ui::DialogRequest save;
  save.kind = ui::DialogKind::Save;
  EXPECT_EQ(TerminalDialogs::ValuePrompt(save),
            "file name (empty line: cancel; \"cancel\" cancels)? ");
  // A current value changes what the empty line does, from cancelling to taking that value.
  save.current = "contratos.xlsx";
  EXPECT_EQ(TerminalDialogs::ValuePrompt(save),
            "file name (empty line: \"contratos.xlsx\"; \"cancel\" cancels)? ");
  ui::DialogRequest pick;
  pick.kind = ui::DialogKind::Picker;
  pick.items = {"A", "B", "C"};
  pick.current = "B";
  EXPECT_EQ(TerminalDialogs::ValuePrompt(pick), "value, 1-3 (empty line: \"B\"; \"cancel\" cancels)? ");
  // None of them can be taken for the command prompt.
  for (const std::string& p : {TerminalDialogs::ButtonPrompt(question),
                               TerminalDialogs::ValuePrompt(save), TerminalDialogs::ValuePrompt(pick)})
    EXPECT_EQ(p.find(kCommandPrompt), std::string::npos) << p;
}

}  // namespace
}  // namespace host
