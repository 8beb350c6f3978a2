/*
 * Asks for one of two hold lengths in a borderless window and reports the answer through Tag. Ask
 * stores both lengths, FormShow turns them into button captions, and a click puts its length in
 * Tag before closing. Escape closes without touching Tag.
 */
#include "setup/unitAbfrage.h"

#include <gdk/gdkkeysyms.h>

#include "i18n/ResourceStrings.h"
#include "platform/util/Numbers.h"
#include "platform/widgets/Controls.h"

namespace {
// "Kurzer Reset" over "8.0 Sek.".
std::string Caption(const char* textId, int ms) {
    // Dividing by 1000.0 keeps the fraction: 1500 ms reads as 1.5, where integer division would
    // give 1.
    return i18n::Text(textId) + "\n" + platform::FormatFixed(ms / 1000.0, 1) + " " + i18n::Text("common.sec");
}
}  // namespace

TFormAbfrage::TFormAbfrage() : platform::TForm("", 263, 231) {
    set_decorated(false);
    set_keep_above(true);
    Label1.set_line_wrap(true);
    Label1.set_justify(Gtk::JUSTIFY_CENTER);
    Label1.set_alignment(0.5, 0.5);
    platform::SetTextColor(Label1, 0, 0, 128);
    Place(Label1, 8, 6, 247, 40);
    Place(Button1, 16, 52, 232, 72);
    Place(Button2, 16, 140, 232, 72);
    Button1.signal_clicked().connect(sigc::mem_fun(*this, &TFormAbfrage::Button1Click));
    Button2.signal_clicked().connect(sigc::mem_fun(*this, &TFormAbfrage::Button2Click));
    Tag = -1;
}

int TFormAbfrage::Ask(int shortMs, int longMs) {
    // Both lengths must be stored before ShowModal, because FormShow builds the captions from
    // them.
    short_ = shortMs;
    long_ = longMs;
    return ShowModal();
}

void TFormAbfrage::FormShow() {
    Label1.set_text(i18n::Text("unitmain.abfrage_1"));
    Button1.set_label(Caption("unitmain.abfrage_2", short_));
    Button2.set_label(Caption("unitmain.abfrage_3", long_));
    platform::SetButtonFont(Button1, "Sans Bold 12");
    platform::SetButtonFont(Button2, "Sans Bold 12");
    for (Gtk::Button* b : {&Button1, &Button2})
        if (auto* label = dynamic_cast<Gtk::Label*>(b->get_child())) label->set_justify(Gtk::JUSTIFY_CENTER);
    // Reset at each showing, or Escape would return the choice made the time before.
    Tag = -1;
}

void TFormAbfrage::Button1Click() {
    Tag = short_;
    Close();
}

void TFormAbfrage::Button2Click() {
    Tag = long_;
    Close();
}

bool TFormAbfrage::on_key_press_event(GdkEventKey* event) {
    if (event->keyval == GDK_KEY_Escape) {
        Close();  // no choice: the tag stays -1
        return true;
    }
    return platform::TForm::on_key_press_event(event);
}
