#include "platform/util/SafeText.h"

#include <glib.h>

#include <memory>

namespace platform {

std::string SafeText(std::string_view text, std::size_t maxChars) {
    // Every character takes at most 4 bytes and each invalid byte becomes one
    // replacement character, so this many bytes always hold maxChars characters.
    const std::string_view head = text.substr(0, maxChars * 4);
    const std::unique_ptr<gchar, decltype(&g_free)> valid(
        g_utf8_make_valid(head.data(), static_cast<gssize>(head.size())), &g_free);
    const gchar* end = valid.get();
    for (std::size_t n = 0; n < maxChars && *end; ++n) end = g_utf8_next_char(end);
    return std::string(valid.get(), static_cast<std::size_t>(end - valid.get()));
}

}  // namespace platform
