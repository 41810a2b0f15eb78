// bank_build: builds data/questions.txt from data/bank/src/*.json, or looks
// up KJV verses for the people writing questions.
#include <CLI/CLI.hpp>
#include <iostream>

#include "bank/Builder.h"
#include "bank/Files.h"
#include "bank/Kjv.h"
#include "bank/Lookup.h"

namespace fs = std::filesystem;
using namespace vi::bank;

int main(int argc, char** argv) {
  CLI::App app{"Builds the question bank from its source files, or looks up KJV verses."};
  // The defaults start from the repository root, so they do not depend on the directory the tool
  // is run from.
  fs::path srcDir = repositoryRoot() / "data" / "bank" / "src";
  fs::path outFile = repositoryRoot() / "data" / "questions.txt";
  std::vector<std::string> lookups;
  app.add_option("--src", srcDir, "directory of the question source files (*.json)")->capture_default_str();
  app.add_option("--out", outFile, "the bank file to write")->capture_default_str();
  app.add_option("--lookup", lookups,
                 "print the KJV text of a reference instead of building, e.g. \"1 Samuel 17:49\", "
                 "\"John 3:16-18\" or \"Psalms 23\" (may be repeated)");
  // Returns from main by itself on --help or a bad argument, so nothing below runs then.
  CLI11_PARSE(app, argc, argv);

  try {
    const Kjv kjv = Kjv::load();

    // Lookup mode returns before any source is read, and never writes the bank file.
    if (!lookups.empty()) {
      int status = 0;
      for (const std::string& query : lookups) {
        const LookupResult found = lookup(query, kjv);
        // A failed lookup sets the exit status but does not end the loop: of three references with
        // a bad second one, the first and third are still printed and the result is 1.
        if (found.lines.empty()) {
          std::cerr << "bank_build: " << found.error << "\n";
          status = 1;
        }
        for (const std::string& line : found.lines) std::cout << line << "\n";
      }
      return status;
    }

    std::vector<SourceFile> sources;
    for (const fs::path& path : sourceFiles(srcDir)) {
      sources.push_back({path.string(), readFile(path)});
    }
    if (sources.empty()) {
      std::cerr << "bank_build: no source files (*.json) in " << srcDir.string() << "\n";
      return 1;
    }
    const BuildResult built = buildBank(sources, kjv);
    // The output is used only when no source has an error, so one bad entry keeps the whole bank
    // from being written.
    if (!built.errors.empty()) {
      for (const Problem& problem : built.errors) std::cerr << problem.line() << "\n";
      std::cerr << "bank_build: " << built.errors.size() << " error(s); " << outFile.string() << " left as it was\n";
      return 1;
    }
    // Reached only with a complete, error-free build held in memory.
    writeFileAtomically(outFile, built.output);
    std::cout << "bank_build: wrote " << built.records << " records from " << sources.size() << " source files to "
              << outFile.string() << "\n";
    return 0;
  } catch (const std::exception& e) {
    // Failures thrown while loading, reading or writing end here as one message and status 1.
    std::cerr << "bank_build: " << e.what() << "\n";
    return 1;
  }
}
