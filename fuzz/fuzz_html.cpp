// The HTML text subset (verses and help texts): any bytes in, and what comes out must always be
// markup that Pango reads, with the same text as the plain version.
#include <cstdint>
#include <cstdlib>
#include <pango/pango.h>
#include <string>

#include "platform/display/TextField.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string html(reinterpret_cast<const char*>(data), size);
  std::string plain;
  const std::string markup = platform::htmlToPangoMarkup(html, &plain);
  char* parsed = nullptr;
  GError* error = nullptr;
  if (!pango_parse_markup(markup.c_str(), static_cast<int>(markup.size()), 0, nullptr, &parsed, nullptr, &error)) {
    g_error_free(error);
    std::abort();  // something in the file reached Pango as markup
  }
  const bool same = plain == parsed;
  g_free(parsed);
  if (!same) std::abort();
  return 0;
}
