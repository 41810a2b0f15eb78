#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/loop/Time.h"

namespace platform::sound {

// assets/sounds/<name>.ogg, else <name>.wav; empty when there is neither (or the name tries
// to leave the sounds folder).
std::filesystem::path findSound(const std::string& name);

// Length of one play, read from the file's headers (RIFF/WAVE, Ogg Vorbis or Ogg Opus) without
// decoding it. Nothing when the file cannot be read or is not one of those.
std::optional<Duration> fileLength(const std::filesystem::path& file);

}  // namespace platform::sound
