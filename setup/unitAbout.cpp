/*
 * Builds a fixed credits window in its constructor: each label gets its text, then its colour
 * where it has one, then its place.
 */
#include "setup/unitAbout.h"

#include "platform/widgets/Controls.h"

TFormAbout::TFormAbout() : platform::TForm("About", 555, 307) {
    PlaceCloseButton(SpeedButton1, 464, 8, 82, 32);

    // The thanks stand here in two languages instead of coming from a text id, so they read the
    // same whatever language is set.
    platform::InitLabel(Label1,
                        "Thank you to everyone who kept these bikes on the road and helped build this tool.\n"
                        "Danke an alle, die diese Motorräder am Laufen halten und bei diesem Werkzeug geholfen haben.");
    platform::SetTextColor(Label1, 0, 0, 128);
    Label1.set_line_wrap(true);
    Place(Label1, 8, 48, 539, 48);

    platform::InitLabel(Label2,
                        "Supporters:\n"
                        "  the Saturday workshop crew, for the test bikes\n"
                        "  the forum's wiring-diagram archivists\n"
                        "  everyone who sent blink-code recordings\n"
                        "  the translators of all eleven languages\n"
                        "  the riders who tested the adapters on the road");
    platform::SetTextColor(Label2, 128, 0, 0);
    // This block starts at 108, below the thanks ending at 96, and ends at 248, above the last
    // label at 280.
    Place(Label2, 8, 108, 400, 140);

    platform::InitLabel(Label3, "wren4");
    Place(Label3, 8, 280, 120, 18);
}
