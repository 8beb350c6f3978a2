#include "speedometer/unitWegstrecke.h"

#include "i18n/ResourceStrings.h"
#include "platform/widgets/Controls.h"

TFormTripCounter::TFormTripCounter() : platform::TForm("", 194, 141) {
    set_decorated(false);
    set_keep_above(true);
    platform::InitLabel(Label2, "");
    platform::InitLabel(Label3, "");
    ApplyCaptions(true);
    Place(Label2, 8, 8, 178, 17);
    Place(Label3, 150, 60, 40, 17);
    Tag = -1;
}

void TFormTripCounter::ApplyCaptions(bool metric) {
    Label2.set_text(i18n::Text("unitmain.k_tripcounter"));
    Label3.set_text(i18n::Text(metric ? "unitmain.k_km" : "unitmain.k_miles"));
}
