/*
 * Shows modal GTK dialogs and hands documents to the desktop's default handler. Each dialog runs a
 * nested main loop, so its caller waits while other events are still dispatched. AnswerOpenDialogs
 * ends those waits by sending a close response, and the flag it sets first makes later boxes
 * return at once.
 */
#include "platform/app/GtkDesktop.h"

#include <gtkmm.h>

namespace platform {

namespace {
bool ending = false;  // AnswerOpenDialogs ran: no box is shown any more
}  // namespace

void AnswerOpenDialogs() {
    ending = true;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_DELETE_EVENT);
    // Frees the list cells alone; the windows belong to GTK.
    g_list_free(windows);
}

void GtkDesktop::MessageBox(const std::string& text, const std::string& title) {
    if (ending) return;
    Gtk::MessageDialog dialog(text, false, Gtk::MESSAGE_INFO, Gtk::BUTTONS_OK, true);
    dialog.set_title(title);
    dialog.set_position(Gtk::WIN_POS_CENTER);
    dialog.run();
}

bool GtkDesktop::Ask(const std::string& text, const std::string& title, const std::string& yes,
                     const std::string& no) {
    if (ending) return false;
    Gtk::MessageDialog dialog(text, false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE, true);
    dialog.set_title(title);
    dialog.set_position(Gtk::WIN_POS_CENTER);
    dialog.add_button(no, Gtk::RESPONSE_CANCEL);
    dialog.add_button(yes, Gtk::RESPONSE_OK);
    dialog.set_default_response(Gtk::RESPONSE_CANCEL);
    // Escape or closing the window gives a response other than OK, so it counts as no.
    return dialog.run() == Gtk::RESPONSE_OK;
}

std::string ToUri(const std::string& pathOrUri) {
    if (pathOrUri.rfind("mailto:", 0) == 0 || pathOrUri.find("://") != std::string::npos) return pathOrUri;
    try {
        return Glib::filename_to_uri(pathOrUri);
    } catch (const Glib::ConvertError&) {
        return "";  // not an absolute path: nothing to open
    }
}

bool GtkDesktop::OpenDocument(const std::string& uri) {
    const std::string target = ToUri(uri);
    if (target.empty()) return false;
    GError* error = nullptr;
    const gboolean ok = gtk_show_uri(nullptr, target.c_str(), GDK_CURRENT_TIME, &error);
    if (error) g_error_free(error);
    return ok;
}

}  // namespace platform
