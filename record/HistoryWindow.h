#pragma once
#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/widgets/LineChart.h"
#include "platform/widgets/TForm.h"
#include "record/RecordTypes.h"
#include "record/Store.h"

// The workshop history: every kept entry, newest first, filtered by
// motorcycle or model; the selected entry's codes with their texts, its
// outcome, the timing it ran with and its trace redrawn with the decoded
// digits; a report (PDF or printed), the trace as CSV, naming the
// motorcycle, deleting an entry.
class HistoryWindow : public platform::TForm {
public:
    // `store` gives the history (nullptr when it cannot be used, and `why`
    // then says why, in the user's words); `path` is its file, shown in the
    // window.
    HistoryWindow(std::function<record::Store*()> store, std::function<std::string()> why, std::string path);

    Gtk::ComboBoxText filterList;
    Gtk::ScrolledWindow listScroll;
    Gtk::TreeView entryList;
    Gtk::Label emptyLabel;
    Gtk::Label fileLabel;  // where the history lives
    Gtk::TextView detailsView;
    Gtk::ScrolledWindow detailsScroll;
    platform::LineChart traceView;
    Gtk::Button backupButton, importButton;
    Gtk::Button nameButton, reportButton, printButton, exportButton, deleteButton, helpButton, closeButton;

    // With a shared history: which history the list shows and how its
    // sending goes ("" without one); shown where the file's name is otherwise.
    std::function<std::string()> SharedStatus;

    // The window's texts in the language applied last.
    void ApplyCaptions();
    void LanguageApplied() override { ApplyCaptions(); }
    // Reads the entries again (keeping the filter) and shows them.
    void Refresh();
    // The entry shown, if any.
    const std::optional<record::Entry>& Selected() const { return selected_; }
    // Selects the entry with `id` when listed.
    void Select(std::int64_t id);
    // Row count of the list as read so far, for tests.
    int Rows() const { return static_cast<int>(rows_.size()); }
    // Reads the next page of a long history into the list (scrolling near
    // its end does this).
    void LoadMore();

    // Actions that a click runs, with the file named (tests call them
    // directly). A file that could not be written whole is not left behind
    // (a device is written directly), and the user is told why; a file
    // written is named to the user.
    bool WriteReport(const std::string& path);
    bool ExportTrace(const std::string& path);
    void DeleteSelected();
    bool BackUp(const std::string& path);
    bool Import(const std::string& path);

protected:
    void FormShow() override;

private:
    struct Columns : Gtk::TreeModelColumnRecord {
        Gtk::TreeModelColumn<Glib::ustring> date, bike, done, result;
        Gtk::TreeModelColumn<gint64> id;
        Gtk::TreeModelColumn<Glib::ustring> tip;  // the row whole, for a cut text
        Columns() {
            add(date);
            add(bike);
            add(done);
            add(result);
            add(id);
            add(tip);
        }
    };
    void ShowSelected();
    // The file's name, or the shared history's status.
    void ShowWhere();
    // Adds rows_[from..] to the list.
    void AppendRows(std::size_t from);
    // A file to write (`suggested` its name), or with `open` an existing one to read.
    std::optional<std::string> AskFile(const std::string& title, const std::string& suggested, bool open = false);
    void NameBike();
    void Print();
    void Problem(const std::string& what, const std::string& detail);
    // A report or trace went to `path`: the user is told where.
    void Saved(const std::string& path);

    // Column widths from the texts' widths in the current language.
    void FitColumns();

    std::function<record::Store*()> store_;
    std::function<std::string()> why_;
    Gtk::Label headers_[4];  // the columns' titles, ending in "…" when cut
    std::string path_;
    Columns columns_;
    Glib::RefPtr<Gtk::ListStore> model_;
    std::vector<record::EntrySummary> rows_;  // the entries read so far, newest first
    record::Filter listed_;                   // what they were read for
    bool more_ = false;                       // the last page read was full
    std::optional<record::Entry> selected_;
    std::optional<record::SessionInfo> selectedSession_;
    std::vector<std::pair<double, std::string>> labels_;  // the selected reading's digits over the trace
    std::vector<std::pair<std::string, record::Filter>> filters_;
    bool filling_ = false;
};
