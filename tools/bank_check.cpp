// bank_check: checks the question bank (or question source files) against
// the bank's rules and the KJV, prints its counts and a review report.
#include <CLI/CLI.hpp>
#include <iostream>

#include "bank/Files.h"
#include "bank/Kjv.h"
#include "bank/Rules.h"

namespace fs = std::filesystem;
using namespace vi::bank;

namespace {

// Prints the problems and the counts; true when the file passed.
bool report(const CheckResult& result) {
  // Problems come first and the verdict last, so the result stands at the end of a long listing.
  for (const Problem& problem : result.problems) std::cout << problem.line() << "\n";
  std::cout << summary(result);
  // ok() also fails a file whose review report is too large, so FAILED can appear beside "0
  // problems".
  const bool ok = result.ok();
  std::cout << result.file << ": " << (ok ? "OK" : "FAILED") << " (" << result.problems.size() << " problem"
            << (result.problems.size() == 1 ? "" : "s") << ", review report " << result.report.size() << ")\n";
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Checks the question bank, or question source files, against the bank's rules and the KJV."};
  fs::path bankFile = repositoryRoot() / "data" / "questions.txt";
  std::vector<fs::path> sources;
  fs::path allowFile = repositoryRoot() / "data" / "bank" / "allow-list.json";
  app.add_option("FILE", bankFile, "the bank to check")->capture_default_str();
  app.add_option("--source", sources,
                 "check a question source file instead (may be repeated); duplicates are also looked for "
                 "in the other *.json files of its directory");
  app.add_option("--allow", allowFile,
                 "reviewed giveaways to accept (JSON array of {check, question, other, reason}); a missing file "
                 "allows none")
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);

  try {
    const Kjv kjv = Kjv::load();
    std::error_code ec;
    // The error_code overload returns false instead of throwing when the path cannot be examined,
    // which leads to the empty list.
    const AllowList allow = fs::exists(allowFile, ec) ? AllowList::parse(readFile(allowFile)) : AllowList{};
    bool ok = true;
    // Once a --source is given the bank file is not checked.
    if (!sources.empty()) {
      for (const fs::path& source : sources) {
        std::vector<Sibling> siblings;
        // A bare file name such as "a.json" has an empty parent path, so "." stands in for its
        // directory.
        const fs::path dir = source.has_parent_path() ? source.parent_path() : fs::path(".");
        for (const fs::path& other : sourceFiles(dir)) {
          std::error_code ec;
          // Compares the files themselves and not their spelling, so "./a.json" and "a.json" count
          // as one. Without the skip a source would be compared with itself and its questions
          // would look like duplicates.
          if (fs::equivalent(other, source, ec)) continue;
          siblings.push_back({other.filename().string(), readFile(other)});
        }
        // report stands before `&& ok` on purpose: the other way round, the first failure would
        // short-circuit and leave later sources unchecked and unprinted.
        ok = report(checkSource(source.string(), readFile(source), kjv, siblings, allow)) && ok;
      }
    } else {
      ok = report(checkBank(bankFile.string(), readFile(bankFile), kjv, allow));
    }
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "bank_check: " << e.what() << "\n";
    return 1;
  }
}
