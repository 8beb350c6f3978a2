#include "diagnostics/unitTPS.h"

#include "i18n/HelpDocuments.h"

TFormTPS::TFormTPS() : platform::TForm("TPS", 943, 513) {
    PlaceCloseButton(SpeedButton1, 832, 0, 102, 30);
    PlaceHelpButton(BitBtn3, 716, 0, 104, 30, [] { i18n::OpenHelp(i18n::kHelpTps); });
    ApplyCaptions();
}

void TFormTPS::ApplyCaptions() { BitBtn3.set_label(i18n::CurrentHelp(i18n::kHelpTps).caption); }
