#include <gtest/gtest.h>

#include "i18n/OpenDocument.h"
#include "i18n/ResourceStrings.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualApp.h"

using i18n::Text;
using i18n::Viewer;

// A document that cannot be shown is never passed over in silence: a missing
// file is named, and without a program to show it the message says which
// file it was and what to install.
TEST(OpenOrSay, SaysWhyNothingOpened) {
    i18n::ResetToGerman();
    TempDir tmp;
    tmp.Write("docs/Motronic_de_DE.pdf", "%PDF");
    tmp.Write("docs/Schema.png", "png");
    const std::string pdf = tmp.File("docs/Motronic_de_DE.pdf"), png = tmp.File("docs/Schema.png");
    struct Case {
        const char* name;
        std::string target;
        Viewer viewer;
        bool viewers;
        bool opened;
        std::string message;  // "" when none
    };
    const Case cases[] = {
        {"shown", pdf, Viewer::Pdf, true, true, ""},
        {"no PDF viewer", pdf, Viewer::Pdf, false, false, Text("desktop.no_pdf_viewer") + "\n" + Text("desktop.file") + " " + pdf},
        {"no image viewer", png, Viewer::Image, false, false,
         Text("desktop.no_image_viewer") + "\n" + Text("desktop.file") + " " + png},
        {"file missing", tmp.File("docs/TPS_de_DE.pdf"), Viewer::Pdf, true, false,
         Text("desktop.file_missing") + "\n" + tmp.File("docs/TPS_de_DE.pdf")},
        {"no mail program", "mailto:a@b.example?subject=TORVAN", Viewer::Mail, false, false,
         Text("desktop.no_mail_program") + "\na@b.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualApp app;
        app.desktop->viewersInstalled = c.viewers;
        EXPECT_EQ(i18n::OpenOrSay(c.target, c.viewer, c.viewer == Viewer::Mail ? "a@b.example" : ""), c.opened);
        if (c.message.empty()) {
            EXPECT_TRUE(app.desktop->messages.empty());
        } else {
            ASSERT_EQ(app.desktop->messages.size(), 1u);
            EXPECT_EQ(app.desktop->messages[0], c.message);
        }
    }
}
