/*
 * Starts a Python child process in the constructor, on a loopback port the kernel picked, and
 * holds the constructor until that port accepts a connection or the wait runs out. A test checks
 * Ready(), sends to Url(), then reads back through Messages() what the child wrote under a
 * temporary directory. The child and the directory last as long as the object: the destructor
 * stops the one and deletes the other.
 */
#pragma once
// A real SMTP relay on the loopback for the tests: the aiosmtpd server of the system's Python,
// storing what it accepts in a maildir (or refusing every recipient).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

class SmtpSink {
 public:
  // refuse: every RCPT gets a 550.
  explicit SmtpSink(bool refuse = false) {
    namespace fs = std::filesystem;
    // Process id plus a per-process count keeps sinks apart: the second one in process 4321 gets
    // lorvane-smtp-4321-2.
    dir_ = fs::temp_directory_path() /
           ("lorvane-smtp-" + std::to_string(getpid()) + "-" + std::to_string(++Counter()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    port_ = FreePort();
    const std::string listen = "127.0.0.1:" + std::to_string(port_);
    std::vector<std::string> args = {"/usr/bin/python3", "-m", "aiosmtpd", "-n", "-l", listen, "-c"};
    if (refuse) {
      args.push_back("smtp_refuse.RefuseAll");
    } else {
      args.push_back("aiosmtpd.handlers.Mailbox");
      args.push_back((dir_ / "maildir").string());
    }
    std::vector<std::string> env;
    // An inherited PYTHONPATH is dropped so that the entry added below is the only one;
    // smtp_refuse is looked up through it.
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("PYTHONPATH=", 0) != 0) env.emplace_back(*e);
    env.push_back(std::string("PYTHONPATH=") + LORVANE_SOURCE_DIR + "/tests/support");
    // These pointers aim into the strings of args and env, so neither vector may change until the
    // spawn returns.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // A failed spawn must leave -1 here, which the destructor tests before it signals: kill(-1)
    // would reach every process the user may signal.
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    ready_ = pid_ > 0 && WaitListening();
  }
  ~SmtpSink() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      // Reaps the child, which has then stopped writing to the directory removed next.
      waitpid(pid_, &status, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  bool Ready() const { return ready_; }
  std::string Url() const { return "smtp://127.0.0.1:" + std::to_string(port_); }

  // The stored messages, oldest first (waits a moment for the last one to land).
  std::vector<std::string> Messages() const {
    namespace fs = std::filesystem;
    std::vector<std::pair<fs::file_time_type, std::string>> found;
    const fs::path box = dir_ / "maildir" / "new";
    // Up to 50 waits of 20 ms, about one second; with nothing stored, all of it passes and the
    // result is empty.
    for (int i = 0; i < 50; ++i) {
      if (fs::exists(box) && !fs::is_empty(box)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!fs::exists(box)) return {};
    for (const auto& e : fs::directory_iterator(box)) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      found.emplace_back(fs::last_write_time(e.path()), s.str());
    }
    // Pairs order by file time first, then by message text when times are equal.
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
  }

 private:
  static int& Counter() {
    static int n = 0;
    return n;
  }
  static int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then tells which port it gave.
    a.sin_port = 0;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
  }
  bool WaitListening() const {
    // Up to 250 tries 20 ms apart, about five seconds, each on a new socket.
    for (int i = 0; i < 250; ++i) {
      int s = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(static_cast<uint16_t>(port_));
      const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      close(s);
      if (ok) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  std::filesystem::path dir_;
  int port_ = 0;
  pid_t pid_ = -1;
  bool ready_ = false;
};

}  // namespace testsupport
