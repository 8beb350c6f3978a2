#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace i18n {

// One entry of a gettext PO file.
struct PoEntry {
    std::vector<std::string> references;  // "#:" references without line numbers
    std::vector<std::string> flags;       // "#," flags such as fuzzy or badformat
    std::string msgctxt;
    std::string msgid;
    std::string msgstr;  // for plural entries: the first form
    bool plural = false;
};

// Parses a whole PO file. Multi-line strings and C escapes are joined and
// decoded, obsolete "#~" entries and the header are left out, a byte-order
// mark is skipped. Returns nullopt when the text is not a valid UTF-8 PO file,
// so that a broken file can be ignored as a whole.
std::optional<std::vector<PoEntry>> ParsePo(std::string_view text);
std::optional<std::vector<PoEntry>> ReadPoFile(const std::string& path);

// Reads the file and applies it to the program's texts: every text gets the
// translation of the entry whose reference names its identifier (ignoring
// case) or, failing that, whose msgid is its German default; fuzzy and
// badformat entries and empty translations never apply; a text without an
// entry goes back to German. A file that cannot be read or parsed changes
// nothing and gives false.
bool ApplyPoFile(const std::string& path);
void ApplyPoEntries(const std::vector<PoEntry>& entries);

}  // namespace i18n
