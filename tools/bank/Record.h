// One question of the bank (or of a source file) as the checks see it, and
// the problems they find.
#pragma once

#include <array>
#include <string>

#include "bank/Kjv.h"

namespace vi::bank {

struct Problem {
  std::string file;
  std::string where;  // "id 12", "entry 3", or empty for the whole file
  std::string what;
  std::string line() const;
};

struct Record {
  std::string where;
  std::string id, title, type, correct, ref, verse, points;
  std::array<std::string, 4> options;
  int correctPosition = 0;       // 1..4 when exactly one option matches
  const Book* book = nullptr;    // set when the reference parsed
  int chapter = 0;               // set with `book`
  const std::string* kjvText = nullptr;  // set when the reference is in the KJV
};

}  // namespace vi::bank
