// Help document source format: line-based markup parsed into blocks.
//
// Line syntax (leading blanks are ignored unless stated):
//   # Title                  document title (the first one also goes into the page footer)
//   ## Heading               section heading
//   ### Subheading           subsection heading (more # count as subheading too)
//   - text   * text          bullet item
//   1. text  1) text         numbered item (the number is printed as written)
//   > text                   note box; consecutive lines form one note
//   ! text                   warning box; consecutive lines form one warning
//   | a | b | c |            table row; consecutive rows form one table; a row
//                            of dashes (|---|---|) marks the row above as header
//   @image FILE [caption]    picture from the image folder, scaled to the text width
//   @pagebreak               start a new page
//   @missing TEXT            text printed in place of a picture that is not found
//   blank line               ends a paragraph, list, note or table
//   other lines              paragraph text; consecutive lines are joined
// An indented line directly after a list item continues that item.
// A line starting with a backslash is plain paragraph text (the backslash is dropped).
//
// Inline: **bold**, *italic*, `monospace`; \* \` \| \\ give the character itself.
// The characters &, < and > are always printed as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace helpdoc {

enum class BlockKind {
    Title,
    Heading,
    Subheading,
    Paragraph,
    Bullet,
    Numbered,
    Note,
    Warning,
    Table,
    Image,
    PageBreak,
};

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    std::string text;    // raw inline text (Title, headings, paragraph, items, notes, image caption)
    std::string number;  // Numbered: the label as written, e.g. "3."
    std::vector<std::vector<std::string>> rows;  // Table: raw cell texts
    bool headerRow = false;                      // Table: first row is a header
    std::string image;                           // Image: file name
    int line = 0;                                // source line where the block starts
};

struct Document {
    std::string title;  // plain text of the first title, empty if none
    std::string missingImageNote = "Picture not available:";
    std::vector<Block> blocks;
    std::vector<std::string> warnings;  // problems found in the source, with line numbers
};

// Replaces invalid UTF-8 by U+FFFD, drops a leading byte order mark and control
// characters (tab becomes a blank, CR is removed, LF is kept).
std::string SanitizeUtf8(std::string_view in);

// Parses a whole source text. Never throws on malformed input; problems are
// reported in Document::warnings and the text is kept as plain text.
Document Parse(std::string_view source);

// Converts inline text to Pango markup: escapes &, < and >, turns **bold**,
// *italic* and `code` into tags. Unmatched markers stay literal text.
std::string InlineMarkup(std::string_view text);

// The text without inline markers (for the footer, outline and metadata).
std::string PlainText(std::string_view text);

// Splits a table row "| a | b |" into trimmed cell texts ("\|" is a literal bar).
std::vector<std::string> SplitRow(std::string_view line);

}  // namespace helpdoc
