#include "diagnostics/unitMotronic.h"

#include "i18n/ResourceStrings.h"
#include "platform/widgets/Controls.h"
#include "shell/unitMain.h"

TFormMotronic::TFormMotronic() : platform::TForm("Motronic (ECU)", 943, 524) {
    PlaceCloseButton(SpeedButton1, 831, 8, 102, 34);
    BitBtn1.set_label(i18n::Text("unitmain.mot_me_4"));
    Place(BitBtn1, 544, 8, 152, 34);
    BitBtn3.set_label("Help");
    platform::SetButtonIcon(BitBtn3, Gtk::Stock::HELP);
    Place(BitBtn3, 712, 8, 104, 34);
    BitBtn3.signal_clicked().connect([] { OpenHelp(i18n::kHelpMotronic); });
    for (std::size_t i = 0; i < CodeTable.size(); ++i) CodeTable[i].Code = diagnostics::kMotronicCodes[i];
}
