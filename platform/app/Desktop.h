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
    // A question with two answers; true for `yes`. `no` is the default
    // answer, and Escape or closing the question gives it too.
    virtual bool Ask(const std::string& text, const std::string& title, const std::string& yes,
                     const std::string& no) = 0;
    // `uri` is a file path or a URI (mailto:, file:). Returns false when no
    // handler could be started.
    virtual bool OpenDocument(const std::string& uri) = 0;
};

// A desktop nobody sits at (tools, benchmarks, child processes of tests):
// messages go nowhere, nothing opens, every question gets its default answer.
class NoDesktop : public Desktop {
public:
    void MessageBox(const std::string&, const std::string&) override {}
    bool Ask(const std::string&, const std::string&, const std::string&, const std::string&) override { return false; }
    bool OpenDocument(const std::string&) override { return false; }
};

}  // namespace platform
