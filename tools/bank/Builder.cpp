/*
 * Turns the question sources into one JSON document of numbered records. Each entry passes a row
 * of checks; one that fails is noted as a problem and skipped, so a single run can report problems
 * from many entries. Record numbers and the rotation of correct options run on across the sources,
 * so the order of the sources affects both.
 */
#include "bank/Builder.h"

#include <map>
#include <nlohmann/json.hpp>

#include "bank/Text.h"

namespace vi::bank {

using Json = nlohmann::ordered_json;

// While slot walks the result, next walks the given options and steps over from. With from 2 and
// to 0, {a, b, c, d} becomes {c, a, b, d}.
std::array<std::string, 4> placeCorrect(const std::array<std::string, 4>& options, std::size_t from, std::size_t to) {
  std::array<std::string, 4> out;
  std::size_t next = 0;
  for (std::size_t slot = 0; slot < 4; ++slot) {
    if (slot == to) {
      out[slot] = options[from];
      continue;
    }
    if (next == from) ++next;
    out[slot] = options[next++];
  }
  return out;
}

BuildResult buildBank(const std::vector<SourceFile>& sources, const Kjv& kjv) {
  BuildResult result;
  Json records = Json::array();
  std::size_t mcCount = 0;

  for (const SourceFile& source : sources) {
    const auto fail = [&](const std::string& where, const std::string& what) {
      result.errors.push_back({source.name, where, what});
    };
    Json doc;
    try {
      doc = Json::parse(source.text);
    } catch (const nlohmann::json::exception& e) {
      fail("", std::string("not valid JSON: ") + e.what());
      continue;
    }
    if (!doc.is_array()) {
      fail("", "a source file must be a JSON array of question objects");
      continue;
    }
    for (std::size_t i = 0; i < doc.size(); ++i) {
      const std::string where = "entry " + std::to_string(i + 1);
      const Json& entry = doc[i];
      if (!entry.is_object()) {
        fail(where, "is not a JSON object");
        continue;
      }
      std::map<std::string_view, std::string> field;
      bool complete = true;
      for (std::string_view key : kSourceKeys) {
        const auto it = entry.find(std::string(key));
        if (it == entry.end() || !it->is_string()) {
          // The loop goes on after a bad field, so an entry lacking two fields yields two
          // problems.
          fail(where, "\"" + std::string(key) + (it == entry.end() ? "\" is missing" : "\" is not a text"));
          complete = false;
          continue;
        }
        field[key] = it->get<std::string>();
      }
      if (!complete) continue;

      const std::string& type = field["question_type"];
      if (type != "MC" && type != "TF") {
        fail(where, "question_type \"" + clip(type) + "\" is neither \"MC\" nor \"TF\"");
        continue;
      }
      const std::string& ref = field["bible_ref"];
      const ParsedRef parsed = parseReference(ref);
      // parsed.ref is empty for a malformed text or an unknown book. A well-formed reference can
      // still name a verse that does not exist, and whyNotInKjv explains just that case.
      const std::string* kjvText = parsed.ref ? kjv.find(*parsed.ref) : nullptr;
      if (!kjvText) {
        fail(where, "bible_ref \"" + clip(ref) + "\" is not a KJV reference" +
                        (parsed.ref ? " (" + whyNotInKjv(*parsed.ref, kjv) + ")" : ""));
        continue;
      }

      std::array<std::string, 4> options;
      for (std::size_t k = 0; k < 4; ++k) options[k] = field["option_" + std::to_string(k + 1)];
      if (type == "MC") {
        // The search does not stop at the first match, because a second one would leave the
        // correct position ambiguous.
        std::vector<std::size_t> matches;
        for (std::size_t k = 0; k < 4; ++k) {
          if (answersMatch(field["correct_answer_value"], options[k])) matches.push_back(k);
        }
        if (matches.size() != 1) {
          fail(where, "correct_answer_value \"" + clip(field["correct_answer_value"]) + "\" matches " +
                          (matches.empty() ? "no option" : "several options") + ", so it cannot be placed");
          continue;
        }
        // The fifth MC record returns to slot 0, as 4 % 4 is 0. The counter moves only for entries
        // that passed the checks, and TF records leave it alone.
        options = placeCorrect(options, matches.front(), mcCount % 4);
        ++mcCount;
      }

      // ordered_json keeps insertion order, so the order of these assignments is the order of the
      // keys in the bank.
      Json record = Json::object();
      record["id"] = std::to_string(records.size() + 1);
      record["question_title"] = field["question_title"];
      record["question_type"] = type;
      for (std::size_t k = 0; k < 4; ++k) record["option_" + std::to_string(k + 1)] = options[k];
      record["correct_answer_value"] = field["correct_answer_value"];
      record["bible_ref"] = ref;
      record["verse"] = bankVerse(*kjvText);
      record["points"] = std::string(kPoints);
      records.push_back(std::move(record));
    }
  }

  // One problem is enough to withhold the bank, as every skipped entry shifts the ids after it.
  if (!result.errors.empty()) return result;
  Json bank = Json::object();
  bank["question"] = std::move(records);
  // records was moved from just above, so the count is read from the bank.
  result.records = bank["question"].size();
  result.output = bank.dump(2, ' ', false, Json::error_handler_t::strict) + "\n";
  return result;
}

}  // namespace vi::bank
