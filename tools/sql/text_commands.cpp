// normalize and tokens: the normaliser's and the tokenizer's view of a text.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "commands.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "sqlparser/vqBasicSQLParser.h"

namespace sqltool {

// An empty path means standard input. On failure of a named file the reason goes to err and text
// keeps its old value.
bool ReadSqlText(const std::string& path, std::istream& in, std::ostream& err, std::string& text) {
  if (path.empty()) {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
  }
  // The error_code overload doesn't throw, so a missing path yields false here and is reported by
  // the failed open below. Folders need their own test because some platforms let a stream open
  // one.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    err << "lorvane-sql: " << path << " is a folder, not a file\n";
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    err << "lorvane-sql: cannot read " << path << '\n';
    return false;
  }
  std::ostringstream ss;
  // An empty file sets failbit on ss, not on f; text still becomes empty and the read counts as a
  // success.
  ss << f.rdbuf();
  text = ss.str();
  return true;
}

std::string EscapeTokenText(const std::string& text) { return rtl::EscapeText(text, false); }

namespace {

// At most one FILE argument, and the flags the command knows; false on anything else.
bool ParseArgs(const std::vector<std::string>& args, bool allowRaw, bool& raw, std::string& file) {
  raw = false;
  file.clear();
  bool haveFile = false;
  for (const auto& a : args) {
    // A second --raw fails this test and is refused as an unknown flag by the next branch.
    if (allowRaw && a == "--raw" && !raw) {
      raw = true;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return false;
    } else if (!haveFile) {
      haveFile = true;
      // "-" becomes the empty path that ReadSqlText takes as standard input. haveFile records that
      // it was given, so "- a.sql" is still refused.
      file = a == "-" ? std::string() : a;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int RunNormalize(CommandContext& ctx) {
  bool raw = false;
  std::string file, text;
  if (!ParseArgs(ctx.args, false, raw, file)) {
    ctx.err << "usage: lorvane-sql normalize [FILE]\n";
    return kExitUsage;
  }
  if (!ReadSqlText(file, ctx.in, ctx.err, text)) return kExitUsage;
  ctx.out << TvqBasicSQLParser::FixSQLtext(text);
  return kExitOk;
}

int RunTokens(CommandContext& ctx) {
  bool raw = false;
  std::string file, text;
  if (!ParseArgs(ctx.args, true, raw, file)) {
    ctx.err << "usage: lorvane-sql tokens [--raw] [FILE]\n";
    return kExitUsage;
  }
  if (!ReadSqlText(file, ctx.in, ctx.err, text)) return kExitUsage;
  // Lines are collected first, so a parse error midway leaves ctx.out untouched.
  std::ostringstream lines;
  try {
    TvqBasicSQLParser parser;
    if (raw)
      parser.SetRawText(text);
    else
      parser.SetText(text);
    for (;;) {
      lines << TokenKindName(parser.TokenType()) << '\t' << EscapeTokenText(parser.TokenString())
            << '\n';
      // Tested after printing, so the end token gets a line too: two tokens give three lines.
      if (parser.TokenType() == stEnd) break;
      parser.NextToken();
    }
  } catch (const rtl::Exception& e) {
    ctx.err << e.Message() << '\n';
    return kExitParseError;
  }
  ctx.out << lines.str();
  return kExitOk;
}

}  // namespace sqltool
