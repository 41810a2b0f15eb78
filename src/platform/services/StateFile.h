#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Small files a service keeps in the storage folder. A write goes to a temporary file beside the
// target, is flushed to the disk and then renamed over it, so that a crash or a kill at any
// moment leaves either the old contents or the new, never a mixture.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& contents);
// The whole file, if it exists and is no longer than `maxBytes`.
std::optional<std::string> readSmallFile(const std::filesystem::path& file, std::size_t maxBytes = 64 * 1024);

}  // namespace platform
