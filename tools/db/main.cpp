// lorvane-db: builds the demo database, or the small fixture of the tests, from the schema and
// seed files; "hash" turns a password read from standard input into the stored hash form.
#include <cstdlib>
#include <iostream>
#include <string>

#include "appserver/users.h"
#include "db/builder.h"
#include "rtl/exceptions.h"

namespace {

int Usage() {
  std::cerr << "usage: lorvane-db demo FILE [--contracts N] [--source DIR]\n"
               "       lorvane-db fixture FILE [--source DIR]\n"
               "       lorvane-db hash   (reads the password from standard input)\n";
  return 2;
}

}  // namespace

// Ends with 0 for done, 1 for an exception caught below and 2 from Usage.
int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  try {
    if (command == "hash") {
      std::string password;
      // getline drops the newline, so it is not part of the hashed password; a \r before it would
      // stay.
      std::getline(std::cin, password);
      std::cout << appserver::HashPassword(password) << "\n";
      return 0;
    }
    if ((command != "demo" && command != "fixture") || argc < 3) return Usage();
    db::BuildOptions options;
    if (command == "fixture") options.demoContracts = 0;
    for (int i = 3; i < argc; ++i) {
      std::string arg = argv[i];
      // An option without its value, or --contracts with fixture, matches neither branch and ends
      // in Usage. ++i below steps over the value.
      if (arg == "--contracts" && i + 1 < argc && command == "demo") {
        char* end = nullptr;
        long n = std::strtol(argv[++i], &end, 10);
        // strtol leaves end at the first character it did not read, so *end refuses a value such
        // as 12x, and n < 0 refuses a negative one.
        if (!end || *end || n < 0) return Usage();
        options.extraContracts = static_cast<int>(n);
      } else if (arg == "--source" && i + 1 < argc) {
        options.sourceDir = argv[++i];
      } else {
        return Usage();
      }
    }
    // Reached only when all the arguments were understood, so a usage error leaves FILE untouched.
    db::BuildReport r = db::BuildDemoDatabase(argv[2], options);
    std::cout << argv[2] << ": " << r.schemaFiles << " schema files, " << r.seedFiles
              << " seed files, " << r.providers << " providers, " << r.generatedContracts
              << " generated contracts\n";
    return 0;
  } catch (const rtl::Exception& e) {
    std::cerr << "lorvane-db: " << e.Message() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "lorvane-db: " << e.what() << "\n";
    return 1;
  }
}
