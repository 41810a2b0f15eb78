// Builds the shipped question bank from the question source files.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "bank/Kjv.h"
#include "bank/Rules.h"

namespace vi::bank {

struct SourceFile {
  std::string name;  // shown in messages
  std::string text;  // JSON array of source entries
};

struct BuildResult {
  std::vector<Problem> errors;  // when not empty, `output` is empty
  std::string output;           // the bank, pretty-printed JSON ending in a new line
  std::size_t records = 0;
};

// Numbers the entries of the sources in the order given, fills in each
// verse from the KJV and the points, and places the correct MC option so
// that its position runs 1, 2, 3, 4, 1, ... over the MC records (the wrong
// options keep their order). Fails on what it cannot build: bad JSON, a
// missing or non-text field, an unknown type, a reference not in the KJV,
// or an MC entry whose answer matches no option or several.
BuildResult buildBank(const std::vector<SourceFile>& sources, const Kjv& kjv);

// The four options with the correct one (at `from`, 0..3) moved to `to`
// (0..3) and the other three in their order around it.
std::array<std::string, 4> placeCorrect(const std::array<std::string, 4>& options, std::size_t from, std::size_t to);

}  // namespace vi::bank
