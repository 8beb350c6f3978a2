#include "setup/unitAbfrage.h"

#include <cmath>

#include "platform/util/Numbers.h"
#include "platform/widgets/Controls.h"
#include "setup/unitSetup.h"
#include "shell/Forms.h"

namespace {
std::string Seconds(double ms) { return platform::FormatFixed(ms / 1000, 1) + " sec"; }
}  // namespace

TFormAbfrage::TFormAbfrage() : platform::TForm("", 263, 191) {
    set_decorated(false);
    set_keep_above(true);
    Place(Button1, 16, 16, 232, 72);
    Place(Button2, 16, 104, 232, 72);
    Button1.signal_clicked().connect(sigc::mem_fun(*this, &TFormAbfrage::Button1Click));
    Button2.signal_clicked().connect(sigc::mem_fun(*this, &TFormAbfrage::Button2Click));
    Tag = -1;
}

void TFormAbfrage::FormShow() {
    Button1.set_label(Seconds(FormSetup->Spinedit_RESET_ABS_SHORT.Value()));
    Button2.set_label(Seconds(FormSetup->Spinedit_RESET_ABS_LONG.Value()));
    platform::SetButtonFont(Button1, "Sans Bold 14");
    platform::SetButtonFont(Button2, "Sans Bold 14");
    Tag = -1;
}

void TFormAbfrage::Button1Click() {
    Tag = static_cast<int>(std::trunc(FormSetup->Spinedit_RESET_ABS_SHORT.Value()));
    Close();
}

void TFormAbfrage::Button2Click() {
    Tag = static_cast<int>(std::trunc(FormSetup->Spinedit_RESET_ABS_LONG.Value()));
    Close();
}
