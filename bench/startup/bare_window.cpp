// The yardstick for start-up time: a bare gtkmm-2.4 window that marks itself
// ready (by its title) at its first idle moment.
#include <gtkmm.h>

int main(int argc, char** argv) {
    Gtk::Main kit(argc, argv);
    Gtk::Window window;
    window.set_title("bare window");
    window.set_default_size(523, 463);
    window.show();
    Glib::signal_idle().connect_once([&window] { window.set_title("BARE READY"); });
    Gtk::Main::run(window);
    return 0;
}
