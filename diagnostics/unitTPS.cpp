#include "diagnostics/unitTPS.h"

#include "platform/widgets/Controls.h"
#include "shell/unitMain.h"

TFormTPS::TFormTPS() : platform::TForm("TPS", 943, 513) {
    SpeedButton1.set_label("Close");
    SpeedButton1.set_relief(Gtk::RELIEF_NONE);
    platform::SetButtonIcon(SpeedButton1, Gtk::Stock::CLOSE);
    Place(SpeedButton1, 832, 0, 102, 30);
    SpeedButton1.signal_clicked().connect(sigc::mem_fun(*this, &TFormTPS::SpeedButton1Click));
    BitBtn3.set_label("Help");
    platform::SetButtonIcon(BitBtn3, Gtk::Stock::HELP);
    Place(BitBtn3, 716, 0, 104, 30);
    BitBtn3.signal_clicked().connect([] { OpenHelp(i18n::kHelpTps); });
}
