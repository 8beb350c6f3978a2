#include "diagnostics/unitABS.h"

#include "i18n/HelpDocuments.h"

TFormABS::TFormABS() : platform::TForm("ABS 1/2", 943, 513) {
    PlaceCloseButton(SpeedButton1, 832, 8, 102, 34);
    PlaceHelpButton(BitBtn3, 696, 8, 104, 34, [] { i18n::OpenHelp(i18n::kHelpAbs); });
    ApplyCaptions();
}

void TFormABS::ApplyCaptions() {
    BitBtn3.set_label(i18n::CurrentHelp(i18n::kHelpAbs).caption);
    AbsTexts = diagnostics::AbsTextsCurrent();
}
