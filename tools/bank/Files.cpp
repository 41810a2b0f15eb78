/*
 * Reads whole files, replaces files by way of a temporary one and lists JSON sources, reporting
 * failures as exceptions that name the path.
 */
#include "bank/Files.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef VI_BANK_ROOT
// Without a root from the build, paths are relative to the working directory.
#define VI_BANK_ROOT "."
#endif

namespace vi::bank {

std::filesystem::path repositoryRoot() { return VI_BANK_ROOT; }

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw std::runtime_error("error while reading " + path.string());
  return bytes.str();
}

void writeFileAtomically(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary file lies beside its target, because a rename cannot cross file systems.
  const std::filesystem::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + temp.string());
    out << bytes;
    // Closing flushes the buffer, so a late write error such as a full disk is caught before the
    // old file is replaced.
    out.close();
    if (!out) throw std::runtime_error("error while writing " + temp.string());
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) throw std::runtime_error("cannot replace " + path.string() + ": " + ec.message());
}

std::vector<std::filesystem::path> sourceFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // If the directory cannot be opened, the loop body does not run and the check of ec after it
  // throws.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  if (ec) throw std::runtime_error("cannot list " + dir.string() + ": " + ec.message());
  // Directory order is unspecified; sorting makes it repeatable.
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
  return files;
}

}  // namespace vi::bank
