#include "diagnostics/unitMotronic.h"

#include "i18n/HelpDocuments.h"
#include "i18n/ResourceStrings.h"

TFormMotronic::TFormMotronic() : platform::TForm("Motronic (ECU)", 943, 524) {
    PlaceCloseButton(SpeedButton1, 831, 8, 102, 34);
    Place(BitBtn1, 544, 8, 152, 34);
    PlaceHelpButton(BitBtn3, 712, 8, 104, 34, [] { i18n::OpenHelp(i18n::kHelpMotronic); });
    ApplyCaptions();
}

void TFormMotronic::ApplyCaptions() {
    BitBtn1.set_label(i18n::Text("unitmain.mot_me_4"));
    BitBtn3.set_label(i18n::CurrentHelp(i18n::kHelpMotronic).caption);
    BitBtn3.set_visible(i18n::HelpAvailable(i18n::kHelpMotronic));
    CodeTable = diagnostics::MotronicCodeTableTexts();
}
