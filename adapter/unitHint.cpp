#include "adapter/unitHint.h"

#include "i18n/ResourceStrings.h"
#include "platform/widgets/Controls.h"

TFormHint::TFormHint(const std::string& appDir) : platform::TForm(i18n::Text("unitmain.hint_1"), 320, 240) {
    set_keep_above(true);
    Label1.set_justify(Gtk::JUSTIFY_CENTER);
    Label1.set_alignment(0.5, 0.5);
    platform::SetFont(Label1, "Verdana Bold 12");
    platform::SetTextColor(Label1, 0, 0, 128);
    Place(Label1, 8, 40, 304, 34);
    Place(Image1, 96, 88, 120, 120);
    for (int i = 0; i < 3; ++i) ImageList1.Add(appDir + "images/hint/hint_" + std::to_string(i) + ".png");
}
