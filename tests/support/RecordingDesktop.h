#pragma once
#include <string>
#include <vector>

#include "platform/app/Desktop.h"

// Records message boxes and opened documents instead of showing them.
class RecordingDesktop : public platform::Desktop {
public:
    void MessageBox(const std::string& text, const std::string&) override { messages.push_back(text); }
    // Questions are recorded and answered from `answers` in turn; with none
    // left, by their default (no).
    bool Ask(const std::string& text, const std::string&, const std::string&, const std::string&) override {
        questions.push_back(text);
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    bool OpenDocument(const std::string& uri) override {
        opened.push_back(uri);
        return viewersInstalled;
    }
    bool viewersInstalled = true;  // false: no program can be started for any document
    std::vector<std::string> messages;
    std::vector<std::string> opened;
    std::vector<std::string> questions;
    std::vector<bool> answers;
};
