#pragma once
#include <string>
#include <vector>

#include "platform/app/Desktop.h"

// Records message boxes and opened documents instead of showing them.
class RecordingDesktop : public platform::Desktop {
public:
    void MessageBox(const std::string& text, const std::string&) override { messages.push_back(text); }
    bool OpenDocument(const std::string& uri) override {
        opened.push_back(uri);
        return true;
    }
    std::vector<std::string> messages;
    std::vector<std::string> opened;
};
