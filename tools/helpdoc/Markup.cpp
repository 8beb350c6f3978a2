// Parser of the help document markup (see Markup.h for the syntax).
#include "Markup.h"

#include <cstddef>
#include <cstdint>

namespace helpdoc {
namespace {

// The warning in TableRow spells this number out; change both together.
constexpr std::size_t kMaxTableColumns = 8;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// substr stops at the end of `s`, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// `cp` must be a valid code point; SanitizeUtf8 checks that before it calls. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Quotes pass unchanged, so the result suits text between tags, not an attribute value.
void AppendEscaped(std::string& out, char c) {
    switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c; break;
    }
}

// These are the characters that can have a meaning within a line. A backslash before anything else
// is printed as it stands.
bool IsEscapable(char c) { return c == '*' || c == '`' || c == '|' || c == '\\'; }

// Position of the closing "**" for an opening at `from` (the text after the
// opener), or npos. Escaped characters are skipped.
std::size_t FindBoldClose(std::string_view s, std::size_t from) {
    for (std::size_t j = from; j + 1 < s.size(); ++j) {
        if (s[j] == '\\' && j + 1 < s.size() && IsEscapable(s[j + 1])) {
            ++j;
            continue;
        }
        // The closer must follow a non-blank, and the span must not be empty. In "**a ** b**" the
        // middle pair comes after a blank, so the last one closes.
        if (s[j] == '*' && s[j + 1] == '*' && j > from && !IsBlank(s[j - 1])) {
            return j;
        }
    }
    return std::string_view::npos;
}

// Position of a closing single "*" (not part of "**"), or npos.
std::size_t FindItalicClose(std::string_view s, std::size_t from) {
    for (std::size_t j = from; j < s.size(); ++j) {
        if (s[j] == '\\' && j + 1 < s.size() && IsEscapable(s[j + 1])) {
            ++j;
            continue;
        }
        if (s[j] != '*') {
            continue;
        }
        // Looking back at j - 1 needs `from` to be at least 1, which holds because Convert passes
        // the position after the opening star.
        const bool doubleStar = (j + 1 < s.size() && s[j + 1] == '*') || s[j - 1] == '*';
        if (doubleStar) {
            // skip a whole "**" pair so that its second star is not taken either
            if (j + 1 < s.size() && s[j + 1] == '*') {
                ++j;
            }
            continue;
        }
        if (j > from && !IsBlank(s[j - 1])) {
            return j;
        }
    }
    return std::string_view::npos;
}

// Inline conversion; each marker kind may occur once on the nesting path, so the
// recursion is at most two levels deep.
void Convert(std::string_view s, bool allowBold, bool allowItalic, bool markup, std::string& out) {
    std::size_t i = 0;
    // Goes from left to right. A marker that finds no partner falls through to the end of the loop
    // and is printed as an ordinary character. Working by bytes is enough: the markers are ASCII,
    // and the bytes of longer UTF-8 characters are all 0x80 or above.
    while (i < s.size()) {
        const char c = s[i];
        // Tested first, so an escaped character cannot open a span.
        if (c == '\\' && i + 1 < s.size() && IsEscapable(s[i + 1])) {
            if (markup) {
                AppendEscaped(out, s[i + 1]);
            } else {
                out += s[i + 1];
            }
            i += 2;
            continue;
        }
        if (c == '`') {
            // Nothing is interpreted between backticks, neither stars nor backslashes, so such a
            // span cannot hold a backtick itself. The test on `close` refuses an empty pair.
            const std::size_t close = s.find('`', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                const std::string_view inner = s.substr(i + 1, close - i - 1);
                if (markup) {
                    out += "<span font_family=\"DejaVu Sans Mono\">";
                    for (char ch : inner) {
                        AppendEscaped(out, ch);
                    }
                    out += "</span>";
                } else {
                    out += inner;
                }
                i = close + 1;
                continue;
            }
        }
        // Opens only before a non-blank, so "2 ** 3" stays as typed.
        if (allowBold && c == '*' && i + 1 < s.size() && s[i + 1] == '*' && i + 2 < s.size() && !IsBlank(s[i + 2])) {
            const std::size_t close = FindBoldClose(s, i + 2);
            if (close != std::string_view::npos) {
                if (markup) {
                    out += "<b>";
                }
                // Bold is switched off inside and italic stays as it was: "**a *b* c**" gives
                // "<b>a <i>b</i> c</b>".
                Convert(s.substr(i + 2, close - i - 2), false, allowItalic, markup, out);
                if (markup) {
                    out += "</b>";
                }
                i = close + 2;
                continue;
            }
        }
        // A star beside another star opens no italic. Without the look back, the second star of an
        // unclosed "**" would: "**a*" must come out as typed.
        if (allowItalic && c == '*' && i + 1 < s.size() && s[i + 1] != '*' && !IsBlank(s[i + 1]) &&
            (i == 0 || s[i - 1] != '*')) {
            const std::size_t close = FindItalicClose(s, i + 1);
            if (close != std::string_view::npos) {
                if (markup) {
                    out += "<i>";
                }
                Convert(s.substr(i + 1, close - i - 1), allowBold, false, markup, out);
                if (markup) {
                    out += "</i>";
                }
                i = close + 1;
                continue;
            }
        }
        if (markup) {
            AppendEscaped(out, c);
        } else {
            out += c;
        }
        ++i;
    }
}

// A separator needs at least one dash, so "| | |" is a data row of empty cells. A row with nothing
// but dashes in its cells is always taken as a separator.
bool IsSeparatorRow(std::string_view line) {
    bool dash = false;
    for (char c : line) {
        if (c == '-') {
            dash = true;
        } else if (c != '|' && c != ':' && !IsBlank(c)) {
            return false;
        }
    }
    return dash;
}

// "12. text" or "12) text": returns the label length (including the dot) or 0.
std::size_t NumberedLabel(std::string_view s) {
    std::size_t i = 0;
    // At most three digits, so a line that starts with a year, such as "2024. ", is no list item.
    while (i < s.size() && i < 3 && s[i] >= '0' && s[i] <= '9') {
        ++i;
    }
    if (i == 0 || i >= s.size() || (s[i] != '.' && s[i] != ')')) {
        return 0;
    }
    // The blank is required, so "3.5 mm" stays text.
    if (i + 1 >= s.size() || !IsBlank(s[i + 1])) {
        return 0;
    }
    return i + 1;
}

int HeadingLevel(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && s[n] == '#') {
        ++n;
    }
    // "#12" without a blank is text, and so is a line of # signs alone.
    if (n == 0 || n >= s.size() || !IsBlank(s[n])) {
        return 0;
    }
    return static_cast<int>(n);
}

// Builds the document from lines fed in order. The state carried between lines is doc_ and whether
// its last block is open. An open paragraph, list item, box or table may be extended by a line
// that fits it; headings, images and page breaks are pushed without being opened, so no later text
// is joined to them. The Document must outlive the parser.
class Parser {
public:
    explicit Parser(Document& doc) : doc_(doc) {}

    void Line(std::string_view raw, int number) {
        // Noted before trimming removes it: the indent tells TextLine whether a line continues a
        // list item.
        const bool indented = !raw.empty() && IsBlank(raw.front());
        const std::string_view s = Trim(raw);

        if (s.empty()) {
            Close();
            return;
        }
        // A leading backslash switches off the line markers: "\# 5" becomes the text "# 5". Passed
        // on as not indented, such a line never continues a list item, though it does join an open
        // paragraph.
        if (s.front() == '\\') {
            TextLine(s.substr(1), number, false);
            return;
        }
        if (const int level = HeadingLevel(s); level > 0) {
            Close();
            Block b;
            // Three or more # signs all give a subheading.
            b.kind = level == 1 ? BlockKind::Title : level == 2 ? BlockKind::Heading : BlockKind::Subheading;
            b.text = std::string(Trim(s.substr(static_cast<std::size_t>(level))));
            b.line = number;
            // A later title does not replace a document title already found; it is still added as
            // a block.
            if (b.kind == BlockKind::Title && doc_.title.empty()) {
                doc_.title = PlainText(b.text);
            }
            doc_.blocks.push_back(std::move(b));
            return;
        }
        if (s.front() == '|') {
            TableRow(s, number);
            return;
        }
        if (s.front() == '@') {
            // An unknown word after the @ is kept as text, so nothing the author wrote is lost.
            if (Directive(s, number)) {
                return;
            }
            TextLine(s, number, indented);
            return;
        }
        // The blank belongs to the marker, so "-5" and "*word*" at the start of a line are no
        // bullets.
        if ((StartsWith(s, "- ") || StartsWith(s, "* ") || StartsWith(s, "\xE2\x80\xA2 "))) {
            Close();
            Block b;
            b.kind = BlockKind::Bullet;
            // Cutting at the blank works for markers of one byte and of three.
            b.text = std::string(Trim(s.substr(s.find(' ') + 1)));
            b.line = number;
            Open(std::move(b));
            return;
        }
        if (const std::size_t label = NumberedLabel(s); label > 0) {
            Close();
            Block b;
            b.kind = BlockKind::Numbered;
            // The label's length includes its sign, which is cut off and replaced: "3)" and "3."
            // are both stored as "3.".
            b.number = std::string(s.substr(0, label - 1)) + ".";
            b.text = std::string(Trim(s.substr(label)));
            b.line = number;
            Open(std::move(b));
            return;
        }
        // Trimming has removed any blank after a lone ">", hence the second test; such a line adds
        // an empty text to the note.
        if (StartsWith(s, "> ") || s == ">") {
            Boxed(BlockKind::Note, s.substr(1), number);
            return;
        }
        if (StartsWith(s, "! ")) {
            Boxed(BlockKind::Warning, s.substr(1), number);
            return;
        }
        TextLine(s, number, indented);
    }

    void Finish() { Close(); }

private:
    // The open block is by definition the last in the list, which Current() relies on.
    void Open(Block b) {
        doc_.blocks.push_back(std::move(b));
        open_ = true;
    }

    void Close() { open_ = false; }

    // The pointer leads into the vector of blocks and is good only until the next push_back. That
    // is why TableRow fetches it again after Open.
    Block* Current() {
        if (!open_ || doc_.blocks.empty()) {
            return nullptr;
        }
        return &doc_.blocks.back();
    }

    static void Join(std::string& text, std::string_view more) {
        // No blank is added when either side is empty, so an empty first line leaves none at the
        // front.
        if (!text.empty() && !more.empty()) {
            text += ' ';
        }
        text += more;
    }

    void TextLine(std::string_view s, int number, bool indented) {
        Block* b = Current();
        if (b != nullptr) {
            const bool item = b->kind == BlockKind::Bullet || b->kind == BlockKind::Numbered;
            // A paragraph takes any further text line, a list item only an indented one. Notes,
            // warnings and tables take none: a plain line after them starts a new paragraph.
            if (b->kind == BlockKind::Paragraph || (item && indented)) {
                Join(b->text, Trim(s));
                return;
            }
        }
        Close();
        Block p;
        p.kind = BlockKind::Paragraph;
        p.text = std::string(Trim(s));
        p.line = number;
        Open(std::move(p));
    }

    void Boxed(BlockKind kind, std::string_view s, int number) {
        Block* b = Current();
        // Successive lines of one kind share a box. A blank line, or a change from ">" to "!",
        // starts another.
        if (b != nullptr && b->kind == kind) {
            Join(b->text, Trim(s));
            return;
        }
        Close();
        Block n;
        n.kind = kind;
        n.text = std::string(Trim(s));
        n.line = number;
        Open(std::move(n));
    }

    void TableRow(std::string_view s, int number) {
        Block* b = Current();
        if (b == nullptr || b->kind != BlockKind::Table) {
            Close();
            Block t;
            t.kind = BlockKind::Table;
            t.line = number;
            Open(std::move(t));
            b = Current();
        }
        if (IsSeparatorRow(s)) {
            // The separator is not stored; it marks the one row read so far as the header. Before
            // any row, or further down, it only gives a warning.
            if (b->rows.size() == 1 && !b->headerRow) {
                b->headerRow = true;
            } else {
                Warn(number, "separator row ignored (only the first row can be a header)");
            }
            return;
        }
        std::vector<std::string> cells = SplitRow(s);
        if (cells.size() > kMaxTableColumns) {
            Warn(number, "table row has more than 8 cells; the rest is joined into the last cell");
            std::string rest;
            // Of ten cells the first seven stay, and the last three become one, such as "h | i |
            // j". The bare bars do no harm, since the cells are not split again.
            for (std::size_t i = kMaxTableColumns - 1; i < cells.size(); ++i) {
                if (!rest.empty()) {
                    rest += " | ";
                }
                rest += cells[i];
            }
            cells.resize(kMaxTableColumns - 1);
            cells.push_back(rest);
        }
        b->rows.push_back(std::move(cells));
    }

    // Returns true when the line is used up, even if it led only to a warning; false leaves it to
    // the caller to keep as text.
    bool Directive(std::string_view s, int number) {
        std::string_view word = s.substr(1);
        std::string_view rest;
        if (const std::size_t sp = word.find_first_of(" \t"); sp != std::string_view::npos) {
            rest = Trim(word.substr(sp));
            word = word.substr(0, sp);
        }
        if (word == "image") {
            Close();
            Block b;
            b.kind = BlockKind::Image;
            b.line = number;
            // Without a name no block is added, but the text before has been closed all the same.
            if (rest.empty()) {
                Warn(number, "@image without a file name");
                return true;
            }
            const std::size_t sp = rest.find_first_of(" \t");
            // The name ends at the first blank, so it cannot contain one; what follows goes into
            // the block's text. Without a blank, `sp` is npos and substr takes everything.
            b.image = std::string(rest.substr(0, sp));
            if (sp != std::string_view::npos) {
                b.text = std::string(Trim(rest.substr(sp)));
            }
            doc_.blocks.push_back(std::move(b));
            return true;
        }
        if (word == "pagebreak") {
            Close();
            Block b;
            b.kind = BlockKind::PageBreak;
            b.line = number;
            doc_.blocks.push_back(std::move(b));
            return true;
        }
        if (word == "missing") {
            // Applies to the whole document, and the last one wins. It does not close the open
            // block, so a paragraph can run on past it.
            doc_.missingImageNote = std::string(rest);
            return true;
        }
        return false;
    }

    void Warn(int number, const std::string& what) {
        doc_.warnings.push_back("line " + std::to_string(number) + ": " + what);
    }

    Document& doc_;
    bool open_ = false;  // the last block still takes continuation lines
};

}  // namespace

// Gives the parser valid UTF-8 in which newline is the only control character. Carriage returns
// are dropped, so files with CR LF line ends parse alike.
std::string SanitizeUtf8(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    if (StartsWith(in, "\xEF\xBB\xBF")) {
        i = 3;
    }
    while (i < in.size()) {
        const auto b0 = static_cast<unsigned char>(in[i]);
        if (b0 < 0x80) {
            if (b0 == '\n') {
                out += '\n';
            } else if (b0 == '\t') {
                out += ' ';
            } else if (b0 >= 0x20 && b0 != 0x7F) {
                out += static_cast<char>(b0);
            }
            ++i;
            continue;
        }
        std::size_t len = 0;
        std::uint32_t cp = 0;
        std::uint32_t min = 0;
        // The ranges leave out bytes that cannot start a character: stray continuation bytes, C0
        // and C1 (overlong forms only) and F5 upwards (beyond U+10FFFF). For these `len` stays 0
        // and the byte counts as invalid.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2;
            cp = b0 & 0x1F;
            min = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3;
            cp = b0 & 0x0F;
            min = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4;
            cp = b0 & 0x07;
            min = 0x10000;
        }
        // The length is tested before the loop reads on, so a sequence cut off by the end of the
        // input is not read past it.
        bool ok = len > 0 && i + len <= in.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto bk = static_cast<unsigned char>(in[i + k]);
            if ((bk & 0xC0) != 0x80) {
                ok = false;
            } else {
                cp = (cp << 6) | (bk & 0x3F);
            }
        }
        // `min` refuses overlong forms: E0 80 AF decodes to 0x2F, far below the 0x800 that needs
        // three bytes. Surrogates are no characters in UTF-8.
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
            ok = false;
        }
        if (ok && cp >= 0x80 && cp < 0xA0) {
            i += len;  // C1 control character: dropped
            continue;
        }
        if (ok && cp == 0xFEFF) {
            i += len;  // stray byte order mark
            continue;
        }
        if (ok) {
            AppendUtf8(out, cp);
            i += len;
        } else {
            // Only one byte is skipped, so a good character after a broken start is kept: E2 41
            // gives the replacement character and then "A".
            AppendUtf8(out, 0xFFFD);
            ++i;
        }
    }
    return out;
}

Document Parse(std::string_view source) {
    Document doc;
    const std::string clean = SanitizeUtf8(source);
    Parser parser(doc);
    // A view into `clean`, which must stay alive during the loop; the parser copies the text it
    // keeps.
    std::string_view rest = clean;
    int number = 0;
    while (!rest.empty()) {
        const std::size_t nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl);
        ++number;
        parser.Line(line, number);
        // A last line without a newline ends the loop here. When the text does end with one,
        // `rest` becomes empty and no extra line is counted.
        if (nl == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(nl + 1);
    }
    parser.Finish();
    return doc;
}

std::string InlineMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    Convert(text, true, true, true, out);
    return out;
}

// Runs the same conversion as InlineMarkup with the tags off, so the two agree on what is a
// marker: "**a** & b" gives "a & b" here and "<b>a</b> &amp; b" there.
std::string PlainText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    Convert(text, true, true, false, out);
    return out;
}

std::vector<std::string> SplitRow(std::string_view line) {
    std::string_view s = Trim(line);
    // The outer bars are optional: "| a | b |" and "a | b" give the same two cells.
    if (!s.empty() && s.front() == '|') {
        s.remove_prefix(1);
    }
    // a trailing bar closes the row unless it is escaped
    if (!s.empty() && s.back() == '|' && !(s.size() >= 2 && s[s.size() - 2] == '\\')) {
        s.remove_suffix(1);
    }
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '|') {
            cell += "\\|";  // kept escaped; the inline conversion prints a bar
            ++i;
            continue;
        }
        if (s[i] == '|') {
            cells.emplace_back(Trim(cell));
            cell.clear();
            continue;
        }
        cell += s[i];
    }
    // No bar follows the last cell, so it is added here, even when empty; a row therefore has at
    // least one cell.
    cells.emplace_back(Trim(cell));
    return cells;
}

}  // namespace helpdoc
