#pragma once
#include "platform/app/Desktop.h"

namespace platform {

// Message boxes as GTK dialogs; documents and links through the desktop's
// default handler (gtk_show_uri, never a shell).
class GtkDesktop : public Desktop {
public:
    void MessageBox(const std::string& text, const std::string& title) override;
    bool Ask(const std::string& text, const std::string& title, const std::string& yes,
             const std::string& no) override;
    bool OpenDocument(const std::string& uri) override;
};

// A file path becomes a file: URI; anything with a scheme is passed as it is.
std::string ToUri(const std::string& pathOrUri);

// The program ends (a signal, the last window closed): every dialog still
// open, ours or the toolkit's (a question, a message, a file or print
// dialog), is answered as if the user had closed it, which is its safe
// choice (nothing cleared, nothing written, nothing chosen), so the code
// that waits for it goes on and the program can end. Message boxes and
// questions asked afterwards are not shown: a question is answered no.
void AnswerOpenDialogs();

}  // namespace platform
