#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/system/Runtime.h"

namespace platform {

// Whether a URL may be handed to the system: http or https, a host, printable ASCII of the
// characters URLs are made of, and not absurdly long.
bool isOpenableUrl(std::string_view url);

// A browser that runs `program URL` (no shell: the URL is one argument of its own). The
// default, makeSystemBrowser(), runs xdg-open.
std::unique_ptr<Browser> makeSystemBrowser(std::string program);

}  // namespace platform
