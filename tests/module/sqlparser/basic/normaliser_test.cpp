#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "rtl/exceptions.h"
#include "rtl/regex.h"
#include "rtl/strings.h"
#include "sqlparser/vqBasicSQLParser.h"
#include "spacing_reference.h"

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
  return out;
}

struct FixCase {
  const char* name;
  std::string input;
  std::vector<std::string> expected;
};

TEST(FixSQLtext, LayoutTable) {
  const FixCase cases[] = {
      {"worked example",
       "select a.cod_empl,b.nom_empl from nm_contr a inner join bi_emple b on "
       "a.cod_empl=b.cod_empl where a.ind_acti<>'I' order by 1",
       {"SELECT a.cod_empl, b.nom_empl", "FROM nm_contr a",
        "INNER JOIN bi_emple b ON a.cod_empl = b.cod_empl", "WHERE a.ind_acti <> 'I'",
        "ORDER BY 1"}},
      {"comparison signs",
       "SELECT x FROM t WHERE a>=1 AND b <> 2",
       {"SELECT x", "FROM t", "WHERE a> = 1 AND b <> 2"}},
      {"parentheses and commas",
       "select count( * ) as n from t  where x in (1,2)",
       {"SELECT COUNT(*) AS n", "FROM t", "WHERE x in (1, 2)"}},
      {"two blanks stay", "select  a  ,  b   from t", {"SELECT  a, b", "FROM t"}},
      {"keyword needs no word end", "SELECT a FROM ORDERS", {"SELECT a", "FROM", "ORDERS"}},
      {"line with a comment stays whole",
       "select a from t -- from x\r\nwhere b=1",
       {"SELECT a FROM t -- FROM x", "WHERE b = 1"}},
      {"having keeps its case",
       "select a from t group by a having count(*)>1",
       {"SELECT a", "FROM t", "GROUP BY a", "having COUNT(*) >1"}},
      {"blank lines go", "select a\r\n\r\n\r\n  from t\n\n", {"SELECT a", "FROM t"}},
      {"qualified names lose their blanks",
       "select a . b , c. d from t",
       {"SELECT a.b, c.d", "FROM t"}},
      {"dialect markers get blanks",
       "select{IF ORA}x{FI}from t",
       {"SELECT {IF ORA} x {FI} FROM t"}},
      // A character beyond ASCII is a non-blank like any other.
      {"non-ASCII next to equal signs", "where x=ñ and ñ=x", {"WHERE x = ñ AND ñ = x"}},
      {"non-ASCII after a comma", "select a,ñ from t", {"SELECT a, ñ", "FROM t"}},
      {"non-ASCII after a parenthesis", "select (x)ñ from t", {"SELECT (x) ñ", "FROM t"}},
      {"non-ASCII next to <> and braces",
       "where ñ<>ñ and ñ{IF ORA}x{FI}ñ",
       {"WHERE ñ <> ñ AND ñ {IF ORA} x {FI} ñ"}},
      {"non-ASCII before long blanks", "select ñ   b from t", {"SELECT ñ", "   b", "FROM t"}},
      {"non-ASCII beside a no-break space", "where x=ñ\u00a0", {"WHERE x = ñ\u00a0"}},
      {"a broken byte is no character", "where x=ñ and y=\xff", {"WHERE x = ñ AND y =\xff"}},
      {"empty", "", {""}},
      {"all blank", " \r\n\t  \n", {""}},
      // Literals and quoted names keep their inside as written.
      {"keyword inside a literal",
       "select 'x from y' as c from t",
       {"SELECT 'x from y' AS c", "FROM t"}},
      {"search value keeps its blanks",
       "select a from t where n like 'juan   perez'",
       {"SELECT a", "FROM t", "WHERE n like 'juan   perez'"}},
      {"search value keeps its case",
       "select a from t where n = 'señor'",
       {"SELECT a", "FROM t", "WHERE n = 'señor'"}},
      {"outside literals the word rules stay", "select señor from t", {"SELECT señOR", "FROM t"}},
      {"doubled quote stays inside",
       "select a from t where n = 'It''s a,b=c'",
       {"SELECT a", "FROM t", "WHERE n = 'It''s a,b=c'"}},
      {"quoted name", "select \"nom   from\" , b from t", {"SELECT \"nom   from\", b", "FROM t"}},
      {"quoted parameter name",
       "select a from t where x=:'p  where'",
       {"SELECT a", "FROM t", "WHERE x = :'p  where'"}},
      {"quote inside a comment is no literal",
       "select a -- don't\r\nfrom t where b=1",
       {"SELECT a -- don't", "FROM t", "WHERE b = 1"}},
      {"unclosed quote is normalised as it stands",
       "select a from t where b='x,y",
       {"SELECT a", "FROM t", "WHERE b = 'x, y"}},
      // A comment line that happens to hold the text of a later line is left alone, and the later
      // line is broken at its own place.
      {"comment line holding a later line",
       "x -- b from t\nb from t",
       {"x -- b FROM t\nb", "FROM t"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TvqBasicSQLParser::FixSQLtext(c.input), Lines(c.expected)) << c.name;
  }
}

TEST(FixSQLtext, LiteralsComeBackExactly) {
  // A literal with everything the rules touch; the text around it is normalised.
  const std::string lit = "'  a , b = c <> {IF x} ( y ) from   where or\r\n\r\n z. w '";
  const std::string out = TvqBasicSQLParser::FixSQLtext("select " + lit + "  as c from t");
  EXPECT_EQ(out, "SELECT " + lit + "  AS c\r\nFROM t");
}

TEST(FixSQLtext, OnlyQuotesThatStartATokenOpenALiteral) {
  // A quote inside a comment, a symbol, a dialect marker or right after a number's sign opens
  // no literal; the literals after it are found all the same, and a quoted parameter name is one.
  const struct {
    const char* input;
    const char* expected;
  } cases[] = {
      {"select a -- it's\r\nfrom t where b = 'x  and  y'",
       "SELECT a -- it's\r\nFROM t\r\nWHERE b = 'x  and  y'"},
      {"select a // it's\r\nfrom t where b = 'x  and  y'",
       "SELECT a // it's\r\nFROM t\r\nWHERE b = 'x  and  y'"},
      {"select a /* it's */ from t where b = 'x  and  y'",
       "SELECT a /* it's */\r\nFROM t\r\nWHERE b = 'x  and  y'"},
      {"select a\"b from t where c = 'x  and  y'", "SELECT a\"b\r\nFROM t\r\nWHERE c = 'x  and  y'"},
      {"select a {IF O'RA} from t where b = 'x  and  y'",
       "SELECT a {IF O'RA}\r\nFROM t\r\nWHERE b = 'x  and  y'"},
      {"select 1--'x  and  y' from t where b = 'p  or  q'",
       "SELECT 1--'x  and  y' FROM t WHERE b = 'p  or  q'"},
      {"select a from t where b = :'p  or  q' and c = 'x  and  y'",
       "SELECT a\r\nFROM t\r\nWHERE b = :'p  or  q' AND c = 'x  and  y'"},
  };
  for (const auto& c : cases) EXPECT_EQ(TvqBasicSQLParser::FixSQLtext(c.input), c.expected) << c.input;
}

TEST(Normaliser, Helpers) {
  EXPECT_EQ(TvqBasicSQLParser::regexUpperCase("order by a, order  by b, orders", " order by "),
            "ORDER BY a, order  by b, orders");
  EXPECT_TRUE(TvqBasicSQLParser::regexMatch("a\r\nWHERE x", "^where"));
  EXPECT_FALSE(TvqBasicSQLParser::regexMatch("a where", "^where"));
  EXPECT_EQ(TvqBasicSQLParser::regexReplace("a\nb", "a.b", "$0-"), "a\nb-");
  EXPECT_EQ(TvqBasicSQLParser::LimpiarSaltosDeLineaContinuos("  a\r\n \r\n\r\nb\n\n\nc\r\r "),
            "a\r\nb\nc");
  EXPECT_EQ(TvqBasicSQLParser::LimpiarSaltoDeLineaInicioFinal("a\n\nb\n"), "a\nb");
  EXPECT_EQ(TvqBasicSQLParser::IdentificadoresEnMayusculas("select distinct a as b from t "
                                                           "where x is not null group by a"),
            "SELECT DISTINCT a AS b FROM t WHERE x is not null GROUP BY a");
}

TEST(AgregarSaltoLineaEnToken, Examples) {
  EXPECT_EQ(TvqBasicSQLParser::AgregarSaltoLineaEnToken("select a   from t from u", "FROM"),
            "select a\r\nfrom t\r\nfrom u");
  // The blank right before the keyword is taken by the match before it.
  EXPECT_EQ(TvqBasicSQLParser::AgregarSaltoLineaEnToken("a FROM FROM", "FROM"), "a\r\nFROM FROM");
  // The first character of a line is never the white space that is broken.
  EXPECT_EQ(TvqBasicSQLParser::AgregarSaltoLineaEnToken(" FROM x\n  FROM y", "FROM"),
            " FROM x\n \r\nFROM y");
  EXPECT_EQ(TvqBasicSQLParser::AgregarSaltoLineaEnToken("a from b -- from c", "FROM"),
            "a from b -- from c");
  EXPECT_EQ(TvqBasicSQLParser::AgregarSaltoLineaEnToken("a from b --from c", "FROM"),
            "a\r\nfrom b --from c");
}

// The rule as its patterns state it, applied at each match's own place.
std::string ReferenceBreak(const std::string& value, const std::string& t) {
  std::string result;
  size_t copied = 0;
  for (const auto& m : rtl::RegexMatches(value, "[^\\n].*\\h+" + t, rtl::roIgnoreCase)) {
    result.append(value, copied, m.Offset() - copied);
    if (rtl::RegexIsMatch(m.Value(), "[-]{2,}.*\\h+" + t, rtl::roIgnoreCase))
      result += m.Value();
    else
      result += rtl::RegexReplace(m.Value(), "([^\\n])\\h+(" + t + ")", "$1\r\n$2",
                                  rtl::roIgnoreCase | rtl::roMultiLine);
    copied = m.Offset() + m.Length();
  }
  result.append(value, copied, std::string::npos);
  return result;
}

TEST(AgregarSaltoLineaEnToken, AgreesWithThePatternsOnRandomTexts) {
  const std::vector<std::string> pieces = {" ",        "\t", "  ",  "from", "FROM", "fRoM",
                                           "x",        "-",  "--",  "\n",   "\r\n", "ſrom",
                                           "\xc2\xa0", "f",  "rom", "ñ",    "a.b",  "'"};
  std::mt19937 rng(20240611);
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    int len = 1 + static_cast<int>(rng() % 14);
    for (int k = 0; k < len; ++k) text += pieces[rng() % pieces.size()];
    ASSERT_EQ(TvqBasicSQLParser::AgregarSaltoLineaEnToken(text, "FROM"),
              ReferenceBreak(text, "FROM"))
        << "input: " << text;
  }
}

}  // namespace

namespace {

// The walks that stand in for the spacing patterns, against the patterns themselves; the pieces
// include the literal place holder, a non-ASCII space, the long s and a broken byte, which send a
// text back to the patterns.
TEST(FixSpacing, AgreesWithThePatternsOnRandomTexts) {
  const std::vector<std::string> pieces = {
      " ",  "  ", "   ",      "\t",   "\n",    "\r\n", ",", ",,",  "=", "<>", "<", ">",
      "{",  "}",  "(",        ")",    ".",     " . ",  "a", "_b1", "x", "ñ",  "ſ", "\xee\x80\x80",
      "\v", "\f", "\xc2\xa0", "\xff", "ab.cd", "a . b"};
  std::mt19937 rng(20240612);
  for (int n = 0; n < 6000; ++n) {
    std::string text;
    const int len = 1 + static_cast<int>(rng() % 16);
    const bool plain = n % 2 == 0;  // half the texts without the pieces that need the patterns
    for (int k = 0; k < len; ++k) {
      const std::string& piece = pieces[rng() % pieces.size()];
      if (plain && (piece == "ſ" || piece == "\xc2\xa0" || piece == "\xff")) continue;
      text += piece;
    }
    ASSERT_EQ(TvqBasicSQLParser::FixSpacing(text), ReferenceSpacing(text)) << "input: " << text;
    ASSERT_EQ(
        TvqBasicSQLParser::BreakBeforeLongBlanks(text),
        rtl::RegexReplace(text, "(\\S)(\\s{3,})", "$1\r\n$2", rtl::roIgnoreCase | rtl::roMultiLine))
        << "input: " << text;
  }
}

}  // namespace

namespace {

// The line-break steps as their patterns state them.
std::string ReferenceCollapse(std::string s) {
  s = rtl::Trim(s);
  const unsigned o = rtl::roIgnoreCase | rtl::roMultiLine;
  while (rtl::RegexIsMatch(s, "(\\n\\s*\\n|\\r\\s*\\r|\\r\\n\\s*\\r\\n|\\n\\r\\s*\\n\\r)", o)) {
    s = rtl::RegexReplace(s, "\\r\\n\\s*\\r\\n", "\r\n", o | rtl::roSingleLine);
    s = rtl::RegexReplace(s, "\\r\\s*\\r", "\r", o | rtl::roSingleLine);
    s = rtl::RegexReplace(s, "\\n\\s*\\n", "\n", o | rtl::roSingleLine);
  }
  return s;
}

// The replacement runs where the pattern finds a match (on a text that is not valid UTF-8 the
// two can disagree).
std::string ReferenceEdges(std::string s) {
  s = rtl::Trim(s);
  const char* const lineStart = "^(\\n|\\r|\\r\\n|\\n\\r)";
  if (!rtl::RegexIsMatch(s, lineStart, rtl::roIgnoreCase | rtl::roMultiLine)) return s;
  return rtl::RegexReplace(s, lineStart, "",
                           rtl::roIgnoreCase | rtl::roMultiLine | rtl::roSingleLine);
}

// The keywords written in upper case in one walk over the word bytes, against the patterns one
// by one; the texts run past 64 bytes, with words across those bounds and longer than 64 bytes.
TEST(IdentificadoresEnMayusculas, AgreesWithThePatternsOnRandomTexts) {
  const char* const words[] = {"SELECT", "DISTINCT", "AS",   "COALESCE", "SUM",   "MAX",
                               "COUNT",  "CASE",     "FROM", "INNER",    "LEFT",  "RIGHT",
                               "OUTER",  "JOIN",     "ON",   "WHERE",    "AND",   "OR",
                               "BETWEEN", "ORDER BY", "ASC", "DESC",     "GROUP BY"};
  const std::string longWord(70, 'o');
  const std::vector<std::string> pieces = {
      "select", "Order", " by", " BY", "group",  "by",  "as", "a",     "_",  "x1", "coalesce",
      "counts", "oR",    " ",   "  ",  ".",      ",",   "\n", "ñ",     "0",  "On", "between",
      "desc",   "asc1",  "max", "(",   longWord, "sum", "to", "group ", "\t"};
  std::mt19937 rng(20261228);
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    const int len = 1 + static_cast<int>(rng() % 60);
    for (int k = 0; k < len; ++k) text += pieces[rng() % pieces.size()];
    std::string reference = text;
    for (const char* w : words) reference = TvqBasicSQLParser::regexUpperCase(reference, w);
    ASSERT_EQ(TvqBasicSQLParser::IdentificadoresEnMayusculas(text), reference)
        << "input: " << text;
  }
}

// "ORDER BY" and "GROUP BY" are written whole when either word holds a lower case letter, and
// only as a pair: one blank between, "BY" a whole word.
TEST(IdentificadoresEnMayusculas, PairsAreWrittenFromEitherWord) {
  const std::pair<const char*, const char*> cases[] = {
      {"ORDER by x", "ORDER BY x"},   {"x GROUP by", "x GROUP BY"}, {"order BY", "ORDER BY"},
      {"Group By", "GROUP BY"},       {"ORDER  by", "ORDER  by"},   {"ORDER byx", "ORDER byx"},
      {"xORDER by", "xORDER by"},     {"ORDER BY by", "ORDER BY by"}, {"a.ORDER by", "a.ORDER BY"},
      {"order\tby", "order\tby"},     {"by ORDER", "by ORDER"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(TvqBasicSQLParser::IdentificadoresEnMayusculas(text), expected) << text;
}

// The whole normaliser against its stages run one by one (texts without quotes, so no literal is
// set aside): the keywords are broken in one walk over the lines, and the line-break steps look
// at the text before asking their patterns.
TEST(FixSQLtext, AgreesWithItsStagesOnRandomTexts) {
  const std::vector<std::string> pieces = {
      " ",     "  ",    "   ",   "\t",   "\n",     "\r\n",   "\r",    "\n\r",  " \r\n ",
      "from",  "FROM",  "inner", "Left", "right",  "where",  "ORDER", "group", "having",
      "by",    "a",     "x1",    "c.d",  ",",      "=",      "(",     ")",     "--",
      "ñ",     "ſ",     "\xc2\xa0", "\xe3\x80\x80", "\xff", "select", "order by", "\v"};
  const char* const keywords[] = {"FROM",  "INNER", "LEFT",  "RIGHT",
                                  "WHERE", "ORDER", "GROUP", "HAVING"};
  std::mt19937 rng(20261228);
  for (int n = 0; n < 4000; ++n) {
    std::string text;
    const int len = 1 + static_cast<int>(rng() % 24);
    for (int k = 0; k < len; ++k) text += pieces[rng() % pieces.size()];
    ASSERT_EQ(TvqBasicSQLParser::LimpiarSaltosDeLineaContinuos(text), ReferenceCollapse(text))
        << "input: " << text;
    ASSERT_EQ(TvqBasicSQLParser::LimpiarSaltoDeLineaInicioFinal(text), ReferenceEdges(text))
        << "input: " << text;
    std::string staged = TvqBasicSQLParser::BreakBeforeLongBlanks(text);
    for (const char* kw : keywords) staged = TvqBasicSQLParser::AgregarSaltoLineaEnToken(staged, kw);
    staged = TvqBasicSQLParser::LimpiarSaltosDeLineaContinuos(staged);
    staged = TvqBasicSQLParser::FixSpacing(staged);
    staged = TvqBasicSQLParser::LimpiarSaltosDeLineaContinuos(staged);
    staged = TvqBasicSQLParser::LimpiarSaltoDeLineaInicioFinal(staged);
    staged = TvqBasicSQLParser::IdentificadoresEnMayusculas(staged);
    ASSERT_EQ(TvqBasicSQLParser::FixSQLtext(text), staged) << "input: " << text;
  }
}

}  // namespace

namespace {

// Pieces of the texts below: they lean towards normalised texts (CR LF and indentation, keywords
// in upper case, single blanks around the signs), with the odd piece that the normaliser would
// still change.
const std::vector<std::string>& LeaningPieces() {
  static const std::vector<std::string> pieces = {
      "A",     "b1",    "C.D",      " ",      "  ",   "   ",    "\t",      "\r\n",   "\r\n    ",
      "\n",    "\r",    ", ",       ",",      " = ",  "=",      " <> ",    "(",      ")",
      " (",    ") ",    ".",        " . ",    "{",    "}",      " {",      "} ",     "'x  y'",
      "'",     "\"q\"", "ñ",        "\xc2\xa0", "ſ",  "\xee\x80\x80", "\x01", "FROM", "from",
      " FROM", " left", "\r\nWHERE", "ORDER BY", "order by", "ORDER by", "GROUP", " BY", "by",
      "SELECT", "select", "AND",    "and",    "x_and", "--",    "/*",      "*/", "\xc2\xa0FROM",
      "ſelect"};
  return pieces;
}

// Editing the lines of a parser renormalises its text; a text the normaliser gives back as it is
// may be kept without running it. Texts set raw (not normalised) are edited to lines of their
// own, so the texts that are kept are any texts, not only the normaliser's: each must be exactly
// what normalising its lines gives. The pieces lean towards normalised texts (CR LF and
// indentation, keywords in upper case, single blanks around the signs), with the odd piece that
// the normaliser would still change.
TEST(SQLText, EditedLinesNormaliseAsTheNormaliserDoes) {
  const std::vector<std::string>& pieces = LeaningPieces();
  std::mt19937 rng(20261229);
  TvqBasicSQLParser p;
  for (int n = 0; n < 6000; ++n) {
    std::string text;
    const int len = 1 + static_cast<int>(rng() % 20);
    for (int k = 0; k < len; ++k) text += pieces[rng() % pieces.size()];
    if (n % 2) text = TvqBasicSQLParser::FixSQLtext(text);
    try {
      p.SetRawText(text);  // the scan of its first token may find an unclosed quote
    } catch (const rtl::Exception&) {
    }
    ASSERT_EQ(p.Text(), text);
    p.SQLText().SetText(text);
    // Lines that give the text itself leave it as it is.
    const std::string lines = p.SQLText().Text();
    ASSERT_EQ(p.Text(), lines == text ? text : TvqBasicSQLParser::FixSQLtext(lines))
        << "input: " << text;
  }
}

// A text set is normalised, and its lines are the normalised text's; the text kept is what
// normalising those lines gives (the normalised text itself whenever they give it back), also for
// literals that hold what the normaliser leaves alone in them (blanks, commas, a lone line break).
TEST(SQLText, TextSetIsWhatItsLinesNormaliseTo) {
  const std::vector<std::string>& pieces = LeaningPieces();
  std::mt19937 rng(20261230);
  for (int n = 0; n < 6000; ++n) {
    std::string text;
    const int len = 1 + static_cast<int>(rng() % 20);
    for (int k = 0; k < len; ++k) text += pieces[rng() % pieces.size()];
    const std::string fixed = TvqBasicSQLParser::FixSQLtext(text);
    rtl::TStringList lines;
    lines.SetText(fixed);
    const std::string expected =
        lines.Text() == fixed ? fixed : TvqBasicSQLParser::FixSQLtext(lines.Text());
    TvqBasicSQLParser p;
    try {
      p.SetText(text);  // the scan of its first token may find an unclosed quote
    } catch (const rtl::Exception&) {
    }
    ASSERT_EQ(p.Text(), expected) << "input: " << text;
    ASSERT_EQ(p.SQLText().Text(), lines.Text()) << "input: " << text;
  }
}

}  // namespace
