// The bank checker of tools/bank: any bytes as a bank file, and as a question source file
// beside another one.
#include <cstdint>
#include <string>

#include "bank/Kjv.h"
#include "bank/Rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const vi::bank::Kjv kjv = vi::bank::Kjv::load();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto bank = vi::bank::checkBank("fuzz.txt", text, kjv);
  (void)vi::bank::summary(bank);
  const std::vector<vi::bank::Sibling> siblings{{"other.json", std::string(text)}};
  const auto source = vi::bank::checkSource("fuzz.json", text, kjv, siblings);
  (void)vi::bank::summary(source);
  return 0;
}
