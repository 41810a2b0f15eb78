// Verse look-up for question writers: "1 Samuel 17:49", "John 3:16-18",
// "Psalms 23"; the book name may be written loosely ("psalm", "1samuel").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bank/Kjv.h"

namespace vi::bank {

struct LookupResult {
  std::vector<std::string> lines;  // "Book C:V text", one per verse
  std::string error;               // set when nothing was found
  const Book* book = nullptr;
};

// Finds the book a writer most likely meant, or nullptr (with the candidates
// in `candidates` when the name is ambiguous).
const Book* guessBook(std::string_view name, std::vector<const Book*>* candidates = nullptr);

LookupResult lookup(std::string_view query, const Kjv& kjv);

}  // namespace vi::bank
