// Typesetting of a parsed help document into an A4 PDF with Cairo and Pango.
#pragma once

#include "Markup.h"

#include <string>
#include <vector>

namespace helpdoc {

struct RenderOptions {
    std::string outputPath;   // PDF to write (written to a temporary file, then renamed)
    std::string imageDir;     // folder of the @image files; empty: every picture is missing
    std::string footerTitle;  // used when the document has no "# Title"
    // The document's language ("de_DE"): a picture NAME.png is taken as
    // NAME_<language>.png when the folder has that one. Empty: as named.
    std::string language;
};

struct RenderResult {
    bool ok = false;
    int pages = 0;
    std::string error;                  // set when ok is false
    std::vector<std::string> warnings;  // missing pictures and the like
};

RenderResult RenderPdf(const Document& doc, const RenderOptions& options);

}  // namespace helpdoc
