#include "setup/unitAbout.h"

#include "platform/widgets/Controls.h"

TFormAbout::TFormAbout() : platform::TForm("About", 555, 307) {
    SpeedButton1.set_label("Close");
    SpeedButton1.set_relief(Gtk::RELIEF_NONE);
    platform::SetButtonIcon(SpeedButton1, Gtk::Stock::CLOSE);
    Place(SpeedButton1, 464, 8, 82, 32);
    SpeedButton1.signal_clicked().connect(sigc::mem_fun(*this, &TFormAbout::SpeedButton1Click));
}
