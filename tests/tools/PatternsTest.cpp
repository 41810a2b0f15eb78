/*
 * Exercises the checks that find questions whose answer can be guessed without knowing the verse:
 * words echoed in titles, lopsided framings of True/False statements, and options that stand out
 * by length or capital letter. The first tests hand Records built by mc and tf straight to the
 * pattern functions. The later ones add JSON records to the clean fixture, run checkBank or
 * checkSource over the dumped text and search the problem lines for an expected part. In those
 * runs the fixture's own records count towards every share, so a change to the fixture can shift
 * the expected figures.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "BankFixtures.h"
#include "bank/Patterns.h"
#include "bank/Rules.h"

namespace vi::bank {
namespace {

using testing::cleanBank;
using testing::cleanSource;
using testing::Json;
using testing::kjv;
using testing::record;

// Fills a Record by hand, without going through the JSON reader. The reference must parse, because
// parsed.ref is dereferenced unchecked, and callers that read kjvText through the pointer also
// need a verse that exists.
Record mc(std::string title, std::array<std::string, 4> options, std::string correct, const std::string& ref) {
  Record r;
  r.title = std::move(title);
  r.type = "MC";
  r.options = std::move(options);
  r.correct = std::move(correct);
  for (std::size_t i = 0; i < 4; ++i) {
    // Positions count from 1, so "AM" in {"SEE", "GO", "AM", "SAY"} gets 3. The comparison reads
    // r.correct because the parameter has already been moved from. If two options were equal to
    // the answer, the later one would win.
    if (r.options[i] == r.correct) r.correctPosition = static_cast<int>(i + 1);
  }
  r.ref = ref;
  const ParsedRef parsed = parseReference(ref);
  r.book = parsed.ref->book;
  r.chapter = parsed.ref->chapter;
  r.kjvText = kjv().find(*parsed.ref);
  return r;
}

// Reuses mc with the fixed labels, so a true statement gets correctPosition 1 and a false one 2.
// The type has to be set afterwards, since mc writes "MC".
Record tf(std::string title, bool isTrue, const std::string& ref) {
  Record r = mc(std::move(title), {"True", "False", "", ""}, isTrue ? "True" : "False", ref);
  r.type = "TF";
  return r;
}

// Joins the problem lines for failure messages, so a failed expectation shows what the checker did
// report.
std::string allLines(const CheckResult& result) {
  std::string out;
  for (const Problem& p : result.problems) out += p.line() + "\n";
  return out;
}

// Matches any part of a printed line, so a test can leave out the rest of the wording. An
// expectation that a problem is absent therefore depends on the part being spelled just as the
// checker prints it.
bool hasProblem(const CheckResult& result, const std::string& part) {
  return std::any_of(result.problems.begin(), result.problems.end(),
                     [&](const Problem& p) { return p.line().find(part) != std::string::npos; });
}

// Each echoed list holds the answer's own words in lower case, not the title's: "breathe" in the
// title reports "breath", and the figure 30 reports "thirty". In the Sodom case "the" also stands
// in both texts but is not reported, while "AM" is, because that answer has no other word. The
// charity case is no giveaway: the title names three of the four options, so it does not single
// out the right one.
TEST(OwnTitle, FlagsAnAnswerThatOnlyItsOwnTitleEchoes) {
  struct Case {
    const char* name;
    Record r;
    std::vector<std::string> echoed;  // empty: not a giveaway
  };
  const Case cases[] = {
      {"a stop word answer echoed", mc("God said to Moses, I AM THAT I\u2026", {"SEE", "GO", "AM", "SAY"}, "AM", "Exodus 3:14"),
       {"am"}},
      {"a place in the title",
       mc("Where was Lot sitting when the angels came to Sodom?",
          {"in the gate of Sodom", "by the river", "in the field", "on his roof"}, "in the gate of Sodom", "Genesis 19:1"),
       {"sodom"}},
      {"a word form of the title's verb",
       mc("What did God breathe into man's nostrils?", {"a strong wind", "the breath of life", "a bright light", "a sweet smell"},
          "the breath of life", "Genesis 2:7"),
       {"breath"}},
      {"a number written in figures in the title",
       mc("How many sons had Jair, who rode on 30 ass colts?", {"twelve", "forty", "thirty", "seventy"}, "thirty",
          "Judges 10:4"),
       {"thirty"}},
      {"wrong options echo the title as well",
       mc("And now abideth faith, hope, charity, these three; but the greatest of these is\u2026",
          {"Faith", "Hope", "Charity", "Peace"}, "Charity", "1 Corinthians 13:13"),
       {}},
      {"nothing echoed",
       mc("With what did David strike Goliath?", {"A spear", "A stone", "A sword", "An arrow"}, "A stone", "1 Samuel 17:49"),
       {}},
  };
  // Records are added in the order of the cases, so the index of a case is also the index of its
  // record. The TF record comes after them and must stay last for this to hold.
  std::vector<Record> records;
  for (const Case& c : cases) records.push_back(c.r);
  records.push_back(tf("Jesus wept, and Jesus is the answer.", true, "John 11:35"));  // TF is never judged here

  const std::vector<OwnTitleGiveaway> found = ownTitleGiveaways(records);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // A giveaway refers to its record by index in the vector that was passed in, which is what
    // ties it back to the case.
    const auto it = std::find_if(found.begin(), found.end(), [&](const OwnTitleGiveaway& g) { return g.record == i; });
    if (cases[i].echoed.empty()) {
      EXPECT_EQ(it, found.end());
    } else {
      ASSERT_NE(it, found.end());
      EXPECT_EQ(it->words, cases[i].echoed);
    }
  }
  // Four cases have a non-empty echoed list. The total also covers what the loop cannot see: a
  // finding for the TF record at index 6, or a second finding for the same case.
  EXPECT_EQ(found.size(), 4u);
}

// A leak pairs the record whose answer is given away with the sibling whose title states it. Both
// are indices into the vector, so putting a new record anywhere but at the end means renumbering
// the expected pairs.
TEST(SiblingTitle, FlagsAnAnswerAnotherTitleOfTheStoryStates) {
  // Records 0 to 3 lie close together in Numbers 22 and yield every expected leak. Record 6 names
  // both Balaam and his ass, but at Numbers 31:8, and record 7 does so in 2 Peter; neither may be
  // paired with record 0.
  const std::vector<Record> records = {
      /*0*/ mc("What animal did Balaam ride upon?", {"his camel", "his ass", "his horse", "his mule"}, "his ass",
               "Numbers 22:21"),
      /*1*/ mc("How many times did Balaam smite his ass?", {"two", "three", "four", "seven"}, "three", "Numbers 22:28"),
      /*2*/ mc("Who stood in the way of Balaam with his sword drawn?",
               {"a soldier", "the angel of the LORD", "Balak", "a lion"}, "the angel of the LORD", "Numbers 22:23"),
      /*3*/ tf("Balaam's ass saw the angel of the LORD standing in the way.", true, "Numbers 22:23"),
      // Shares the answer but nothing telling: "God" and "king" tie every question together.
      /*4*/ mc("Which king did God send to Balak?", {"Og", "Sihon", "Agag", "Balaam"}, "Balaam", "Numbers 22:5"),
      /*5*/ tf("God told Balaam not to go with the king's men.", true, "Numbers 22:12"),
      // The same words far from the story, and in another book.
      /*6*/ tf("Balaam rode upon his ass to the mountains of Moab.", true, "Numbers 31:8"),
      /*7*/ tf("Peter says Balaam was rebuked when the dumb ass spake; Balaam rode his ass.", true, "2 Peter 2:16"),
      // "ass" and "as" share a stem, but a stop word is never the answer's word.
      /*8*/ mc("Isaiah says the ox knoweth his owner. Which animal knoweth his master's crib?",
               {"ass", "camel", "sheep", "dog"}, "ass", "Isaiah 1:3"),
      /*9*/ tf("Isaiah says though your sins be as scarlet, they shall be as white as snow.", true, "Isaiah 1:18"),
  };
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (const SiblingLeak& leak : siblingLeaks(records)) pairs.emplace_back(leak.record, leak.sibling);
  // "his ass" leaks through both Balaam titles; "the angel of the LORD" through the statement.
  const std::vector<std::pair<std::size_t, std::size_t>> expected = {{0, 1}, {0, 3}, {2, 3}};
  // Comparing whole vectors fixes the order as well: by record first, then by sibling.
  EXPECT_EQ(pairs, expected);
  // The first leak is the pair (0, 1). Both titles contain "did" and "Balaam", but only the
  // telling word is listed, in lower case.
  EXPECT_EQ(siblingLeaks(records)[0].shared, std::vector<std::string>{"balaam"});

  // Only pairs that touch the first `checked` records count.
  EXPECT_TRUE(siblingLeaks(records, 0).empty());
  // With two records checked, (0, 1) and (0, 3) each have an index below 2 and count. The pair (2,
  // 3) has none and drops out.
  EXPECT_EQ(siblingLeaks(records, 2).size(), 2u);
  EXPECT_EQ(siblingLeaks(records, 3).size(), 3u);  // record 2 leaks to 3, which is beyond: still counted
}

// A statement can have several framings at once, and the vectors are compared in order: Says comes
// before Quote, and Quote before Negated or Number. Plain stands alone, for statements that fit
// none of the others.
TEST(Framings, SortsStatementsByHowTheyAreCast) {
  using F = Framing;
  struct Case {
    const char* statement;
    const char* ref;
    std::vector<Framing> framings;
  };
  // The Methuselah rows show that figures and number words are treated alike: "969 years" still
  // counts as a quote of a verse that spells the number out. "Nine hundred years and died young"
  // strays too far from the verse and keeps only Number. In the two Genesis 30 rows it is the
  // eleven sons that make the number, not the chapter.
  const Case cases[] = {
      {"Proverbs says, A soft answer turneth away wrath.", "Proverbs 15:1", {F::Says, F::Quote}},
      {"Proverbs says, A loud answer turneth away wrath.", "Proverbs 15:1", {F::Says, F::Quote}},  // one word changed
      {"When Jesus said this, the people laughed at Him.", "John 11:35", {F::Says}},
      {"The LORD is my shepherd; I shall not want.", "Psalms 23:1", {F::Quote, F::Negated}},
      {"All the days of Methuselah were 969 years.", "Genesis 5:27", {F::Quote, F::Number}},
      {"Methuselah lived nine hundred years and died young.", "Genesis 5:27", {F::Number}},
      {"Goliath didn't carry a spear.", "1 Samuel 17:7", {F::Negated}},
      {"He sent forth a raven, which went to and fro.", "Genesis 8:7", {F::Quote}},
      {"Noah kept doves on the roof of his house.", "Genesis 8:8", {F::Plain}},
      {"Jesus wept.", "John 11:35", {F::Plain}},  // too short to count as a quote
      {"Moses lived fourscore years in the desert.", "Exodus 7:7", {F::Number}},
      // Figures that name a book, psalm or chapter claim nothing.
      {"1 Corinthians says God is faithful to his people.", "1 Corinthians 10:13", {F::Says}},
      {"Psalm 121 says the LORD is a keeper of men.", "Psalms 121:5", {F::Says}},
      {"In Genesis 30, Jacob had eleven sons.", "Genesis 30:24", {F::Number}},
      {"In Genesis 30, Jacob had 11 sons.", "Genesis 30:24", {F::Number}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    // Truth plays no part here, since framingsOf receives only the title and the verse. Even the
    // altered "A loud answer" can be built as True.
    const Record r = tf(c.statement, true, c.ref);
    // kjvText is dereferenced, so each reference in the table must exist in the KJV text.
    EXPECT_EQ(framingsOf(r.title, *r.kjvText), c.framings);
  }
}

// The two checks are independent: an option can be longest, the capital odd one out, both or
// neither. The odd one out need not be the correct answer, as the row with "the elders" shows.
TEST(OptionShape, FindsTheLongestAndTheCapitalOddOneOut) {
  struct Case {
    std::array<std::string, 4> options;
    const char* correct;
    // True only when the correct option is strictly longer than each of the others.
    bool longest;
    // Index of the odd option counted from 0, unlike correctPosition, which counts from 1; -1 when
    // there is no single odd one.
    int odd;
  };
  // In the row with runs of spaces, "abc   d" has 7 characters as typed but 5 once the run counts
  // as one, so "abcdef" with 6 is the longest. Without that step the expected result would flip to
  // false.
  const Case cases[] = {
      {{"a garden eastward in Eden", "a cave", "a city", "a tent"}, "a garden eastward in Eden", true, 0},
      {{"a cave", "a city", "a garden", "a tent"}, "a garden", true, -1},
      {{"abcd", "abcde", "vwxyz", "ab"}, "abcde", false, -1},          // a tie is not the longest
      {{"abc   d", "abcdef", "a", "b"}, "abcdef", true, -1},            // runs of spaces count once
      {{"priests", "LORD", "angels", "king"}, "LORD", false, 1},
      {{"Moses", "Aaron", "Miriam", "the elders"}, "Moses", false, 3},  // the only one without a capital
      {{"Moses", "Aaron", "Miriam", "Joshua"}, "Moses", false, -1},
      {{"the ark", "a tent", "I will go", "a well"}, "the ark", false, 2},  // "I" is a capital too
      {{"king", "God's", "people's", "priest's"}, "God's", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.correct);
    // Title and reference stay the same throughout, so the results can differ only through the
    // options and the answer.
    const Record r = mc("Which?", c.options, c.correct, "Genesis 1:1");
    EXPECT_EQ(correctIsLongest(r), c.longest);
    EXPECT_EQ(capitalOddOneOut(r), c.odd);
  }
}

// A bank of the clean fixture plus `extra` records numbered from 7.
std::string bankWith(const std::vector<Json>& extra) {
  // The fixture holds six records, and a repeated id is a problem of its own, so extra records
  // must start at 7.
  Json bank = cleanBank();
  for (const Json& r : extra) bank["question"].push_back(r);
  return bank.dump(2);
}

// Writes the labels in the fixed order a TF record must have, "True" first and two empty options
// after it, so that these records raise no label problems.
Json tfRecord(std::size_t n, const std::string& title, bool isTrue, const char* ref) {
  return record(std::to_string(n), title, "TF", {"True", "False", "", ""}, isTrue ? "True" : "False", ref);
}

// The fixture's 2 TF records and the 40 added here make 42 of 46, far above the allowed TF share.
// The bank fails on that rule in any case, so the test looks for the framing lines and not at
// ok().
TEST(BankFigures, TrueShareOfEachFramingMustLieBetween45And55Percent) {
  // Twenty plain statements and twenty "says" statements; `trueSays` of the
  // latter are True, half of the former.
  const auto bank = [](std::size_t trueSays) {
    std::vector<Json> extra;
    std::size_t id = 7;
    for (std::size_t i = 0; i < 20; ++i) {
      // The suffix runs from a to t to keep the titles distinct. It must be a letter: a figure
      // would make the statement a Number framing instead of Plain. An even i means True, which
      // gives exactly ten of twenty.
      extra.push_back(tfRecord(id++, "Noah kept doves number " + std::string(1, static_cast<char>('a' + i)), i % 2 == 0,
                               "Genesis 8:8"));
      extra.push_back(tfRecord(id++, "Solomon says wisdom is good " + std::string(1, static_cast<char>('a' + i)),
                               i < trueSays, "Proverbs 4:7"));
    }
    return checkBank("fixture.json", bankWith(extra), kjv());
  };
  struct Case {
    std::size_t trueSays;
    bool fails;
  };
  // Both limits are allowed values: 9 of 20 is 45% and 11 of 20 is 55%, and both pass. One step
  // further, 8 (40%) and 12 (60%), fails.
  for (const Case c : {Case{9, false}, Case{11, false}, Case{12, true}, Case{8, true}, Case{20, true}}) {
    SCOPED_TRACE(c.trueSays);
    const CheckResult result = bank(c.trueSays);
    EXPECT_EQ(hasProblem(result, "TF statements framed \"says\" are True in"), c.fails) << allLines(result);
    EXPECT_FALSE(hasProblem(result, "framed \"plain\"")) << allLines(result);
    EXPECT_EQ(result.figures.trueByFraming[static_cast<std::size_t>(Framing::Says)].hits, c.trueSays);
    // A total of exactly 20 also shows that neither TF record of the fixture is framed as "says".
    EXPECT_EQ(result.figures.trueByFraming[static_cast<std::size_t>(Framing::Says)].total, 20u);
  }
  EXPECT_TRUE(hasProblem(bank(20), "fixture.json: TF statements framed \"says\" are True in 100.0% (20 of 20); "
                                   "it must lie between 45% and 55%"));

  // Under twenty records a framing is not judged.
  std::vector<Json> few;
  // All nineteen are True, a share of 100% that would be reported if there were one more record.
  for (std::size_t i = 0; i < 19; ++i) {
    few.push_back(tfRecord(7 + i, "Solomon says wisdom is good " + std::string(1, static_cast<char>('a' + i)), true,
                           "Proverbs 4:7"));
  }
  EXPECT_FALSE(hasProblem(checkBank("fixture.json", bankWith(few), kjv()), "framed \"says\""));
}

// The two shares have different bases: the longest option is measured against all MC records, the
// capital only against records that have a capital odd one out.
TEST(BankFigures, LongestAndCapitalOddOneOutSharesAreAtMost27Percent) {
  // Forty MC records; the first `longest` have the longest option correct,
  // the first `capital` of the twenty after them a capital odd one out
  // that is correct (the rest of those twenty have one that is wrong).
  const auto bank = [](std::size_t longest, std::size_t capital) {
    std::vector<Json> extra;
    for (std::size_t i = 0; i < 40; ++i) {
      const std::string n = std::to_string(i);
      // The four words have five letters each and share the same suffix, so they tie and no option
      // is longest until one is replaced. The number also keeps questions and answers distinct.
      std::array<std::string, 4> options{"earth " + n, "water " + n, "stars " + n, "light " + n};
      std::string correct = options[0];
      // Only this longer text makes the correct option the longest. It works for i below 20,
      // because the block after it resets the first option; `longest` must therefore not exceed
      // 20.
      if (i < longest) options[0] = correct = "the whole earth " + n;
      if (i >= 20) {
        options[0] = correct = "earth " + n;
        // "Eden" is the only option with a capital, and being shorter than the others it never
        // adds to the longest-option count.
        options[1] = "Eden " + n;
        if (i - 20 < capital) correct = options[1];
      }
      extra.push_back(record(std::to_string(7 + i), "What did God create, question " + n + "?", "MC", options, correct,
                             "Genesis 1:1"));
    }
    return checkBank("fixture.json", bankWith(extra), kjv());
  };
  // 44 MC records in all (the fixture's four among them).
  EXPECT_FALSE(hasProblem(bank(11, 5), "longest option")) << allLines(bank(11, 5));  // 11 of 44 = 25%
  // 12 / 44 is 27.27%, just over the limit. All twelve come from the loop, so none of the
  // fixture's four MC records has its correct answer as the longest option.
  EXPECT_TRUE(hasProblem(bank(12, 5), "the correct MC answer is the longest option in 27.3% (12 of 44); it must be at "
                                      "most 27%"));
  EXPECT_FALSE(hasProblem(bank(0, 5), "capitalised unlike"));  // 5 of 20
  // The base is 20, not 44: the first twenty records and the fixture's own have no capital odd one
  // out.
  EXPECT_TRUE(hasProblem(bank(0, 6), "the option capitalised unlike the other three is the correct MC answer in 30.0% "
                                     "(6 of 20); it must be at most 27%"));
}

// Checks the same bank twice, without and with an allow-list. A giveaway that the list covers
// moves from problems to allowed, with its reason; an entry that covers nothing becomes a problem
// itself.
TEST(BankGiveaways, AreProblemsUnlessAReviewedAllowListKeepsThem) {
  // Record 7 gives itself away, and record 9 states the answer of record 8. That makes exactly one
  // finding of each kind.
  std::vector<Json> extra = {
      record("7", "God said to Moses, I AM THAT I\u2026", "MC", {"SEE", "GO", "AM", "SAY"}, "AM", "Exodus 3:14"),
      record("8", "What animal did Balaam ride upon?", "MC", {"his camel", "his ass", "his horse", "his mule"}, "his ass",
             "Numbers 22:21"),
      record("9", "How many times did Balaam smite his ass?", "MC", {"two", "three", "four", "seven"}, "three",
             "Numbers 22:28"),
  };
  CheckResult result = checkBank("fixture.json", bankWith(extra), kjv());
  EXPECT_TRUE(hasProblem(result, "fixture.json: id 7: answer \"AM\" stands in its own title (am)")) << allLines(result);
  EXPECT_TRUE(hasProblem(result, "fixture.json: id 8: answer \"his ass\" stands in the title of id 9 (Numbers 22:28), "
                                 "which shares balaam"))
      << allLines(result);
  EXPECT_EQ(result.ownTitleGiveaways, 1u);
  EXPECT_EQ(result.siblingLeaks, 1u);
  EXPECT_NE(summary(result).find("answers found in their own title: 1; in another record's title: 1 (0 of them kept"),
            std::string::npos)
      << summary(result);

  // The first entry differs from the record's title in case and spacing and must still match it. A
  // sibling entry names both questions: the one whose answer leaks, then the one whose title
  // states it. The third matches nothing on purpose.
  const AllowList allow = AllowList::parse(R"([
    {"check": "own title", "question": "god said to moses,  I AM THAT I…", "reason": "the name is the lesson"},
    {"check": "sibling", "question": "What animal did Balaam ride upon?",
     "other": "How many times did Balaam smite his ass?", "reason": "kept for the test"},
    {"check": "own title", "question": "Who is not in the bank?", "reason": "stale"}
  ])");
  result = checkBank("fixture.json", bankWith(extra), kjv(), allow);
  EXPECT_FALSE(hasProblem(result, "stands in")) << allLines(result);
  ASSERT_EQ(result.allowed.size(), 2u);
  EXPECT_NE(result.allowed[0].find("allowed: the name is the lesson"), std::string::npos);
  // Entries are numbered from 1 in the message. Reporting a stale entry keeps the list from
  // outliving the questions it was written for.
  EXPECT_TRUE(hasProblem(result, "fixture.json: allow-list entry 3 (own title, \"Who is not in the bank?\") matches "
                                 "nothing in the bank; remove it"))
      << allLines(result);
}

TEST(AllowList, RefusesEntriesThatAreNotReviewed) {
  // One fault per text, in order: not an array, no reason, a blank reason, an unknown check, a
  // sibling entry without "other", an own-title entry with it, an unknown key, a question that is
  // not a text, and broken JSON. Each must surface as std::runtime_error or a type derived from
  // it.
  const char* bad[] = {
      R"({"check": "own title"})",
      R"([{"check": "own title", "question": "Q"}])",
      R"([{"check": "own title", "question": "Q", "reason": " "}])",
      R"([{"check": "title", "question": "Q", "reason": "r"}])",
      R"([{"check": "sibling", "question": "Q", "reason": "r"}])",
      R"([{"check": "own title", "question": "Q", "other": "O", "reason": "r"}])",
      R"([{"check": "own title", "question": "Q", "reason": "r", "note": "x"}])",
      R"([{"check": "own title", "question": 3, "reason": "r"}])",
      "[",
  };
  for (const char* json : bad) {
    SCOPED_TRACE(json);
    EXPECT_THROW(AllowList::parse(json), std::runtime_error);
  }
  // An empty array is valid and means that nothing is kept.
  EXPECT_EQ(AllowList::parse("[]").entries.size(), 0u);
}

TEST(SourceGiveaways, AreFoundAgainstTheOtherSourceFiles) {
  // The clean source has six entries, so the one appended here is entry 7 in the messages.
  Json mine = cleanSource();
  mine.push_back(Json{{"question_title", "What animal did Balaam ride upon?"},
                      {"question_type", "MC"},
                      {"option_1", "his camel"},
                      {"option_2", "his ass"},
                      {"option_3", "his horse"},
                      {"option_4", "his mule"},
                      {"correct_answer_value", "his ass"},
                      {"bible_ref", "Numbers 22:21"}});
  const Json other = Json::array({Json{{"question_title", "How many times did Balaam smite his ass?"},
                                       {"question_type", "MC"},
                                       {"option_1", "two"},
                                       {"option_2", "three"},
                                       {"option_3", "four"},
                                       {"option_4", "seven"},
                                       {"correct_answer_value", "three"},
                                       {"bible_ref", "Numbers 22:28"}}});
  // The last argument holds the neighbouring files as pairs of name and text. They are there to
  // compare against; the problem is reported on the file named first.
  CheckResult result = checkSource("src.json", mine.dump(1), kjv(), {{"other.json", other.dump()}});
  EXPECT_TRUE(hasProblem(result, "src.json: entry 7: answer \"his ass\" stands in the title of other.json entry 1 "
                                 "(Numbers 22:28)"))
      << allLines(result);

  // The other way round, the leak is named on the record of the file being checked.
  result = checkSource("other.json", other.dump(), kjv(), {{"src.json", mine.dump(1)}});
  // Here the checked file owns the title and the neighbour owns the answer, so the wording turns
  // round: it blames the title of entry 1 instead of the answer of entry 7.
  EXPECT_TRUE(hasProblem(result, "other.json: entry 1: title gives away the answer \"his ass\" of src.json entry 7"))
      << allLines(result);

  // Share figures are only printed for a source file, never judged.
  Json skewed = Json::array();
  // Twenty-five copies of one entry all have the same type and answer, so a share counted over
  // them is 0% or 100%. The count is also above the twenty from which a bank's framings are
  // judged.
  for (std::size_t i = 0; i < 25; ++i) {
    Json r = cleanSource()[4];
    // The number at the end keeps the titles distinct; equal ones would be reported as the same
    // question.
    r["question_title"] = "Solomon says wisdom is the principal thing, " + std::to_string(i) + ".";
    r["bible_ref"] = "Proverbs 4:7";
    skewed.push_back(r);
  }
  EXPECT_TRUE(checkSource("src.json", skewed.dump(), kjv()).ok());
}

}  // namespace
}  // namespace vi::bank
