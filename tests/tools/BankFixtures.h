// Shared by the bank tool tests: the KJV (read once) and a small clean bank.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "bank/Kjv.h"

namespace vi::bank::testing {

inline const Kjv& kjv() {
  static const Kjv text = Kjv::load();
  return text;
}

using Json = nlohmann::ordered_json;

inline Json record(const std::string& id, const std::string& title, const std::string& type,
                   const std::array<std::string, 4>& options, const std::string& correct, const std::string& ref) {
  Json r = Json::object();
  r["id"] = id;
  r["question_title"] = title;
  r["question_type"] = type;
  for (std::size_t i = 0; i < 4; ++i) r["option_" + std::to_string(i + 1)] = options[i];
  r["correct_answer_value"] = correct;
  r["bible_ref"] = ref;
  const ParsedRef parsed = parseReference(ref);
  const std::string* text = parsed.ref ? kjv().find(*parsed.ref) : nullptr;
  r["verse"] = text ? bankVerse(*text) : std::string();
  r["points"] = "10";
  return r;
}

// Six records that pass every rule: four MC with the answer in positions
// 1, 2, 3 and 4, two TF (a third of the bank), every answer in its verse.
inline Json cleanBank() {
  Json bank = Json::object();
  bank["question"] = Json::array({
      record("1", "In the beginning God created the heaven and the\u2026", "MC", {"earth", "stars", "sea", "moon"},
             "earth", "Genesis 1:1"),
      record("2", "With what did David strike Goliath?", "MC", {"A spear", "A stone", "A sword", "An arrow"},
             "A stone", "1 Samuel 17:49"),
      record("3", "I am the rose of Sharon, and the\u00a0\u2026 of the valleys.", "MC",
             {"vine", "cedar", "lily", "fig tree"}, "lily\u00a0", "Song of Solomon 2:1"),
      record("4", "How many years did Methuselah live?", "MC", {"930", "950", "962", "969"}, "969", "Genesis 5:27"),
      record("5", "The LORD is my shepherd; I shall not want.", "TF", {"True", "False", "", ""}, "True",
             "Psalms 23:1"),
      record("6", "Jesus wept.", "TF", {"True", "False", "", ""}, "True", "John 11:35"),
  });
  return bank;
}

// The same questions as source entries: no id, verse or points.
inline Json cleanSource() {
  const Json bank = cleanBank();
  Json source = Json::array();
  for (Json r : bank["question"]) {
    r.erase("id");
    r.erase("verse");
    r.erase("points");
    source.push_back(r);
  }
  return source;
}

}  // namespace vi::bank::testing
