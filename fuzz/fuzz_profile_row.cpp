// The profile row: every column of the table with a value of any kind (no value, integer, real,
// any bytes of text), or missing, turned into the player record by the store's own code; then
// everything the game asks of the player record at start and in play.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/storage/Database.h"
#include "profile/Player.h"
#include "profile/SqlHelper.h"

namespace {

// The table's columns, as the store writes them.
const char* const kColumns[] = {
    "uid", "user_name", "game_version", "credits", "easy_score", "med_score", "hard_score", "show_onboarding",
    "show_notification", "show_purchase_notification", "mute_sound", "last_played", "correct_answers",
    "wrong_answers_easy", "wrong_answers_med", "wrong_answers_hard", "recently_earned_ll", "next_ll_id_unlocked",
    "bible_ll_unlocked", "bible_ll_empty", "bible_ll_downloaded", "bible_ll_usage_easy", "bible_ll_usage_med",
    "bible_ll_usage_hard", "usage_credits_bible_ll_easy", "usage_credits_bible_ll_med", "usage_credits_bible_ll_hard",
    "shock_ll_unlocked", "shock_ll_empty", "shock_ll_downloaded", "shock_ll_usage_easy",
    "shock_ll_usage_med", "shock_ll_usage_hard", "usage_credits_shock_ll_easy", "usage_credits_shock_ll_med",
    "usage_credits_shock_ll_hard", "freeze_ll_unlocked", "freeze_ll_empty", "freeze_ll_downloaded",
    "freeze_ll_usage_easy", "freeze_ll_usage_med", "freeze_ll_usage_hard", "usage_credits_freeze_ll_easy",
    "usage_credits_freeze_ll_med", "usage_credits_freeze_ll_hard", "call_ll_unlocked", "call_ll_empty",
    "call_ll_downloaded", "call_ll_usage_easy", "call_ll_usage_med", "call_ll_usage_hard",
    "usage_credits_call_ll_easy", "usage_credits_call_ll_med", "usage_credits_call_ll_hard"};

// A cursor over the fuzz input: `p` points at the next unread byte and `n` counts what is left, so
// whatever advances one must reduce the other by the same amount.
struct Input {
  const std::uint8_t* p;
  std::size_t n;
  // Past the end it gives 0 instead of failing, so a short input still decodes: each column left
  // over reads kind 0 and gets no value.
  std::uint8_t byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  // Takes eight bytes, highest first, with zeros standing in for missing ones: a lone last byte
  // 0x01 gives 0x0100000000000000, not 1.
  std::int64_t integer() {
    std::int64_t v = 0;
    // The shift is done unsigned, so high bits move through the sign position without signed
    // overflow.
    for (int i = 0; i < 8; ++i) v = static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << 8 | byte());
    return v;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  platform::DbRow row;
  for (const char* name : kColumns) {
    const std::uint8_t kind = in.byte();
    // Skipped before the name is added: names and values are paired by position, so each name
    // pushed below needs exactly one value from the switch.
    if (kind % 6 == 5) continue;  // a column the row does not have
    row.names.emplace_back(name);
    switch (kind % 6) {
      case 0: row.values.emplace_back(std::monostate{}); break;
      case 1: row.values.emplace_back(in.integer()); break;
      case 2: {
        double d;
        const std::int64_t bits = in.integer();
        // Copying the bits reaches every double, including NaN, the infinities and negative zero.
        std::memcpy(&d, &bits, sizeof d);
        row.values.emplace_back(d);
        break;
      }
      // Text that is a small number, -128 to 127: byte 0xFF becomes "-1".
      case 3: row.values.emplace_back(std::to_string(static_cast<std::int8_t>(in.byte()))); break;
      default: {
        // `std::min` takes `in.n` by reference, so it sees the count after `byte()` has used up
        // the length byte. With 3 bytes left and a length byte of 200, `len` is 2.
        const std::size_t len = std::min<std::size_t>(in.byte(), in.n);
        row.values.emplace_back(std::string(reinterpret_cast<const char*>(in.p), len));
        in.p += len;
        in.n -= len;
      }
    }
  }
  nlohmann::json record = vz::SqlHelper::recordFromRow(row);

  // One player serves every run in the process, so its user object is replaced before anything is
  // asked of it.
  static vz::Player& player = vz::Player::getInstance();
  player.getUserObj() = std::move(record["profile"]);
  for (const char* level : {"easy", "med", "hard"}) {
    // The getters without a level argument are asked again after each change of the level choice.
    player.updateLevelChoice(level);
    (void)player.getScore();
    (void)player.getHighScore();
    (void)player.getWrongAnswerTally();
    for (const char* ll : {"bible", "shock", "freeze", "call"}) {
      (void)player.getLLCredit(ll);
      (void)player.getCartItem(ll, level);
    }
  }
  (void)player.getLives();
  (void)player.getCorrectAnswerTally();
  (void)player.getMuteState();
  (void)player.getOnBoardingValue();
  (void)player.getCredit();
  (void)player.getCartTotal();
  (void)player.getNewLLEarnedName();
  (void)player.getNewLLEarnedID();
  (void)player.get_LL_Name_By_ID();
  (void)player.getPurchaseNotificationState();
  (void)player.getNotificationState();
  for (const char* ll : {"bible", "shock", "freeze", "call"}) {
    (void)player.get_LL_ID(ll);
    (void)player.get_LL_UnLock_Value(ll);
    (void)player.get_LL_UnLock_Status(ll);
    (void)player.get_LL_Unlock_Talley(ll);
    (void)player.get_LL_DownLoad_Status(ll);
  }
  return 0;
}
