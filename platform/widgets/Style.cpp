/*
 * Hands GTK a resource string that gives widgets matching "*" the font Sans 8.
 */
#include "platform/widgets/Style.h"

#include <gtkmm.h>

namespace platform {

void InstallStyle() {
    Gtk::RC::parse_string(
        "style \"torvan-default\" { font_name = \"Sans 8\" }\n"
        "widget \"*\" style \"torvan-default\"\n");
}

}  // namespace platform
