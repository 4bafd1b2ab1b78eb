#pragma once
// The transcript: every command echoed as "> <command>", then what happened, in order. It goes to
// standard output and, when asked, to a file; the lines of the latest command are kept for
// `expect`.
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace host {

// A text in double quotes with \r \n \t \" \\ escaped.
std::string Quote(const std::string& text);
// A list as [ "a", "b" ].
std::string QuoteList(const std::vector<std::string>& items);
// A number in decimal with a point, shortest form (41, 0.5, 1234.25).
std::string Number(double value);

class Transcript {
 public:
  explicit Transcript(std::ostream& out) : out_(out) {}
  bool OpenFile(const std::string& path);

  // Starts the block of a command (an expectation does not start a new block for `expect`).
  void Command(const std::string& text, bool isExpectation);
  void Line(const std::string& line);
  void Error(const std::string& message) { Line("error " + Quote(message)); }
  void Message(const std::string& text) { Line("message " + Quote(text)); }

  // The lines of the latest command that is not an expectation.
  const std::vector<std::string>& LatestBlock() const { return latest_; }

 private:
  void Write(const std::string& line);
  std::ostream& out_;
  std::unique_ptr<std::ofstream> file_;
  std::vector<std::string> latest_;
  bool inExpectation_ = false;
};

}  // namespace host
