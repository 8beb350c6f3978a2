#include "diagnostics/unitMotronic.h"

#include "platform/widgets/Controls.h"

TFormMotronic::TFormMotronic() : platform::TForm("Motronic (ECU)", 943, 524) {
    SpeedButton1.set_label("Close");
    SpeedButton1.set_relief(Gtk::RELIEF_NONE);
    platform::SetButtonIcon(SpeedButton1, Gtk::Stock::CLOSE);
    Place(SpeedButton1, 831, 8, 102, 34);
    SpeedButton1.signal_clicked().connect(sigc::mem_fun(*this, &TFormMotronic::SpeedButton1Click));
}
