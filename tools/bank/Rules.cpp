/*
 * Checks a bank or a source file of questions and collects what is wrong with it. checkBank and
 * checkSource create a Checker, whose run parses the JSON, reads and checks the entries one by
 * one, and then makes the passes that need all records together: ids, duplicates, counts,
 * giveaways and shares. These steps share result_, and later ones rely on fields that earlier ones
 * filled in. Findings about the content are added as problems instead of stopping the run;
 * unreadable JSON or a wrong outer shape ends it early. summary turns the finished result into
 * text.
 */
#include "bank/Rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "bank/KeyWords.h"
#include "bank/Text.h"

namespace vi::bank {

namespace {

using Json = nlohmann::ordered_json;

std::string inQuotes(std::string_view text) { return "\"" + clip(text) + "\""; }

// Accepts ASCII digits alone, without sign or spaces. The text is not converted, so its length
// does not matter.
bool isDecimal(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Drops leading zeros so that "007" and "7" compare equal; "000" becomes "0". Working on text
// avoids overflow with long ids.
std::string canonicalId(std::string_view id) {
  std::size_t start = id.find_first_not_of('0');
  return start == std::string_view::npos ? "0" : std::string(id.substr(start));
}

std::string percent(std::size_t part, std::size_t whole) {
  char buffer[32];
  // An empty whole gives "0.0%" instead of a division by zero; 1 of 3 gives "33.3%".
  std::snprintf(buffer, sizeof buffer, "%.1f%%", whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return buffer;
}

// Holds the state of a single check. The KJV text and the allow-list are kept by reference and
// must outlive the object. run moves result_ out when it ends, so a Checker serves for one run.
class Checker {
 public:
  Checker(std::string_view file, Kind kind, const Kjv& kjv, const AllowList& allow) : kjv_(kjv), allow_(allow) {
    result_.file = std::string(file);
    result_.kind = kind;
  }

  // An empty `where` stands for the file as a whole.
  void problem(const std::string& where, std::string what) {
    result_.problems.push_back({result_.file, where, std::move(what)});
  }

  // Parses the document and returns its record array, or nullptr.
  const Json* records(const Json& doc) {
    if (result_.kind == Kind::Source) {
      if (!doc.is_array()) {
        problem("", "a source file must be a JSON array of question objects");
        return nullptr;
      }
      return &doc;
    }
    if (!doc.is_object()) {
      problem("", "the bank must be a JSON object");
      return nullptr;
    }
    for (const auto& [key, value] : doc.items()) {
      // A stray key is reported but does not stop the check, since the question array may still be
      // usable.
      if (key != "question") problem("", "unexpected top-level key " + inQuotes(key));
    }
    const auto it = doc.find("question");
    if (it == doc.end() || !it->is_array()) {
      problem("", "the bank must hold a \"question\" array");
      return nullptr;
    }
    // Points into the parsed document, which must stay alive while the entries are read; run keeps
    // it as a local.
    return &*it;
  }

  // Copies the fields of one entry into a Record and has it checked. An incomplete record is still
  // stored, so that it is counted and compared; an entry that is not an object yields a problem
  // and no record.
  void readRecord(const Json& entry, std::size_t index) {
    Record record;
    record.where = "entry " + std::to_string(index + 1);
    if (!entry.is_object()) {
      problem(record.where, "is not a JSON object");
      return;
    }
    const bool bank = result_.kind == Kind::Bank;
    if (bank) {
      const auto id = entry.find("id");
      if (id != entry.end() && id->is_string() && !id->get<std::string>().empty()) {
        // From here on messages name a bank record by its id, which is easier to find than a
        // position. Without a usable id the position is used, counted from 1.
        record.where = "id " + id->get<std::string>();
      } else {
        record.where = "record " + std::to_string(index + 1);
      }
    }

    const auto expected = [&] {
      std::vector<std::string_view> keys;
      if (bank) keys.assign(kBankKeys.begin(), kBankKeys.end());
      else keys.assign(kSourceKeys.begin(), kSourceKeys.end());
      return keys;
    }();
    std::vector<std::string_view> present;
    for (const auto& [key, value] : entry.items()) {
      if (std::find(expected.begin(), expected.end(), key) == expected.end()) {
        problem(record.where, "unexpected key " + inQuotes(key));
      } else {
        // The view is taken from expected and not from the loop's key, so present does not depend
        // on the lifetime of the JSON key strings.
        present.push_back(expected[static_cast<std::size_t>(
            std::find(expected.begin(), expected.end(), key) - expected.begin())]);
      }
    }
    bool complete = true;
    // Reports a missing or non-text field, clears `complete` and returns an empty text. Reading
    // goes on, so one run names all the bad fields of the entry.
    const auto text = [&](std::string_view key) -> std::string {
      const auto it = entry.find(std::string(key));
      if (it == entry.end()) {
        problem(record.where, "missing key \"" + std::string(key) + "\"");
        complete = false;
        return {};
      }
      if (!it->is_string()) {
        problem(record.where, "\"" + std::string(key) + "\" is not a text");
        complete = false;
        return {};
      }
      return it->get<std::string>();
    };
    if (bank) record.id = text("id");
    record.title = text("question_title");
    record.type = text("question_type");
    for (std::size_t i = 0; i < 4; ++i) record.options[i] = text("option_" + std::to_string(i + 1));
    record.correct = text("correct_answer_value");
    record.ref = text("bible_ref");
    if (bank) {
      record.verse = text("verse");
      record.points = text("points");
    }
    // The order is compared when the entry is complete, because a missing key would make the lists
    // differ as well. ordered_json keeps the keys as they stand in the file, and unexpected keys
    // are not in present, so they cause no second message here.
    if (complete && bank && !std::equal(present.begin(), present.end(), expected.begin(), expected.end())) {
      problem(record.where, "keys are not in the bank's order (id, question_title, ..., verse, points)");
    }
    // This must come before the move below, since it fills in the position, book, chapter and
    // verse text that the later passes read from the stored record.
    checkRecord(record, complete);
    result_.records.push_back(std::move(record));
  }

  // Applies the rules that concern one record alone. When `complete` is false, the checks on id,
  // points, title, type name, answer and reference are held back, so a field already reported as
  // missing does not cause further messages there.
  void checkRecord(Record& r, bool complete) {
    const bool bank = result_.kind == Kind::Bank;
    if (bank && complete) {
      if (!isDecimal(r.id)) problem(r.where, "id " + inQuotes(r.id) + " is not a decimal number");
      if (r.points != kPoints) problem(r.where, "points is " + inQuotes(r.points) + ", not \"10\"");
    }
    if (complete && removeSpaces(r.title).empty()) problem(r.where, "question_title is empty");

    if (r.type == "MC") {
      for (std::size_t i = 0; i < 4; ++i) {
        if (removeSpaces(r.options[i]).empty()) {
          problem(r.where, "MC option_" + std::to_string(i + 1) + " is empty");
          // Skipping blank options here keeps two blanks from also being reported as the same
          // answer.
          continue;
        }
        // Comparing with earlier options alone visits each pair once. Spaces are ignored, so "in
        // the ark" and "in  the ark" are the same answer.
        for (std::size_t j = 0; j < i; ++j) {
          if (removeSpaces(r.options[j]) == removeSpaces(r.options[i])) {
            problem(r.where, "MC option_" + std::to_string(j + 1) + " and option_" + std::to_string(i + 1) +
                                 " are the same answer " + inQuotes(r.options[i]));
          }
        }
      }
    } else if (r.type == "TF") {
      if (r.options[0] != "True") problem(r.where, "TF option_1 must be \"True\", not " + inQuotes(r.options[0]));
      if (r.options[1] != "False") problem(r.where, "TF option_2 must be \"False\", not " + inQuotes(r.options[1]));
      for (std::size_t i = 2; i < 4; ++i) {
        if (!r.options[i].empty()) {
          problem(r.where, "TF option_" + std::to_string(i + 1) + " must be empty, not " + inQuotes(r.options[i]));
        }
      }
    } else if (complete) {
      problem(r.where, "question_type " + inQuotes(r.type) + " is neither \"MC\" nor \"TF\"");
    }

    if (complete) {
      // Collects the positions, counted from 1, of the options that match the answer. Exactly one
      // match sets correctPosition. With matches at 1 and 3 the message lists "1, 3" and the
      // position stays 0, which keeps the record out of the position counts.
      std::vector<int> matches;
      for (std::size_t i = 0; i < 4; ++i) {
        if (answersMatch(r.correct, r.options[i])) matches.push_back(static_cast<int>(i + 1));
      }
      if (removeSpaces(r.correct).empty()) {
        problem(r.where, "correct_answer_value is empty");
      } else if (matches.empty()) {
        problem(r.where, "correct_answer_value " + inQuotes(r.correct) + " matches no option");
      } else if (matches.size() > 1) {
        std::string list;
        for (int m : matches) list += (list.empty() ? "" : ", ") + std::to_string(m);
        problem(r.where, "correct_answer_value " + inQuotes(r.correct) + " matches several options (" + list + ")");
      } else {
        r.correctPosition = matches.front();
      }
    }

    if (complete) checkReference(r);
  }

  // Fills the record in stages: book and chapter once the reference parses, kjvText once the verse
  // is found. The later passes test these pointers to learn how far a record got.
  void checkReference(Record& r) {
    const ParsedRef parsed = parseReference(r.ref);
    if (parsed.error == RefError::Form) {
      problem(r.where, "bible_ref " + inQuotes(r.ref) + " is not of the form \"Book Chapter:Verse\"");
      return;
    }
    if (parsed.error == RefError::UnknownBook) {
      problem(r.where, "bible_ref " + inQuotes(r.ref) + " names no known book (" + inQuotes(parsed.bookText) +
                           "; use the standard English names, e.g. \"Song of Solomon\", \"Psalms\")");
      return;
    }
    // Both error cases have returned above, so the reference is present here.
    r.book = parsed.ref->book;
    r.chapter = parsed.ref->chapter;
    // The pointer refers to text owned by the Kjv object, so the records in the returned result
    // must not be used after that object is gone.
    r.kjvText = kjv_.find(*parsed.ref);
    if (!r.kjvText) {
      problem(r.where, "bible_ref " + inQuotes(r.ref) + " is not in the KJV (" + whyNotInKjv(*parsed.ref, kjv_) + ")");
      return;
    }
    // Source records have no verse field. A bank verse must equal the escaped form that bankVerse
    // produces, character for character.
    if (result_.kind == Kind::Bank && r.verse != bankVerse(*r.kjvText)) {
      problem(r.where, "verse does not equal the KJV text of " + r.ref + " (has " + inQuotes(r.verse) + ")");
    }
  }

  void checkIds() {
    std::map<std::string, std::string> seen;
    for (const Record& r : result_.records) {
      if (!isDecimal(r.id)) continue;
      // Ids are compared without leading zeros, so "7" and "007" clash. The first holder is kept
      // and later ones are reported.
      const auto [it, inserted] = seen.emplace(canonicalId(r.id), r.id);
      if (!inserted) problem(r.where, "id is used more than once");
    }
  }

  struct Origin {
    std::string file;
    std::string where;
  };

  // Finds repeated questions by title and by reference plus answer. The siblings' entries go into
  // the maps first, so a clash is reported on this file's record. This file's records are then
  // added one by one, which makes a repeat within the file show up against the earlier record.
  void checkDuplicates(const std::vector<Sibling>& siblings) {
    std::map<std::string, Origin> titles;
    std::map<std::string, Origin> refAnswers;
    const auto refAnswerKey = [](const std::string& type, const std::string& ref, const std::string& correct) {
      // True-or-false answers are only "True" or "False", so two statements
      // about one verse are not the same question.
      return type == "MC" ? ref + "\n" + foldForDuplicates(correct) : std::string();
    };
    const auto describe = [&](const Origin& o) { return o.file == result_.file ? o.where : o.file + " " + o.where; };

    for (const Sibling& sibling : siblings) {
      // With exceptions turned off, broken JSON gives a discarded value, which is not an array, so
      // the sibling is passed over.
      const Json doc = Json::parse(sibling.text, nullptr, false);
      if (!doc.is_array()) continue;
      for (std::size_t i = 0; i < doc.size(); ++i) {
        const Json& e = doc[i];
        if (!e.is_object()) continue;
        const auto str = [&](const char* key) {
          const auto it = e.find(key);
          return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        const Origin origin{sibling.name, "entry " + std::to_string(i + 1)};
        // emplace keeps the first origin, and its outcome is ignored here: repeats among the
        // siblings themselves are not this file's problem.
        if (const std::string t = foldForDuplicates(str("question_title")); !t.empty()) titles.emplace(t, origin);
        if (const std::string k = refAnswerKey(str("question_type"), str("bible_ref"), str("correct_answer_value"));
            !k.empty()) {
          refAnswers.emplace(k, origin);
        }
      }
    }

    for (const Record& r : result_.records) {
      const Origin origin{result_.file, r.where};
      if (const std::string t = foldForDuplicates(r.title); !t.empty()) {
        const auto [it, inserted] = titles.emplace(t, origin);
        if (!inserted) problem(r.where, "same question as " + describe(it->second));
      }
      // The answer is tested separately because the key of an MC record holds the reference and a
      // line break, and so is not empty even when the answer is.
      if (const std::string k = refAnswerKey(r.type, r.ref, r.correct); !k.empty() && !removeSpaces(r.correct).empty()) {
        const auto [it, inserted] = refAnswers.emplace(k, origin);
        if (!inserted) problem(r.where, "same reference and answer as " + describe(it->second));
      }
    }
  }

  // Fills the statistics that checkDistribution and summary read, and builds the review report. A
  // record with an unknown type adds to the number of records but to neither mc nor tf.
  void countAndReport() {
    Stats& s = result_.stats;
    s.records = result_.records.size();
    for (const Record& r : result_.records) {
      if (r.type == "MC") {
        ++s.mc;
        // Records without a single matching option are left out, so the four positions may add up
        // to less than mc.
        if (r.correctPosition > 0) ++s.positions[static_cast<std::size_t>(r.correctPosition - 1)];
      } else if (r.type == "TF") {
        ++s.tf;
      }
      if (r.book) {
        s.books.insert(bookIndex(*r.book));
        // The conditional picks one of the two counters itself, and the increment then applies to
        // it.
        ++(r.book->testament == Testament::Old ? s.oldTestament : s.newTestament);
      }
      // The key words can be compared only when the verse was found.
      if (r.kjvText && (r.type == "MC" || r.type == "TF")) {
        const KeyWordResult kw = checkKeyWords(r.type, r.title, r.correct, *r.kjvText);
        if (kw.flagged) {
          std::string missing;
          for (const std::string& w : kw.missing) missing += (missing.empty() ? "" : ", ") + w;
          std::string detail = r.type == "TF"
                                   ? "TF, " + std::to_string(kw.missing.size()) + " of " + std::to_string(kw.words.size()) +
                                         " question words not in the verse: " + missing
                                   : "answer " + inQuotes(r.correct) + ", not in the verse: " + missing;
          result_.report.push_back({r.where, r.ref, std::move(detail)});
        }
      }
    }
  }

  void checkDistribution() {
    const Stats& s = result_.stats;
    // Returning here also protects the share below from a division by zero.
    if (s.records == 0) {
      problem("", "holds no questions");
      return;
    }
    const double tfShare = static_cast<double>(s.tf) / static_cast<double>(s.records);
    if (tfShare < kMinTfShare || tfShare > kMaxTfShare) {
      problem("", "TF share is " + percent(s.tf, s.records) + " (" + std::to_string(s.tf) + " of " +
                      std::to_string(s.records) + "); it must lie between 25% and 33.4%");
    }
    if (s.mc == 0) return;
    const double quarter = static_cast<double>(s.mc) / 4.0;
    // At least one record of slack is allowed, because small numbers cannot be split evenly. With
    // 10 MC records a quarter is 2.5, and the counts 2 and 3 must both pass.
    const double tolerance = std::max(1.0, kPositionTolerance * quarter);
    for (std::size_t i = 0; i < 4; ++i) {
      if (std::fabs(static_cast<double>(s.positions[i]) - quarter) > tolerance) {
        char buffer[160];
        std::snprintf(buffer, sizeof buffer,
                      "correct answer is in position %zu in %zu MC records; a quarter is %.2f (allowed +-%.2f)",
                      i + 1, s.positions[i], quarter, tolerance);
        problem("", buffer);
      }
    }
  }

  // The records of the sibling source files, as far as the giveaway checks need them.
  static std::vector<std::pair<std::string, Record>> siblingRecords(const std::vector<Sibling>& siblings) {
    std::vector<std::pair<std::string, Record>> out;
    for (const Sibling& sibling : siblings) {
      const Json doc = Json::parse(sibling.text, nullptr, false);
      if (!doc.is_array()) continue;
      for (std::size_t i = 0; i < doc.size(); ++i) {
        const Json& e = doc[i];
        if (!e.is_object()) continue;
        const auto str = [&](const char* key) {
          const auto it = e.find(key);
          return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        Record r;
        // Counts array positions, including skipped elements, so the number leads to the right
        // place in the sibling file.
        r.where = "entry " + std::to_string(i + 1);
        r.title = str("question_title");
        r.type = str("question_type");
        r.correct = str("correct_answer_value");
        r.ref = str("bible_ref");
        for (std::size_t k = 0; k < 4; ++k) r.options[k] = str(("option_" + std::to_string(k + 1)).c_str());
        const ParsedRef parsed = parseReference(r.ref);
        // Without a parsed reference there is no book to group by, so the record could not take
        // part in a leak.
        if (!parsed.ref) continue;
        r.book = parsed.ref->book;
        r.chapter = parsed.ref->chapter;
        out.emplace_back(sibling.name, std::move(r));
      }
    }
    return out;
  }

  // Runs both giveaway searches and sorts the findings into problems and allowed cases. An allowed
  // case is kept with the reason from its allow-list entry, so it stays visible in the summary.
  void checkGiveaways(const std::vector<Sibling>& siblings) {
    // This file's records come first, so an index below `own` means one of them. It is a copy
    // because result_.records is still needed unchanged for the figures, and files runs parallel
    // to it.
    std::vector<Record> all = result_.records;
    const std::size_t own = all.size();
    std::vector<std::string> files(own, result_.file);
    for (auto& [name, record] : siblingRecords(siblings)) {
      files.push_back(name);
      all.push_back(std::move(record));
    }
    const auto describe = [&](std::size_t i) {
      const Record& r = all[i];
      return (files[i] == result_.file ? r.where : files[i] + " " + r.where) + " (" + r.ref + ")";
    };
    const auto join = [](const std::vector<std::string>& list) {
      std::string out;
      for (const std::string& w : list) out += (out.empty() ? "" : ", ") + w;
      return out;
    };
    // One flag per allow-list entry, set when a finding uses it; several findings may share an
    // entry.
    std::vector<bool> used(allow_.entries.size(), false);

    const std::vector<OwnTitleGiveaway> giveaways = ownTitleGiveaways(result_.records);
    // Passing `own` as the limit keeps out leaks between two sibling records.
    const std::vector<SiblingLeak> leaks = siblingLeaks(all, own);
    // These counts include the findings that the allow-list excuses.
    result_.ownTitleGiveaways = giveaways.size();
    result_.siblingLeaks = leaks.size();
    for (const OwnTitleGiveaway& g : giveaways) {
      const Record& r = result_.records[g.record];
      const std::string what = "answer " + inQuotes(r.correct) + " stands in its own title (" + join(g.words) + ")";
      const int entry = allow_.find(kOwnTitleCheck, r.title);
      // A negative result from find is taken as no matching entry; other values index into the
      // entries.
      if (entry < 0) {
        problem(r.where, what);
      } else {
        used[static_cast<std::size_t>(entry)] = true;
        result_.allowed.push_back(r.where + ": " + what + "; allowed: " + allow_.entries[static_cast<std::size_t>(entry)].reason);
      }
    }

    for (const SiblingLeak& leak : leaks) {
      const Record& r = all[leak.record];
      const Record& s = all[leak.sibling];
      const std::string what = "answer " + inQuotes(r.correct) + " stands in the title of " + describe(leak.sibling) +
                               ", which shares " + join(leak.shared) + ": " + inQuotes(s.title);
      const int entry = allow_.find(kSiblingCheck, r.title, s.title);
      const std::string where = leak.record < own ? r.where : describe(leak.record);
      // siblingLeaks guarantees that one side of the pair lies below `own`. With own = 3, record 5
      // and sibling 1, the answer belongs to another file, so the problem is put on record 1,
      // whose title gives it away.
      if (entry < 0) {
        // A leak found from a sibling file's record is named on this file's record.
        if (leak.record < own) problem(where, what);
        else problem(all[leak.sibling].where, "title gives away the answer " + inQuotes(r.correct) + " of " + describe(leak.record));
      } else {
        used[static_cast<std::size_t>(entry)] = true;
        result_.allowed.push_back(where + ": " + what + "; allowed: " + allow_.entries[static_cast<std::size_t>(entry)].reason);
      }
    }

    // In a bank every entry must still be needed; a source file sees only its part.
    if (result_.kind == Kind::Bank) {
      for (std::size_t i = 0; i < used.size(); ++i) {
        if (used[i]) continue;
        const Allowance& a = allow_.entries[i];
        problem("", "allow-list entry " + std::to_string(i + 1) + " (" + a.check + ", " + inQuotes(a.question) +
                        ") matches nothing in the bank; remove it");
      }
    }
  }

  // Judges the shares that measure collected, so result_.figures must be set before this is
  // called.
  void checkFigures() {
    const Figures& f = result_.figures;
    for (const Framing framing : kFramings) {
      const Share& share = f.trueByFraming[static_cast<std::size_t>(framing)];
      // A framing with 19 records is not judged, one with 20 is.
      if (share.total < kMinJudgedRecords) continue;
      // The bounds themselves are allowed: 9 True of 20 is 45% and passes, 8 of 20 is 40% and is
      // reported.
      if (share.value() < kMinTrueShare || share.value() > kMaxTrueShare) {
        problem("", "TF statements framed \"" + std::string(framingName(framing)) + "\" are True in " +
                        percent(share.hits, share.total) + " (" + std::to_string(share.hits) + " of " +
                        std::to_string(share.total) + "); it must lie between 45% and 55%");
      }
    }
    // There is just an upper bound here: 27 of 100 passes, 28 of 100 is reported.
    if (f.longest.total >= kMinJudgedRecords && f.longest.value() > kMaxLongestShare) {
      problem("", "the correct MC answer is the longest option in " + percent(f.longest.hits, f.longest.total) + " (" +
                      std::to_string(f.longest.hits) + " of " + std::to_string(f.longest.total) +
                      "); it must be at most 27%");
    }
    if (f.capitalOdd.total >= kMinJudgedRecords && f.capitalOdd.value() > kMaxCapitalOddShare) {
      problem("", "the option capitalised unlike the other three is the correct MC answer in " +
                      percent(f.capitalOdd.hits, f.capitalOdd.total) + " (" + std::to_string(f.capitalOdd.hits) +
                      " of " + std::to_string(f.capitalOdd.total) + "); it must be at most 27%");
    }
  }

  // The order matters. readRecord must fill the records before the other passes, countAndReport
  // must precede checkDistribution, and the figures must be measured before checkFigures.
  CheckResult run(std::string_view json, const std::vector<Sibling>& siblings) {
    Json doc;
    try {
      // This parse may throw, so that the parser's own message reaches the user.
      doc = Json::parse(json);
    } catch (const nlohmann::json::exception& e) {
      problem("", std::string("not valid JSON: ") + e.what());
      return std::move(result_);
    }
    const Json* list = records(doc);
    if (!list) return std::move(result_);
    for (std::size_t i = 0; i < list->size(); ++i) readRecord((*list)[i], i);
    if (result_.kind == Kind::Bank) checkIds();
    checkDuplicates(siblings);
    countAndReport();
    checkGiveaways(siblings);
    result_.figures = measure(result_.records);
    // The shares are rules for the finished bank; a source file is just required to hold
    // something. For a bank, checkDistribution reports the empty case.
    if (result_.kind == Kind::Bank) {
      checkDistribution();
      checkFigures();
    } else if (result_.records.empty()) {
      problem("", "holds no questions");
    }
    return std::move(result_);
  }

 private:
  const Kjv& kjv_;
  const AllowList& allow_;
  CheckResult result_;
};

}  // namespace

std::string Problem::line() const {
  return where.empty() ? file + ": " + what : file + ": " + where + ": " + what;
}

std::string ReportLine::line(std::string_view file) const {
  return std::string(file) + ": " + where + " (" + ref + "): " + detail;
}

bool CheckResult::reportTooLarge() const {
  // An empty result is not too large, and a report exactly at the limit already is. The comparison
  // multiplies, so no division by the record count is needed.
  return stats.records > 0 &&
         static_cast<double>(report.size()) >= kReportLimit * static_cast<double>(stats.records);
}

CheckResult checkBank(std::string_view file, std::string_view json, const Kjv& kjv, const AllowList& allow) {
  // A bank is checked without siblings, so duplicates and leaks are searched within the bank
  // itself.
  return Checker(file, Kind::Bank, kjv, allow).run(json, {});
}

CheckResult checkSource(std::string_view file, std::string_view json, const Kjv& kjv,
                        const std::vector<Sibling>& siblings, const AllowList& allow) {
  return Checker(file, Kind::Source, kjv, allow).run(json, siblings);
}

// Explains a failed look-up, and makes sense just for a reference that Kjv::find did not find;
// ref.book must be set. The chapter is tested first, since a chapter that does not exist has no
// useful verse count. John 22:1 gives "John has 21 chapters", John 3:40 gives "John 3 has 36
// verses".
std::string whyNotInKjv(const Reference& ref, const Kjv& kjv) {
  const int chapters = kjv.chapters(*ref.book);
  if (ref.chapter > chapters) {
    return std::string(ref.book->name) + " has " + std::to_string(chapters) + (chapters == 1 ? " chapter" : " chapters");
  }
  return std::string(ref.book->name) + " " + std::to_string(ref.chapter) + " has " +
         std::to_string(kjv.verses(*ref.book, ref.chapter)) + " verses";
}

// Formats a finished result without checking anything itself; the verdicts shown come from the
// stored figures and reportTooLarge.
std::string summary(const CheckResult& result) {
  const Stats& s = result.stats;
  std::ostringstream out;
  out << "records: " << s.records << "\n";
  out << "books covered: " << s.books.size() << " of 66\n";
  if (s.books.size() < 66) {
    std::string missing;
    for (std::size_t i = 0; i < books().size(); ++i) {
      // The set holds indexes from bookIndex, so the loop counter can be looked up in it directly,
      // and the missing books come out in canonical order.
      if (!s.books.contains(i)) missing += (missing.empty() ? "" : ", ") + std::string(books()[i].name);
    }
    out << "books missing: " << missing << "\n";
  }
  out << "testaments: Old " << s.oldTestament << " (" << percent(s.oldTestament, s.records) << "), New "
      << s.newTestament << " (" << percent(s.newTestament, s.records) << ")\n";
  out << "types: MC " << s.mc << " (" << percent(s.mc, s.records) << "), TF " << s.tf << " ("
      << percent(s.tf, s.records) << ")\n";
  out << "correct MC position:";
  // Shares are taken of all MC records, so they fall short of 100% together when some records have
  // no position.
  for (std::size_t i = 0; i < 4; ++i) out << " " << i + 1 << "=" << s.positions[i] << " (" << percent(s.positions[i], s.mc) << ")";
  out << "\n";
  out << "review report: " << result.report.size() << " of " << s.records << " records ("
      << percent(result.report.size(), s.records) << ") have answer words not found in the verse"
      << (result.reportTooLarge() ? " -- too many, the limit is under 5%" : "") << "\n";
  for (const ReportLine& line : result.report) out << "  " << line.line(result.file) << "\n";

  const Figures& f = result.figures;
  const auto share = [](const Share& s) {
    return std::to_string(s.hits) + " of " + std::to_string(s.total) + " (" + percent(s.hits, s.total) + ")";
  };
  // Both totals include the allowed findings, and the number in brackets covers the two kinds
  // together.
  out << "answers found in their own title: " << result.ownTitleGiveaways << "; in another record's title: "
      << result.siblingLeaks << " (" << result.allowed.size() << " of them kept by the allow-list)\n";
  for (const std::string& line : result.allowed) out << "  " << line << "\n";
  out << "TF statements that are True, by framing (45% to 55% from " << kMinJudgedRecords << " records):\n";
  for (const Framing framing : kFramings) {
    out << "  " << framingName(framing) << ": " << share(f.trueByFraming[static_cast<std::size_t>(framing)]) << "\n";
  }
  out << "correct MC answer is the longest option: " << share(f.longest) << " (at most 27%)\n";
  out << "correct MC answer is the option capitalised unlike the others: " << share(f.capitalOdd)
      << " (at most 27%)\n";
  return out.str();
}

}  // namespace vi::bank
