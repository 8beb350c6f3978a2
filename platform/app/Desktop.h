#pragma once
#include <string>

namespace platform {

// What the program asks of the user's desktop: message boxes and opening a
// document or link with the preferred application. The program uses the GTK
// implementation; tests record the calls instead of blocking on a dialog.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual void MessageBox(const std::string& text, const std::string& title) = 0;
    // `uri` is a file path or a URI (mailto:, file:). Returns false when no
    // handler could be started.
    virtual bool OpenDocument(const std::string& uri) = 0;
};

}  // namespace platform
