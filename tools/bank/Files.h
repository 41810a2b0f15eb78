// File helpers of the bank tools.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vi::bank {

// The repository the tools were built from; defaults for their paths.
std::filesystem::path repositoryRoot();

// Whole file as bytes; throws std::runtime_error naming the file.
std::string readFile(const std::filesystem::path& path);

// Writes through a temporary file and a rename, so readers never see half a file.
void writeFileAtomically(const std::filesystem::path& path, const std::string& bytes);

// The *.json files of a directory, sorted by file name.
std::vector<std::filesystem::path> sourceFiles(const std::filesystem::path& dir);

}  // namespace vi::bank
