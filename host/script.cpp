/*
 * Reads the script language: ParseCommandLine splits a line into a command and arguments,
 * KeyValues splits arguments at their equals sign, and MaskPasswords hides password values before
 * a line is echoed. The masking works on the raw text instead of the parsed words, so it also
 * covers lines the parser refuses.
 */
#include "script.h"

namespace host {

CommandLine ParseCommandLine(const std::string& line) {
  CommandLine out;
  out.text = line;
  while (!out.text.empty() && (out.text.back() == '\r' || out.text.back() == '\n')) {
    out.text.pop_back();
  }
  const std::string& s = out.text;
  size_t i = 0;
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (i < s.size() && isBlank(s[i])) ++i;
  if (i >= s.size() || s[i] == '#') return out;

  std::vector<std::string> words;
  while (i < s.size()) {
    while (i < s.size() && isBlank(s[i])) ++i;
    if (i >= s.size()) break;
    std::string word;
    // Tells an argument written as "" from no argument at all; the former is kept as an empty
    // word.
    bool any = false;
    while (i < s.size() && !isBlank(s[i])) {
      // Quotes may open inside a word and the word goes on after them: a="b c"d is the one
      // argument a=b cd.
      if (s[i] == '"') {
        any = true;
        ++i;
        bool closed = false;
        while (i < s.size()) {
          if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '"' || s[i + 1] == '\\')) {
            word.push_back(s[i + 1]);
            i += 2;
          } else if (s[i] == '"') {
            closed = true;
            ++i;
            break;
          } else {
            word.push_back(s[i++]);
          }
        }
        if (!closed) throw ScriptError("unterminated quote");
      } else {
        any = true;
        word.push_back(s[i++]);
      }
    }
    if (any) words.push_back(std::move(word));
  }
  out.empty = false;
  // There is at least one word, since the line was seen above to hold a character that is neither
  // blank nor the start of a comment.
  out.name = words.front();
  out.args.assign(words.begin() + 1, words.end());
  return out;
}

std::string MaskPasswords(const std::string& line) {
  static const std::string kKey = "password=";
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    const size_t at = line.find(kKey, i);
    if (at == std::string::npos) break;
    // The key counts only at the start of a word or right after a quote, so oldpassword=x is
    // echoed in full.
    const bool wordStart =
        at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t' || line[at - 1] == '"';
    size_t v = at + kKey.size();
    out.append(line, i, v - i);
    if (!wordStart) {
      i = v;
      continue;
    }
    // The value runs to the next blank outside quotes; a key written inside quotes ends its
    // value at the closing quote.
    const bool insideQuotes = at > 0 && line[at - 1] == '"';
    bool quoted = false;
    size_t end = v;
    while (end < line.size()) {
      const char c = line[end];
      // An escaped character is stepped over as a pair, so an escaped quote does not end the value
      // early.
      if (c == '\\' && end + 1 < line.size()) {
        end += 2;
        continue;
      }
      if (c == '"') {
        if (insideQuotes) break;
        quoted = !quoted;
      } else if (!insideQuotes && !quoted && (c == ' ' || c == '\t')) {
        break;
      }
      ++end;
    }
    // load password="a b" user=x becomes load password=*** user=x. Without a closing quote the
    // value runs to the end of the line and is masked whole.
    out += "***";
    i = end;
  }
  out.append(line, i, std::string::npos);
  return out;
}

std::vector<std::pair<std::string, std::string>> KeyValues(const std::vector<std::string>& args) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& a : args) {
    const size_t eq = a.find('=');
    // Splits at the first equals sign, so params=a=1 gives the value a=1. An empty key is refused,
    // an empty value is not.
    if (eq == std::string::npos || eq == 0) throw ScriptError("expected key=value: " + a);
    out.emplace_back(a.substr(0, eq), a.substr(eq + 1));
  }
  return out;
}

}  // namespace host
