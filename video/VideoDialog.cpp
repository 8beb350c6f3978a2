/*
 * Shows a video being read and lets the user correct where the lamp is. Read starts a job and
 * blocks in ShowModal, while a timer on the window's thread watches for the job's end and then
 * fills in the result and the preview. A click on the preview is turned back into picture pixels
 * and starts another run on the clip already decoded, with the same timer watching. The job's
 * reading and clip are touched only while Done() holds, because the worker thread writes them
 * before that.
 */
#include "video/VideoDialog.h"

#include <cairomm/context.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "i18n/ResourceStrings.h"
#include "video/VideoLines.h"

namespace {
using i18n::Text;
constexpr int kWidth = 520, kHeight = 460;
constexpr int kPreviewLeft = 8, kPreviewTop = 64, kPreviewWidth = 504, kPreviewHeight = 284;
}  // namespace

VideoDialog::VideoDialog() : platform::TForm("TORVAN", kWidth, kHeight) {
    fileLabel.set_alignment(0, 0.5);
    fileLabel.set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
    Place(fileLabel, 8, 8, kWidth - 16, 20);
    Place(progress, 8, 32, kWidth - 16, 24);
    // A drawing area gets no button presses unless it asks for them.
    preview.add_events(Gdk::BUTTON_PRESS_MASK);
    preview.signal_expose_event().connect(sigc::mem_fun(*this, &VideoDialog::OnPreviewDraw));
    preview.signal_button_press_event().connect(sigc::mem_fun(*this, &VideoDialog::OnPreviewClick));
    Place(preview, kPreviewLeft, kPreviewTop, kPreviewWidth, kPreviewHeight);
    hintLabel.set_alignment(0, 0.5);
    hintLabel.set_ellipsize(Pango::ELLIPSIZE_END);
    Place(hintLabel, 8, kPreviewTop + kPreviewHeight + 4, kWidth - 16, 20);
    resultLabel.set_alignment(0, 0);
    resultLabel.set_line_wrap(true);
    resultLabel.set_size_request(kWidth - 16, -1);
    Place(resultLabel, 8, kPreviewTop + kPreviewHeight + 28, kWidth - 16, 64);
    Place(useButton, kWidth - 256, kHeight - 42, 120, 34);
    Place(cancelButton, kWidth - 128, kHeight - 42, 120, 34);
    useButton.signal_clicked().connect([this] {
        // Set before closing, because Read looks at it as soon as ShowModal returns; Cancel leaves
        // it false.
        taken_ = true;
        Close();
    });
    cancelButton.signal_clicked().connect([this] { Close(); });
    poll_.OnTimer = [this](platform::TTimer&) { OnPoll(); };
    ApplyCaptions();
}

void VideoDialog::ApplyCaptions() {
    set_title(Text("unitmain.from_video"));
    useButton.set_label(Text("unitmain.video_use"));
    cancelButton.set_label(Text("unitmain.video_cancel"));
    // The hint depends on the job's state, so this runs again when a job starts and when it ends,
    // not just on a change of language. It shows only when there is a clip to click on.
    hintLabel.set_text(job_ && job_->Done() && job_->Clip() ? Text("unitmain.video_click_lamp") : "");
}

std::optional<std::string> VideoDialog::ChooseFile(Gtk::Window& parent) {
    Gtk::FileChooserDialog dialog(parent, Text("unitmain.video_choose"), Gtk::FILE_CHOOSER_ACTION_OPEN);
    dialog.add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
    dialog.add_button(Gtk::Stock::OPEN, Gtk::RESPONSE_OK);
    dialog.set_default_response(Gtk::RESPONSE_OK);
    Gtk::FileFilter videos;
    videos.set_name(Text("unitmain.video_files"));
    videos.add_mime_type("video/*");
    // A file passes by its type or by one pattern. Patterns distinguish case, hence the capital
    // forms.
    for (const char* pattern : {"*.mp4", "*.MP4", "*.mov", "*.MOV", "*.webm", "*.mkv", "*.avi", "*.AVI", "*.3gp"})
        videos.add_pattern(pattern);
    dialog.add_filter(videos);
    // In a folder, not in the recently used files: a path typed there is
    // then taken. The folder of the last video, else the home folder.
    dialog.set_current_folder(lastFolder_.empty() ? Glib::get_home_dir() : lastFolder_);
    // A choice without a local path has an empty filename and counts as none.
    if (dialog.run() != Gtk::RESPONSE_OK || dialog.get_filename().empty()) return std::nullopt;
    lastFolder_ = Glib::path_get_dirname(dialog.get_filename());
    return dialog.get_filename();
}

std::optional<video::VideoReading> VideoDialog::Read(const std::string& path, diagnostics::Procedure procedure,
                                                     const diagnostics::SequenceSettings& settings) {
    // The dialog can be used for several videos, so what the last one left is cleared before the
    // new job starts.
    taken_ = false;
    fileLabel.set_text(Text("unitmain.video_reading") + "  " + Glib::path_get_basename(path));
    progress.set_fraction(0);
    progress.show();
    resultLabel.set_text("");
    useButton.set_sensitive(false);
    job_ = std::make_unique<video::VideoJob>(path, procedure, settings);
    ApplyCaptions();
    preview.queue_draw();
    // Switched on before ShowModal, which does not return until the dialog closes.
    poll_.SetEnabled(true);
    ShowModal();
    poll_.SetEnabled(false);
    std::optional<video::VideoReading> reading;
    // The reading is copied out here, since the job that owns it goes next.
    if (taken_ && job_->Done()) reading = job_->Reading();
    job_.reset();  // a decoding still under way is cancelled
    return reading;
}

void VideoDialog::FormClose() {
    // Only raises the flag; the wait for the thread comes when Read drops the job. The flag
    // reaches the decoding alone, so a run started by a click goes on to its end.
    if (job_) job_->Cancel();
}

void VideoDialog::OnPoll() {
    if (!job_) return;
    if (!job_->Done()) {
        progress.set_fraction(std::clamp(job_->Progress(), 0.0, 1.0));
        return;
    }
    // The timer rests once the run has ended; ChooseLamp switches it on again for the next one.
    poll_.SetEnabled(false);
    ShowReading();
}

void VideoDialog::ShowReading() {
    const video::VideoReading& v = job_->Reading();
    progress.set_fraction(1);
    fileLabel.set_text(v.result.video ? v.result.video->file : "");
    std::string lines;
    for (const auto& line : video::VideoReadingLines(v)) lines += (lines.empty() ? "" : "\n") + line;
    resultLabel.set_text(lines);
    // Every outcome but a cancelled one can be handed over.
    useButton.set_sensitive(v.result.outcome != diagnostics::Outcome::Cancelled);
    ApplyCaptions();
    preview.queue_draw();
}

void VideoDialog::ChooseLamp(double x, double y) {
    if (!job_ || !job_->Done() || !job_->Clip()) return;
    // Use is off while the worker overwrites the reading; ShowReading decides on it anew.
    useButton.set_sensitive(false);
    resultLabel.set_text(Text("unitmain.video_reading"));
    job_->ReadNear(x, y);
    poll_.SetEnabled(true);
}

VideoDialog::Fit VideoDialog::PreviewFit() const {
    Fit fit;
    const video::TileClip* clip = job_ && job_->Done() ? job_->Clip() : nullptr;
    if (!clip || clip->layout.width <= 0 || clip->layout.height <= 0) return fit;
    // The smaller ratio makes the whole picture fit, and the rest is split evenly. A 1080x1920
    // picture gets 284 / 1920, about 0.148, so it is 159.75 wide with 172.125 free on the left and
    // nothing above.
    fit.scale = std::min(static_cast<double>(kPreviewWidth) / clip->layout.width,
                         static_cast<double>(kPreviewHeight) / clip->layout.height);
    fit.left = (kPreviewWidth - clip->layout.width * fit.scale) / 2;
    fit.top = (kPreviewHeight - clip->layout.height * fit.scale) / 2;
    return fit;
}

bool VideoDialog::OnPreviewDraw(GdkEventExpose*) {
    Cairo::RefPtr<Cairo::Context> cr = preview.get_window()->create_cairo_context();
    cr->set_source_rgb(0.15, 0.15, 0.15);
    cr->paint();
    const video::TileClip* clip = job_ && job_->Done() ? job_->Clip() : nullptr;
    // Until a clip is ready the dark background is all there is to show.
    if (!clip || clip->Frames() == 0) return true;
    const video::VideoReading& v = job_->Reading();
    // The frame the lamp shone brightest in, as its tiles: grey blocks.
    const video::TileLayout& l = clip->layout;
    const auto frame = clip->Frame(std::min(v.previewFrame, clip->Frames() - 1));
    const Fit fit = PreviewFit();
    // Cairo sets the length of a row itself, so rows are stepped by its stride.
    const int stride = Cairo::ImageSurface::format_stride_for_width(Cairo::FORMAT_RGB24, l.across);
    Cairo::RefPtr<Cairo::ImageSurface> tiles = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, l.across, l.down);
    unsigned char* data = tiles->get_data();
    for (int y = 0; y < l.down; ++y)
        for (int x = 0; x < l.across; ++x) {
            const unsigned char g =
                frame[static_cast<std::size_t>(y) * static_cast<std::size_t>(l.across) + static_cast<std::size_t>(x)];
            unsigned char* px = data + y * stride + x * 4;
            // Grey has equal red, green and blue, so their order in memory does not matter; the
            // format ignores the fourth byte.
            px[0] = px[1] = px[2] = g;
            px[3] = 255;
        }
    // Cairo must be told that the pixels were written behind its back before it draws from them.
    tiles->mark_dirty();
    cr->save();
    cr->translate(fit.left, fit.top);
    // One pixel of the surface stands for a whole tile: at scale 0.2625 and a side of 6 it covers
    // 1.575 preview pixels. The restore below returns to preview pixels for the circle.
    cr->scale(fit.scale * l.tile, fit.scale * l.tile);
    cr->set_source(tiles, 0, 0);
    cr->paint();
    cr->restore();
    if (v.lampFound) {
        // The lamp circled, a little wider than it is.
        cr->set_source_rgb(0.9, 0.1, 0.1);
        cr->set_line_width(3);
        // At scale 0.2625 a lamp radius of 40 gives 16.8, while one of 10 would give 4.2 and is
        // raised to 8 to stay visible.
        const double r = std::max(8.0, v.lampRadius * fit.scale * 1.6);
        cr->arc(fit.left + (v.lampX + v.previewShiftX) * fit.scale, fit.top + (v.lampY + v.previewShiftY) * fit.scale,
                r, 0, 2 * std::numbers::pi);
        cr->stroke();
    }
    return true;
}

bool VideoDialog::OnPreviewClick(GdkEventButton* event) {
    const video::TileClip* clip = job_ && job_->Done() ? job_->Clip() : nullptr;
    if (!clip) return false;
    const Fit fit = PreviewFit();
    // The reverse of the mapping used for drawing: in the 1080x1920 case a click at (252, 142)
    // gives (540, 960), the middle. Clicks on the bars beside the picture are ignored.
    const double x = (event->x - fit.left) / fit.scale, y = (event->y - fit.top) / fit.scale;
    if (x < 0 || y < 0 || x >= clip->layout.width || y >= clip->layout.height) return false;
    // The preview shows a later frame: where the click lies in the first.
    const video::VideoReading& v = job_->Reading();
    ChooseLamp(x - v.previewShiftX, y - v.previewShiftY);
    return true;
}
