#pragma once
// Many hosts saving at once: each lorvane-host process runs a script of its own that edits one
// contract of its own and, in turn, contracts that every host edits, posting a bounded number of
// times. The transcripts tell which posts were stored and which were refused, and why; the
// database tells whether any stored change was lost. Shared by the load test and its benchmark.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

struct LoadPlan {
  int hosts = 16;
  int posts = 20;  // per host; every other one on a shared contract
  int shared = 3;  // contracts every host edits
};

struct LoadOutcome {
  double seconds = 0;  // from the first host's first post to the last host's last
  int committed = 0;
  int refusedChanged = 0;  // "modified by another user"
  int refusedBusy = 0;     // the database stayed busy past the timeout
  // Stored contracts whose résumé step, which runs after the contract is stored, found the
  // previous résumé row changed by another host saving the same contract at the same time.
  int storedResumeRefused = 0;
  std::vector<std::string> problems;  // anything that breaks the promise, in words
};

namespace load_detail {

inline const char* const kChangedByOther = "El registro fue modificado por otro usuario.";
inline const char* const kBusy = "La base de datos está ocupada por otro usuario";
inline const char* const kResumeStep = "Problemas Insertando Registro en Hoja de Vida Interna";
inline const int kCompany = 332;  // its saves ask no résumé question

struct Contract {
  long long employee = 0;
  std::string number;
  std::string Key() const { return std::to_string(employee) + "/" + number; }
};

class Db {
 public:
  explicit Db(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open db");
    sqlite3_busy_timeout(db_, 10000);
  }
  ~Db() { sqlite3_close(db_); }
  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string why = error ? error : "?";
      sqlite3_free(error);
      throw std::runtime_error(why);
    }
  }
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
    std::vector<std::vector<std::string>> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        row.push_back(t ? reinterpret_cast<const char*>(t) : "");
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

// What one post of a host did: the value it read, the value it wrote, and how it ended.
struct Post {
  std::string contract;
  std::string before;
  std::string after;
  enum Kind { Stored, Changed, Busy, Other } kind = Stored;
  std::string error;
};

inline std::string Unquote(const std::string& quoted) {
  std::string out;
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    if (quoted[i] == '\\' && i + 2 < quoted.size()) ++i;
    out += quoted[i];
  }
  return out;
}

// The posts of one transcript, and the time of its two clock lines.
inline std::vector<Post> ReadTranscript(const std::filesystem::path& file, double& start,
                                        double& end, std::vector<std::string>& problems) {
  std::ifstream in(file);
  std::vector<Post> posts;
  std::vector<double> clock;
  std::string line, contract, before, after;
  Post* open = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("> ", 0) == 0) open = nullptr;
    if (line.rfind("> search cod_empl = ", 0) == 0) {
      std::string rest = line.substr(20);
      contract = rest.substr(0, rest.find(' ')) + "/" + rest.substr(rest.rfind(' ') + 1);
    } else if (line.rfind("OBS_ERV2 = ", 0) == 0) {
      before = Unquote(line.substr(11));
    } else if (line.rfind("> set obs_erv2 ", 0) == 0) {
      after = Unquote(line.substr(15));
    } else if (line == "> post") {
      posts.push_back(Post{contract, before, after, Post::Stored, {}});
      open = &posts.back();
    } else if (line.rfind("t=", 0) == 0) {
      clock.push_back(std::stod(line.substr(2)));
    } else if (line.rfind("error ", 0) == 0) {
      if (!open) {
        problems.push_back(file.filename().string() + ": " + line);
        continue;
      }
      open->error = line;
      // The résumé step runs once the contract is stored: its refusal leaves the post stored.
      if (line.find(kResumeStep) != std::string::npos &&
          line.find(kChangedByOther) != std::string::npos) {
        open->kind = Post::Stored;
        continue;
      }
      open->kind = line.find(kChangedByOther) != std::string::npos ? Post::Changed
                   : line.find(kBusy) != std::string::npos          ? Post::Busy
                                                                    : Post::Other;
    }
  }
  if (clock.size() == 2) {
    start = clock[0];
    end = clock[1];
  } else {
    problems.push_back(file.filename().string() + ": the clock lines are missing");
  }
  return posts;
}

inline int RunHost(const std::filesystem::path& host, const std::filesystem::path& db,
                   const std::filesystem::path& script, const std::filesystem::path& output) {
  pid_t pid = fork();
  if (pid == 0) {
    FILE* out = std::fopen(output.c_str(), "w");
    if (!out) _exit(126);
    dup2(fileno(out), 1);
    dup2(fileno(out), 2);
    execl(host.c_str(), host.c_str(), "--db", db.c_str(), "--script", script.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

}  // namespace load_detail

// Readies a copy of the demo database: the company's contracts active and with a novelty date,
// so that every save asks the same questions; returns the contracts the hosts edit.
inline std::vector<load_detail::Contract> PrepareLoadDatabase(const std::filesystem::path& db) {
  load_detail::Db d(db);
  const std::string company = std::to_string(load_detail::kCompany);
  d.Exec("UPDATE NM_CONTR SET IND_ACTI = 'A', FEC_DEJA = '2026-01-01', OBS_ERV2 = NULL "
         "WHERE COD_EMPR = " + company);
  std::vector<load_detail::Contract> contracts;
  for (const auto& r : d.Rows("SELECT CAST(COD_EMPL AS INTEGER), TRIM(NRO_CONT) FROM NM_CONTR "
                              "WHERE COD_EMPR = " + company + " AND TIP_CONT <> 'C' "
                              "ORDER BY COD_EMPL, NRO_CONT"))
    contracts.push_back({std::stoll(r[0]), r[1]});
  return contracts;
}

// Runs the hosts on the prepared database and checks what they left: every stored change is in
// the database (each stored post read what the post before it stored, so none overwrote
// another unseen), every refused post was refused as another user's change or a busy database,
// and the database is intact.
inline LoadOutcome RunLoad(const std::filesystem::path& host, const std::filesystem::path& db,
                           const std::vector<load_detail::Contract>& contracts,
                           const LoadPlan& plan) {
  using namespace load_detail;
  LoadOutcome outcome;
  if (static_cast<int>(contracts.size()) < plan.hosts + plan.shared)
    throw std::runtime_error("not enough contracts for the plan");
  const std::filesystem::path dir = db.parent_path();
  std::vector<pid_t> pids;
  for (int h = 0; h < plan.hosts; ++h) {
    const std::filesystem::path script = dir / ("host" + std::to_string(h) + ".script");
    std::ofstream s(script);
    s << "load protocol=DCOM alias=LORVANE user=ADMIN password=admin company=" << kCompany << "\n";
    const char* clock = "sql \"SELECT printf('%.3f', (julianday('now') - 2440587.5) * 86400.0) "
                        "AS t\"\n";
    s << clock;
    for (int k = 1; k <= plan.posts; ++k) {
      const Contract& c = k % 2 ? contracts[static_cast<size_t>(h)]
                                : contracts[static_cast<size_t>(plan.hosts +
                                                                (k / 2 + h) % plan.shared)];
      s << "search cod_empl = " << c.employee << " nro_cont = " << c.number << "\n"
        << "show obs_erv2\nedit\n"
        << "set obs_erv2 \"h" << h << "-" << k << "\"\n"
        << "answer Aceptar \"activo(s)\"\nanswer Yes \"Fecha de Novedad por\"\npost\n";
    }
    s << clock << "unload\n";
    s.close();
    pids.push_back(RunHost(host, db, script, dir / ("host" + std::to_string(h) + ".out")));
  }
  for (size_t h = 0; h < pids.size(); ++h) {
    int status = 0;
    if (pids[h] < 0 || waitpid(pids[h], &status, 0) < 0 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
      outcome.problems.push_back("host " + std::to_string(h) + " ended with status " +
                                 std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
  }

  double first = 1e300, last = 0;
  std::map<std::string, std::vector<Post>> byContract;
  for (int h = 0; h < plan.hosts; ++h) {
    double start = 0, end = 0;
    for (Post& p : ReadTranscript(dir / ("host" + std::to_string(h) + ".out"), start, end,
                                  outcome.problems)) {
      switch (p.kind) {
        case Post::Stored:
          ++outcome.committed;
          if (!p.error.empty()) ++outcome.storedResumeRefused;
          break;
        case Post::Changed:
          ++outcome.refusedChanged;
          if (p.contract == contracts[static_cast<size_t>(h)].Key())
            outcome.problems.push_back("host " + std::to_string(h) +
                                       " was refused its own contract: " + p.error);
          break;
        case Post::Busy:
          ++outcome.refusedBusy;
          break;
        case Post::Other:
          outcome.problems.push_back("host " + std::to_string(h) + ": " + p.error);
          break;
      }
      byContract[p.contract].push_back(std::move(p));
    }
    first = std::min(first, start);
    last = std::max(last, end);
  }
  outcome.seconds = last - first;

  Db d(db);
  if (d.Rows("PRAGMA integrity_check").at(0).at(0) != "ok")
    outcome.problems.push_back("the database is not intact");
  for (const auto& [key, posts] : byContract) {
    const std::string employee = key.substr(0, key.find('/'));
    const std::string number = key.substr(key.find('/') + 1);
    auto rows = d.Rows("SELECT COALESCE(OBS_ERV2, '') FROM NM_CONTR WHERE COD_EMPR = " +
                       std::to_string(kCompany) + " AND COD_EMPL = " + employee +
                       " AND TRIM(NRO_CONT) = '" + number + "'");
    const std::string stored = rows.empty() ? "<no row>" : rows[0][0];
    // The stored posts chain from the first value to the one in the database; a post that found
    // the database busy may have gone with the host's next post.
    std::map<std::string, std::vector<const Post*>> from;
    std::set<const Post*> pending;
    size_t toVisit = 0;
    for (const Post& p : posts) {
      if (p.kind == Post::Stored) {
        from[p.before].push_back(&p);
        ++toVisit;
      } else if (p.kind == Post::Busy) {
        from[p.before].push_back(&p);
      }
    }
    std::string value;
    size_t visited = 0;
    for (;;) {
      auto it = from.find(value);
      if (it == from.end()) break;
      const Post* next = nullptr;
      int storedFromHere = 0;
      for (const Post* p : it->second)
        if (p->kind == Post::Stored) ++storedFromHere, next = p;
      if (storedFromHere > 1)
        outcome.problems.push_back(key + ": two stored posts both read \"" + value + "\"");
      if (!next) next = it->second.front();
      if (next->kind == Post::Stored) ++visited;
      from.erase(it);
      value = next->after;
    }
    if (visited != toVisit)
      outcome.problems.push_back(key + ": " + std::to_string(toVisit - visited) +
                                 " stored posts are not in the chain of values");
    if (value != stored)
      outcome.problems.push_back(key + ": the database holds \"" + stored + "\", the last stored "
                                 "post wrote \"" + value + "\"");
  }
  return outcome;
}

}  // namespace testing_support
