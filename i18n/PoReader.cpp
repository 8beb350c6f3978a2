/*
 * Reads gettext PO text and puts its translations into the program's text table. ApplyPoFile loads
 * the file, ParsePo runs a Parser over it line by line, and ApplyPoEntries then looks up an entry
 * for each text and stores the result with SetText. The parser collects one entry at a time and
 * closes it when the next one begins or the text ends. Parsing finishes before the first text is
 * changed, so a file refused halfway leaves the table as it was.
 */
#include "i18n/PoReader.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "i18n/ResourceStrings.h"
#include "platform/util/SafeText.h"

namespace i18n {

namespace {

// Hand-written: the lookup needs "#:" references and the fuzzy/badformat
// flags, which no packaged PO library hands out completely.

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// substr cuts the length to what is there, so a line shorter than the prefix compares unequal
// instead of reading past its end.
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Decodes one quoted C string; nullopt when it is not one.
std::optional<std::string> Unquote(std::string_view s) {
    s = TrimView(s);
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
    s = s.substr(1, s.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') return std::nullopt;  // an unescaped quote inside
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last character means that it escaped the closing quote, so the string
        // was never closed.
        if (++i >= s.size()) return std::nullopt;
        switch (s[i]) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case '\'': out += '\''; break;
            case '?': out += '?'; break;
            case 'x': {
                int value = 0, digits = 0;
                // Takes two hex digits at most, so "\x41B" gives "A" followed by a plain "B".
                while (i + 1 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) && digits < 2) {
                    value = value * 16 + std::stoi(std::string(1, s[++i]), nullptr, 16);
                    ++digits;
                }
                if (digits == 0) return std::nullopt;
                out += static_cast<char>(value);
                break;
            }
            default:
                // Up to three octal digits make one byte: "\101" is 1*64 + 0*8 + 1 = 65, "A". The
                // mask keeps the low eight bits of larger values: "\777" is 511 and becomes 255.
                if (s[i] >= '0' && s[i] <= '7') {
                    int value = s[i] - '0', digits = 1;
                    while (i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7' && digits < 3) {
                        value = value * 8 + (s[++i] - '0');
                        ++digits;
                    }
                    out += static_cast<char>(value & 0xFF);
                    break;
                }
                return std::nullopt;
        }
    }
    return out;
}

// Runs of separators give no empty words. With splitCommas, " fuzzy, c-format" gives "fuzzy" and
// "c-format"; references are split at blanks alone, so a comma stays part of them.
std::vector<std::string> Words(std::string_view s, bool splitCommas) {
    std::vector<std::string> out;
    std::string word;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\r' || (splitCommas && c == ',')) {
            if (!word.empty()) out.push_back(std::move(word));
            // A moved-from string has unspecified contents; clearing it makes sure the next word
            // starts empty.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) out.push_back(std::move(word));
    return out;
}

// "unitmain.k_or:12" -> "unitmain.k_or"
std::string StripLineNumber(std::string ref) {
    const auto colon = ref.rfind(':');
    // Cuts only when at least one character follows the last colon and all of them are digits, so
    // "a:" and "a:b" stay whole. Without the size test, all_of would accept the empty rest of
    // "a:".
    if (colon != std::string::npos && colon + 1 < ref.size() &&
        std::all_of(ref.begin() + static_cast<long>(colon) + 1, ref.end(),
                    [](unsigned char c) { return std::isdigit(c); }))
        ref.erase(colon);
    return ref;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// A state machine over lines: current_ collects the open entry, field_ tells which of its strings
// was read last, and hasId_ whether it has a msgid yet. Run moves entries_ out, so a Parser serves
// for one text.
class Parser {
public:
    std::optional<std::vector<PoEntry>> Run(std::string_view text) {
        if (StartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
        if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::nullopt;
        while (!text.empty()) {
            const auto nl = text.find('\n');
            const std::string_view line = TrimView(text.substr(0, nl));
            text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
            if (!Line(line)) return std::nullopt;
        }
        // No later line closes the last entry, so it is closed here. Text that ends after a msgid
        // without its msgstr is refused at this point.
        if (!Flush()) return std::nullopt;
        return std::move(entries_);
    }

private:
    enum class Field { None, Ctxt, Id, IdPlural, Str, StrOther };

    bool Line(std::string_view line) {
        if (line.empty()) return true;
        if (StartsWith(line, "#~")) {  // obsolete entries are ignored
            return true;
        }
        if (line.front() == '#') {
            // A comment after a msgstr belongs to the next entry. Closing the old one first keeps
            // the new references and flags from landing on it.
            if (field_ == Field::Str || field_ == Field::StrOther) {
                if (!Flush()) return false;
            }
            if (StartsWith(line, "#:"))
                for (auto& w : Words(line.substr(2), false)) current_.references.push_back(StripLineNumber(w));
            else if (StartsWith(line, "#,"))
                for (auto& w : Words(line.substr(2), true)) current_.flags.push_back(w);
            return true;
        }
        if (line.front() == '"') {
            auto part = Unquote(line);
            // A continuation line needs a string to continue; one that comes before any keyword
            // makes the text invalid.
            if (!part || field_ == Field::None) return false;
            Target() += *part;
            return true;
        }
        const auto space = line.find_first_of(" \t");
        if (space == std::string_view::npos) return false;
        const std::string_view keyword = line.substr(0, space);
        auto value = Unquote(line.substr(space));
        if (!value) return false;
        if (keyword == "msgctxt" || keyword == "msgid") {
            if (field_ == Field::Str || field_ == Field::StrOther) {
                // The previous entry is complete, so it is stored before its fields are
                // overwritten. Otherwise msgid may follow msgctxt within an entry, but two msgid
                // lines in a row are an error.
                if (!Flush()) return false;
            } else if (field_ != Field::None && !(keyword == "msgid" && field_ == Field::Ctxt)) {
                return false;  // a new entry before the old one had its msgstr
            }
        }
        if (keyword == "msgctxt") {
            field_ = Field::Ctxt;
        } else if (keyword == "msgid") {
            field_ = Field::Id;
            hasId_ = true;
        } else if (keyword == "msgid_plural") {
            if (field_ != Field::Id) return false;
            field_ = Field::IdPlural;
            current_.plural = true;
        } else if (keyword == "msgstr" || keyword == "msgstr[0]") {
            // "msgstr[0]" is tested here, before the "msgstr[" prefix below, which would match it
            // too and send the first plural form to the scratch string.
            if (!hasId_) return false;
            field_ = Field::Str;
        } else if (StartsWith(keyword, "msgstr[")) {
            if (!hasId_) return false;
            field_ = Field::StrOther;
        } else {
            return false;
        }
        // The keyword line replaces the string and continuation lines append to it, so field_ must
        // be set before this.
        Target() = *value;
        return true;
    }

    // The plural msgid and the further plural forms go to scratch_, which nobody reads: they are
    // checked for syntax and then dropped.
    std::string& Target() {
        switch (field_) {
            case Field::Ctxt: return current_.msgctxt;
            case Field::Id: return current_.msgid;
            case Field::Str: return current_.msgstr;
            default: return scratch_;
        }
    }

    bool Flush() {
        if (field_ == Field::None && current_.references.empty() && current_.flags.empty()) return true;
        if (field_ != Field::Str && field_ != Field::StrOther) {
            // comments without an entry (at the end of the file) are harmless
            if (field_ == Field::None) {
                current_ = PoEntry{};
                return true;
            }
            return false;
        }
        // The header has an empty msgid and no context, so it is not stored. An empty msgid with a
        // context is kept.
        if (!current_.msgid.empty() || !current_.msgctxt.empty()) entries_.push_back(std::move(current_));
        current_ = PoEntry{};
        field_ = Field::None;
        hasId_ = false;
        return true;
    }

    std::vector<PoEntry> entries_;
    PoEntry current_;
    Field field_ = Field::None;
    bool hasId_ = false;
    std::string scratch_;
};

bool Applicable(const PoEntry& e) {
    if (e.msgstr.empty()) return false;
    for (const auto& f : e.flags)
        if (f == "fuzzy" || f == "badformat") return false;
    return true;
}

}  // namespace

// A fresh Parser for each call keeps state from one text out of the next. The entries own their
// strings, so they may outlive the text.
std::optional<std::vector<PoEntry>> ParsePo(std::string_view text) { return Parser().Run(text); }

std::optional<std::vector<PoEntry>> ReadPoFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return ParsePo(text);
}

void ApplyPoEntries(const std::vector<PoEntry>& entries) {
    for (std::size_t i = 0; i < Count(); ++i) {
        const std::string id(Identifier(i));
        const PoEntry* byReference = nullptr;
        const PoEntry* byMsgid = nullptr;
        // The first match in file order wins, for references and for msgids separately. The loop
        // runs on after a msgid match because a later entry may still match by reference, which
        // takes precedence.
        for (const auto& e : entries) {
            if (!Applicable(e)) continue;
            // Only the reference is lowered, as the identifiers in the table are lower case
            // already. The msgid comparison below is exact.
            if (!byReference)
                for (const auto& r : e.references)
                    if (Lower(r) == id) byReference = &e;
            if (!byMsgid && e.msgid == GermanDefault(i)) byMsgid = &e;
        }
        const PoEntry* use = byReference ? byReference : byMsgid;
        // Writes every text, matched or not, so nothing of the previously applied language
        // remains. Text from a file passes through SafeText; the built-in German is stored as it
        // is.
        SetText(i, use ? platform::SafeText(use->msgstr) : std::string(GermanDefault(i)));
    }
}

bool ApplyPoFile(const std::string& path) {
    const auto entries = ReadPoFile(path);
    if (!entries) return false;
    ApplyPoEntries(*entries);
    return true;
}

}  // namespace i18n
