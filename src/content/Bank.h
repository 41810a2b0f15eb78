#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vz {

// One question of the bank. Its texts point into the bank's own copy of the file, which the
// bank keeps for as long as it lives; a record is small and cheap to move.
struct BankRecord {
  enum Field : std::uint8_t {
    Id,
    Title,
    Type,
    Option1,
    Option2,
    Option3,
    Option4,
    Correct,
    Ref,
    Verse,
    Points,
    kFieldCount
  };
  std::array<std::string_view, kFieldCount> text{};
  std::uint16_t present = 0;  // one bit per field that the record holds as a text

  bool has(Field f) const { return (present >> f) & 1u; }
  std::string_view get(Field f) const { return text[f]; }
  // The text of a field, or none when the record does not hold it (missing or null).
  std::optional<std::string> value(Field f) const {
    if (!has(f)) return std::nullopt;
    return std::string(text[f]);
  }
  std::string_view id() const { return text[Id]; }
  std::string_view title() const { return text[Title]; }
  std::string_view option(int slot) const { return text[Option1 + slot - 1]; }

  // The key of a field in the file ("option_1" for Option1).
  static std::string_view key(Field f);
};

// The question bank read from its JSON file into typed records: an object whose "question" key
// holds a list of records, each an object of texts. Anything else in the file is checked as JSON
// and left out. A file that does not have that shape is refused with a plain sentence naming the
// place: bad JSON or bad UTF-8 by line and column, a field of the wrong kind by its record and key.
class Bank {
 public:
  // Files above this are refused before they are read: 40 times the bank that ships.
  static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
  // Values that are not records (left out of the bank) may nest this deep.
  static constexpr int kMaxDepth = 64;

  Bank() = default;
  // Takes the file's bytes and parses them where they lie. Throws ContentError.
  static Bank parse(std::string text, const std::string& fileName = "the file");

  std::vector<BankRecord>& records() { return records_; }
  const std::vector<BankRecord>& records() const { return records_; }
  std::size_t size() const { return records_.size(); }
  // What the bank keeps in memory: the file, the decoded texts and the records.
  std::size_t bytesKept() const;

  // Where the texts that had escapes go, decoded: blocks that never move.
  struct Side {
    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t bytes = 0;  // allocated in all
    char* free = nullptr;   // the unused end of the last block
    std::size_t left = 0;
    char* take(std::size_t n);
  };
 private:
  std::unique_ptr<std::string> text_;  // the file; texts without escapes point into it
  Side side_;
  std::vector<BankRecord> records_;
};

}  // namespace vz
