// The question bank: any bytes through the game's bank reader. Whatever it takes, a general
// JSON reader must take too and read the same texts; whatever a general reader takes in the
// bank's shape, it must take too (unless a value it leaves out nests too deeply). Every record
// it keeps then goes through the answer matcher, as a question on screen would.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/Random.h"
#include "app/Utility.h"
#include "content/Answer.h"
#include "content/Bank.h"

namespace {

using nlohmann::json;
using vz::BankRecord;

// The shape the game needs: {"question": [records]}, each record's fields texts or null.
bool bankShaped(const json& tree) {
  if (!tree.is_object()) return false;
  auto it = tree.find("question");
  if (it == tree.end() || !it->is_array() || it->empty()) return false;
  for (const auto& rec : *it) {
    if (!rec.is_object()) return false;
    for (int f = 0; f < BankRecord::kFieldCount; ++f) {
      auto v = rec.find(std::string(BankRecord::key(static_cast<BankRecord::Field>(f))));
      if (v != rec.end() && !v->is_string() && !v->is_null()) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The general reader keeps the last of two equal keys; the bank's reader refuses a record
  // whose field ever holds something other than a text. Equal keys are noted to allow for it.
  std::vector<std::set<std::string>> keys;
  bool repeatedKey = false;
  const json tree = json::parse(
      text,
      [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) keys.emplace_back();
        else if (event == json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
        else if (event == json::parse_event_t::key && !keys.empty() && !keys.back().insert(parsed.get<std::string>()).second)
          repeatedKey = true;
        return true;
      },
      /*allow_exceptions=*/false);
  // The general reader refuses a number too great for a double, which JSON allows and the bank's
  // reader takes (a bank's numbers are never read): then there is no tree to compare with.
  bool tooGreat = false;
  if (tree.is_discarded()) {
    try {
      (void)json::parse(text);
    } catch (const json::out_of_range&) {
      tooGreat = true;
    } catch (const json::exception&) {
    }
  }
  vz::Bank bank;
  std::string refusal;
  try {
    bank = vz::Bank::parse(text, "bank");
  } catch (const vz::ContentError& e) {
    refusal = e.what();
  }
  if (!refusal.empty()) {
    // The general reader stops at a NUL byte as at the end of the text; the bank's reader
    // refuses one, as JSON does.
    const bool nul = text.find('\0') != std::string::npos;
    if (bankShaped(tree) && !nul && !repeatedKey && refusal.find("nested too deeply") == std::string::npos)
      std::abort();
    return 0;
  }
  if (tooGreat) return 0;
  if (tree.is_discarded() || !bankShaped(tree)) std::abort();
  const auto& want = tree["question"];
  if (want.size() != bank.size()) std::abort();
  vz::Answer answer;
  for (std::size_t i = 0; i < bank.size(); ++i) {
    const BankRecord& rec = bank.records()[i];
    for (int f = 0; f < BankRecord::kFieldCount; ++f) {
      const auto field = static_cast<BankRecord::Field>(f);
      auto v = want[i].find(std::string(BankRecord::key(field)));
      const bool has = v != want[i].end() && v->is_string();
      if (has != rec.has(field)) std::abort();
      if (has && v->get_ref<const std::string&>() != rec.get(field)) std::abort();
    }
    for (int slot = 1; slot <= 4; ++slot)
      (void)answer.isCorrect(rec.value(BankRecord::Correct),
                             rec.value(static_cast<BankRecord::Field>(BankRecord::Option1 + slot - 1)));
  }
  vz::Utility::shuffleObject(bank.records());
  return 0;
}
