#include "setup/unitAbfrage.h"

TFormAbfrage::TFormAbfrage() : platform::TForm("", 263, 191) {
    set_decorated(false);
    Place(Button1, 16, 16, 232, 72);
    Place(Button2, 16, 104, 232, 72);
    Tag = -1;
}
