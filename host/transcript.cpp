/*
 * Writes each line at once to the output stream and, if one was opened, to the file. Command first
 * decides whether the lines that follow are kept, so an expectation and its results are written
 * but leave the latest block as it was.
 */
#include "transcript.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "rtl/strings.h"

namespace host {

std::string Quote(const std::string& text) { return "\"" + rtl::EscapeText(text, true) + "\""; }

std::string QuoteList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += Quote(items[i]);
  }
  return out + "]";
}

std::string Number(double value) {
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
  }
  if (!std::isfinite(value)) return "null";
  // The largest double has 309 digits before the point, which leaves room for 20 decimals.
  char buf[400];
  // Adds decimals until the text reads back as the same double: 1234.25 fails with one and stops
  // at two.
  for (int decimals = 1; decimals <= 20; ++decimals) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  return buf;
}

bool Transcript::OpenFile(const std::string& path) {
  file_ = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
  return static_cast<bool>(*file_);
}

void Transcript::Command(const std::string& text, bool isExpectation) {
  inExpectation_ = isExpectation;
  if (!isExpectation) latest_.clear();
  Line("> " + text);
}

void Transcript::Line(const std::string& line) {
  if (!inExpectation_) latest_.push_back(line);
  Write(line);
}

void Transcript::Write(const std::string& line) {
  out_ << line << '\n';
  out_.flush();
  if (file_) {
    *file_ << line << '\n';
    file_->flush();
  }
}

}  // namespace host
