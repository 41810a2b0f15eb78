// Text helpers shared by the bank tools: UTF-8 walking, the answer matcher's
// whitespace rule, folding for duplicate detection and HTML escaping of verses.
#pragma once

#include <string>
#include <string_view>

namespace vi::bank {

// Decodes the code point starting at `pos` and advances `pos` past it.
// A malformed or truncated sequence yields U+FFFD and advances one byte.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);

// True for the characters the game's answer matcher ignores: ASCII
// whitespace, the no-break space and the other Unicode spaces
// (U+2000-U+200A, U+202F, U+205F, U+3000) and the byte-order mark U+FEFF.
bool isMatchSpace(char32_t c);

// The text with every matcher space removed, wherever it stands.
std::string removeSpaces(std::string_view text);

// The matcher: equal once all matcher spaces are removed; case and
// punctuation count. Two empty texts never match.
bool answersMatch(std::string_view a, std::string_view b);

// Spaces removed and ASCII letters lowered; used to spot duplicate questions.
std::string foldForDuplicates(std::string_view text);

// Escapes &, <, > and " for a text shown as HTML.
std::string escapeHtml(std::string_view text);

// Reverses escapeHtml (only the four references it writes).
std::string unescapeHtml(std::string_view text);

// Shortens a text to at most `limit` code points for a one-line message.
std::string clip(std::string_view text, std::size_t limit = 60);

}  // namespace vi::bank
