#pragma once
// How deep a JSON text's brackets go, read as plain text before any parser sees it: readers that
// recurse (or print a value recursively in a message) must never be handed a text nested deeper
// than they can take.
#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

// Where brackets outside strings first go deeper than `maxDepth`, if they do.
inline std::optional<std::size_t> jsonTooDeep(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace platform
