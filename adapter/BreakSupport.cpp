/*
 * Decides from a tty's name and kernel driver whether its port is known not to hold a break, and
 * words the warning for it. FakedBreak compares both with one table and returns a BreakLimit,
 * which BreakWarningLines and BreakWarningText turn into translated text. Why::Refused is not in
 * the table, so such a limit has to come from the caller.
 */
#include "adapter/BreakSupport.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "i18n/ResourceStrings.h"

namespace adapter {

namespace {

// Ports that cannot hold a break, matched by the tty's name prefix or by the
// name of its kernel driver.
struct FakedBreakEntry {
    enum class Match { NamePrefix, Driver } match;
    const char* value;
    BreakLimit::Why why;
};

// Searched in order, and the first hit decides.
constexpr std::array kFakedBreaks = {
    FakedBreakEntry{FakedBreakEntry::Match::NamePrefix, "rfcomm", BreakLimit::Why::Bluetooth},
    // CH340/CH341 chips without a real break get one slow NUL byte instead.
    FakedBreakEntry{FakedBreakEntry::Match::Driver, "ch341-uart", BreakLimit::Why::Driver},
};

std::string Reason(const BreakLimit& limit) {
    switch (limit.why) {
        case BreakLimit::Why::Bluetooth: return i18n::Text("unitmain.break_2");
        case BreakLimit::Why::Driver: return i18n::Text("unitmain.break_3") + " (" + limit.driver + ")";
        case BreakLimit::Why::Refused: break;
    }
    return i18n::Text("unitmain.break_4");
}

}  // namespace

std::optional<BreakLimit> FakedBreak(const std::string& devicePath, const std::string& sysClassTty) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path device(devicePath);
    // Following links lets an alias of the device file be matched by its real tty name. With the
    // error code a failure does not throw, and the path is used as given.
    const fs::path resolved = fs::canonical(device, ec);
    const std::string name = (ec ? device : resolved).filename().string();
    if (name.empty()) return std::nullopt;

    std::string driver;
    const fs::path link = fs::path(sysClassTty) / name / "device" / "driver";
    const fs::path target = fs::read_symlink(link, ec);
    // Without a readable link the driver stays empty, and only the name prefixes can match.
    if (!ec) driver = target.filename().string();

    for (const auto& entry : kFakedBreaks) {
        // rfind from position 0 can match only at the start, so "rfcomm0" hits and "xrfcomm0" does
        // not. A driver must match in full.
        const bool hit = entry.match == FakedBreakEntry::Match::NamePrefix ? name.rfind(entry.value, 0) == 0
                                                                           : !driver.empty() && driver == entry.value;
        if (hit) return BreakLimit{entry.why, entry.why == BreakLimit::Why::Driver ? driver : std::string()};
    }
    return std::nullopt;
}

std::vector<std::string> BreakWarningLines(const BreakLimit& limit) {
    return {i18n::Text("unitmain.break_1"), Reason(limit), i18n::Text("unitmain.break_5")};
}

std::string BreakWarningText(const BreakLimit& limit) {
    switch (limit.why) {
        case BreakLimit::Why::Bluetooth: return i18n::Text("unitmain.break_6");
        case BreakLimit::Why::Driver: return i18n::Text("unitmain.break_7") + " (" + limit.driver + ")";
        // A refused break has no short text of its own: it gets the general first line followed by
        // its reason.
        case BreakLimit::Why::Refused: break;
    }
    return i18n::Text("unitmain.break_1") + " " + Reason(limit);
}

}  // namespace adapter
