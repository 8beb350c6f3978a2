#include "diagnostics/unitABS.h"

#include "platform/widgets/Controls.h"
#include "shell/unitMain.h"

TFormABS::TFormABS() : platform::TForm("ABS 1/2", 943, 513) {
    PlaceCloseButton(SpeedButton1, 832, 8, 102, 34);
    BitBtn3.set_label("Help");
    platform::SetButtonIcon(BitBtn3, Gtk::Stock::HELP);
    Place(BitBtn3, 696, 8, 104, 34);
    BitBtn3.signal_clicked().connect([] { OpenHelp(i18n::kHelpAbs); });
}
