#include "diagnostics/unitABS.h"

#include "platform/widgets/Controls.h"
#include "shell/unitMain.h"

TFormABS::TFormABS() : platform::TForm("ABS 1/2", 943, 513) {
    SpeedButton1.set_label("Close");
    SpeedButton1.set_relief(Gtk::RELIEF_NONE);
    platform::SetButtonIcon(SpeedButton1, Gtk::Stock::CLOSE);
    Place(SpeedButton1, 832, 8, 102, 34);
    SpeedButton1.signal_clicked().connect(sigc::mem_fun(*this, &TFormABS::SpeedButton1Click));
    BitBtn3.set_label("Help");
    platform::SetButtonIcon(BitBtn3, Gtk::Stock::HELP);
    Place(BitBtn3, 696, 8, 104, 34);
    BitBtn3.signal_clicked().connect([] { OpenHelp(i18n::kHelpAbs); });
}
