/*
 * Asks for one of two durations in an undecorated modal window and hands the choice back through
 * Tag. Ask() stores the two lengths, FormShow() writes them on the buttons, and a click puts its
 * length in Tag before closing.
 */
#include "setup/ResetQuery.h"

#include <gdk/gdkkeysyms.h>

#include "i18n/ResourceStrings.h"
#include "platform/util/Numbers.h"
#include "platform/widgets/Controls.h"

namespace {
// "Kurzer Reset" over "8.0 Sek.".
std::string Caption(const char* textId, int ms) {
    // Dividing by 1000.0 keeps the fraction: 1500 ms shows as 1.5, not 1.
    return i18n::Text(textId) + "\n" + platform::FormatFixed(ms / 1000.0, 1) + " " + i18n::Text("common.sec");
}
}  // namespace

ResetQuery::ResetQuery() : platform::TForm("", 263, 231) {
    set_decorated(false);
    set_keep_above(true);
    questionLabel.set_line_wrap(true);
    questionLabel.set_justify(Gtk::JUSTIFY_CENTER);
    questionLabel.set_alignment(0.5, 0.5);
    platform::SetTextColor(questionLabel, 0, 0, 128);
    Place(questionLabel, 8, 6, 247, 40);
    Place(shortButton, 16, 52, 232, 72);
    Place(longButton, 16, 140, 232, 72);
    shortButton.signal_clicked().connect(sigc::mem_fun(*this, &ResetQuery::OnShortChosen));
    longButton.signal_clicked().connect(sigc::mem_fun(*this, &ResetQuery::OnLongChosen));
    Tag = -1;
}

int ResetQuery::Ask(int shortMs, int longMs) {
    // Stored before the window is shown, because FormShow() builds the captions from them.
    short_ = shortMs;
    long_ = longMs;
    return ShowModal();
}

void ResetQuery::FormShow() {
    questionLabel.set_text(i18n::Text("unitmain.abfrage_1"));
    shortButton.set_label(Caption("unitmain.abfrage_2", short_));
    longButton.set_label(Caption("unitmain.abfrage_3", long_));
    // Font and alignment follow set_label(), which can give the button a new child label.
    platform::SetButtonFont(shortButton, "Sans Bold 12");
    platform::SetButtonFont(longButton, "Sans Bold 12");
    for (Gtk::Button* b : {&shortButton, &longButton})
        if (auto* label = dynamic_cast<Gtk::Label*>(b->get_child())) label->set_justify(Gtk::JUSTIFY_CENTER);
    // The same window can be asked again, so an earlier choice must not remain as the answer.
    Tag = -1;
}

void ResetQuery::OnShortChosen() {
    Tag = short_;
    Close();
}

void ResetQuery::OnLongChosen() {
    Tag = long_;
    Close();
}

bool ResetQuery::on_key_press_event(GdkEventKey* event) {
    if (event->keyval == GDK_KEY_Escape) {
        Close();  // no choice: the tag stays -1
        // True marks the key as handled, so it goes no further.
        return true;
    }
    return platform::TForm::on_key_press_event(event);
}
