#pragma once
// A file of the SQL corpus: the statement as the module sends it and, after the line
// "-- expected --", what the parser must make of it (see corpus/README.md). Read by the corpus
// tests and the benchmarks alike, so all of them see the same statement text.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corpus {

inline constexpr std::string_view kSeparator = "-- expected --";

// Every key a file may use. A key not listed here is a typing slip and stops the reader: add a
// new kind of expectation here, in the README and in the runner that checks it.
inline constexpr std::string_view kKeys[] = {
    "table", "join", "field", "distinct", "all", "order", "normalised",
    // INSERT, UPDATE and DELETE statements.
    "kind", "status", "target", "where", "set", "column", "value", "reads",
};

struct Entry {
  std::string key;
  std::string value;  // the rest of the line after the key and one blank
};

struct File {
  std::string name;       // file name, for messages
  std::string statement;  // every byte before the separator line and its line break
  std::vector<Entry> expected;
  bool hasNormalised = false;
  std::vector<std::string> normalised;  // the lines after "normalised", to the end of the file

  std::vector<std::string> Values(std::string_view key) const {
    std::vector<std::string> out;
    for (const Entry& e : expected)
      if (e.key == key) out.push_back(e.value);
    return out;
  }
  bool Has(std::string_view key) const {
    return std::any_of(expected.begin(), expected.end(),
                       [&](const Entry& e) { return e.key == key; });
  }
};

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The lines of a text, split at LF with a CR before it dropped.
inline std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.emplace_back(line);
    at = end + 1;
  }
  if (!out.empty() && out.back().empty() && !text.empty() && text.back() == '\n') out.pop_back();
  return out;
}

inline File Parse(std::string name, std::string_view bytes) {
  File f;
  f.name = std::move(name);
  // The separator stands on a line of its own.
  size_t sep = std::string_view::npos;
  for (size_t at = bytes.find(kSeparator); at != std::string_view::npos;
       at = bytes.find(kSeparator, at + 1)) {
    const size_t end = at + kSeparator.size();
    const bool lineStart = at > 0 && bytes[at - 1] == '\n';
    const bool lineEnd = end == bytes.size() || bytes[end] == '\n' ||
                         (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n');
    if (lineStart && lineEnd) {
      sep = at;
      break;
    }
  }
  if (sep == std::string_view::npos) {
    f.statement = std::string(bytes);
    return f;
  }
  size_t stmEnd = sep - 1;  // the line feed that ends the statement's last line
  if (stmEnd > 0 && bytes[stmEnd - 1] == '\r') --stmEnd;
  f.statement = std::string(bytes.substr(0, stmEnd));
  const size_t restAt = bytes.find('\n', sep);
  const std::vector<std::string> lines =
      restAt == std::string_view::npos ? std::vector<std::string>{} : Lines(bytes.substr(restAt + 1));
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) continue;
    const size_t blank = line.find(' ');
    Entry e{line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1)};
    if (std::find(std::begin(kKeys), std::end(kKeys), e.key) == std::end(kKeys))
      throw std::runtime_error(f.name + ": unknown key \"" + e.key + "\"");
    if (e.key == "normalised") {
      f.hasNormalised = true;
      f.normalised.assign(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end());
      break;
    }
    f.expected.push_back(std::move(e));
  }
  return f;
}

inline File Read(const std::filesystem::path& p) {
  return Parse(p.filename().string(), ReadBytes(p));
}

// Every ".sql" file of the folder, by name.
inline std::vector<File> ReadAll(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> paths;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".sql") paths.push_back(e.path());
  std::sort(paths.begin(), paths.end());
  std::vector<File> files;
  for (const auto& p : paths) files.push_back(Read(p));
  return files;
}

}  // namespace corpus
