/*
 * Lays out three labels and a close button at fixed places, then fills the title and the two
 * longer texts in the current language, again whenever LanguageApplied() runs.
 */
#include "setup/AboutWindow.h"

#include "i18n/ResourceStrings.h"
#include "platform/widgets/Controls.h"

AboutWindow::AboutWindow() : platform::TForm("About", 555, 307) {
    PlaceCloseButton(closeButton, 464, 8, 82, 32);

    platform::InitLabel(thanksLabel, "");
    platform::SetTextColor(thanksLabel, 0, 0, 128);
    thanksLabel.set_line_wrap(true);
    Place(thanksLabel, 8, 48, 539, 48);

    platform::InitLabel(supportersLabel, "");
    platform::SetTextColor(supportersLabel, 128, 0, 0);
    Place(supportersLabel, 8, 108, 400, 140);

    // The same in all languages, so ApplyCaptions() leaves it alone.
    platform::InitLabel(authorLabel, "wren4");
    Place(authorLabel, 8, 280, 120, 18);
    ApplyCaptions();
}

void AboutWindow::ApplyCaptions() {
    set_title(i18n::Text("unitmain.k_about"));
    thanksLabel.set_text(i18n::Text("about.thanks"));
    supportersLabel.set_text(i18n::Text("about.supporters"));
}
