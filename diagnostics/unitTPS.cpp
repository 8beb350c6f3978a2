#include "diagnostics/unitTPS.h"

#include "platform/widgets/Controls.h"
#include "shell/unitMain.h"

TFormTPS::TFormTPS() : platform::TForm("TPS", 943, 513) {
    PlaceCloseButton(SpeedButton1, 832, 0, 102, 30);
    BitBtn3.set_label("Help");
    platform::SetButtonIcon(BitBtn3, Gtk::Stock::HELP);
    Place(BitBtn3, 716, 0, 104, 30);
    BitBtn3.signal_clicked().connect([] { OpenHelp(i18n::kHelpTps); });
}
