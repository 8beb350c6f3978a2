#pragma once
#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/app/TTimer.h"
#include "platform/widgets/TForm.h"
#include "video/VideoJob.h"

// Reads a video of the lamp: a progress bar with Cancel while the video is
// decoded off the window's thread, then a picture from it with the lamp
// circled (a click elsewhere reads it again there) and what the reading
// found; Use hands the reading over.
class VideoDialog : public platform::TForm {
public:
    VideoDialog();

    // Lets the user choose a video file; nothing when none was chosen.
    std::optional<std::string> ChooseFile(Gtk::Window& parent);
    // Reads `path` as an engine or ABS reading with `settings`, modally: the
    // reading when the user took it with Use, nothing when they cancelled.
    std::optional<video::VideoReading> Read(const std::string& path, diagnostics::Procedure procedure,
                                            const diagnostics::SequenceSettings& settings);

    Gtk::Label fileLabel;
    Gtk::ProgressBar progress;
    Gtk::DrawingArea preview;
    Gtk::Label hintLabel;
    Gtk::Label resultLabel;
    Gtk::Button useButton;
    Gtk::Button cancelButton;

    // The job under way or done (tests look at it).
    video::VideoJob* Job() { return job_.get(); }
    // Reads the video again with the lamp at (x, y), pixels of the picture,
    // as a click on the preview does.
    void ChooseLamp(double x, double y);

    void ApplyCaptions();
    void LanguageApplied() override { ApplyCaptions(); }

protected:
    void FormClose() override;

private:
    void OnPoll();
    void ShowReading();
    bool OnPreviewDraw(GdkEventExpose* event);
    bool OnPreviewClick(GdkEventButton* event);
    // Where the picture lies in the preview: scale and offset.
    struct Fit {
        double scale = 1, left = 0, top = 0;
    };
    Fit PreviewFit() const;

    std::unique_ptr<video::VideoJob> job_;
    platform::TTimer poll_{100};
    bool taken_ = false;
    std::string lastFolder_;
};
