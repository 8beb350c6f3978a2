/*
 * Shows the kept history as a list with a filter, the chosen entry's details and its trace, and
 * offers actions on them. Refresh rebuilds the filter and reads the first page into rows_ and the
 * list model; LoadMore appends further pages as the user scrolls. A change of selection runs
 * ShowSelected, which loads the full entry and its session into selected_ and selectedSession_,
 * and the buttons for the chosen entry work on these two. The store is asked for anew in each
 * operation and may be null, and its errors end in a message box. Actions that change the history
 * finish with Refresh.
 */
#include "record/HistoryWindow.h"

#include <algorithm>
#include <map>

#include "i18n/HelpDocuments.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"
#include "platform/util/Numbers.h"
#include "platform/util/WholeFile.h"
#include "platform/widgets/Controls.h"
#include "record/EntryText.h"
#include "record/Recorder.h"
#include "record/Report.h"
#include "record/SqliteStore.h"
#include "record/TraceDigits.h"

using i18n::Text;

namespace {
constexpr int kWidth = 900, kHeight = 560;
constexpr std::size_t kPage = 500;  // entries read at a time
// In the order of the list's columns: the index into this array is also the index into headers_
// and of the view's column.
constexpr const char* kColumnTitles[] = {"record.col_date", "record.col_bike", "record.col_done", "record.col_result"};

}  // namespace

// Places the controls and connects their signals, but reads no history; the list is first filled
// by Refresh. `store` may return null, and `why` then supplies the text shown in the list's place.
HistoryWindow::HistoryWindow(std::function<record::Store*()> store, std::function<std::string()> why, std::string path)
    : platform::TForm("Werkstatt-Historie", kWidth, kHeight),
      store_(std::move(store)),
      why_(std::move(why)),
      path_(std::move(path)) {
    Place(filterList, 8, 8, 330, 28);
    // The file, its folder cut from the left when long; the whole path in the tooltip.
    fileLabel.set_alignment(0, 0.5);
    fileLabel.set_ellipsize(Pango::ELLIPSIZE_START);
    fileLabel.set_selectable(true);
    // Small enough for the shared history's two lines.
    Pango::AttrList small;
    auto scale = Pango::Attribute::create_attr_scale(PANGO_SCALE_SMALL);
    small.insert(scale);
    fileLabel.set_attributes(small);
    fileLabel.set_tooltip_text(path_);
    Place(fileLabel, 346, 8, 300, 28);
    Place(backupButton, 652, 6, 118, 32);
    Place(importButton, 774, 6, 118, 32);
    backupButton.signal_clicked().connect([this] {
        // The first ten characters are the day, as in "2026-12-14", so the suggested names of
        // backups from different days differ and sort by date.
        const std::string day = record::LocalTimeNow().substr(0, 10);
        if (const auto f = AskFile(Text("record.backup_title"), "torvan-history-" + day + ".sqlite")) BackUp(*f);
    });
    importButton.signal_clicked().connect([this] {
        if (const auto f = AskFile(Text("record.import_title"), "", true)) Import(*f);
    });
    filterList.signal_changed().connect([this] {
        // Refresh empties and refills this same list, which sends the signal too; the flag keeps
        // that from starting another Refresh inside the first.
        if (!filling_) Refresh();
    });

    // AppendRows and the tooltip setting address the model's columns by number: date, motorcycle,
    // what was done, result, ID and tooltip are 0 to 5. A change to their order in columns_ has to
    // be followed there.
    model_ = Gtk::ListStore::create(columns_);
    entryList.set_model(model_);
    entryList.append_column("", columns_.date);
    entryList.append_column("", columns_.bike);
    entryList.append_column("", columns_.done);
    entryList.append_column("", columns_.result);
    // Fixed column widths and row heights: the view then measures one row,
    // not ten thousand, when the list is filled. A text wider than its
    // column ends in "…"; the whole result is the row's tooltip.
    for (int i = 0; i < 4; ++i) {
        Gtk::TreeViewColumn* column = entryList.get_column(i);
        column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
        column->set_resizable(true);
        if (auto* text = dynamic_cast<Gtk::CellRendererText*>(column->get_first_cell_renderer()))
            text->property_ellipsize() = Pango::ELLIPSIZE_END;
        // A label of our own stands in the header so that a long title can end in "…" like the
        // cells. It has to be shown explicitly, since the column does not do that for a widget it
        // is given.
        headers_[i].set_ellipsize(Pango::ELLIPSIZE_END);
        headers_[i].show();
        column->set_widget(headers_[i]);
    }
    // This mode requires every column to have fixed sizing, so it may be switched on only after
    // the loop above.
    entryList.set_fixed_height_mode(true);
    entryList.set_tooltip_column(5);
    entryList.get_selection()->signal_changed().connect([this] { ShowSelected(); });
    listScroll.add(entryList);
    entryList.show();
    // A long history is read a page at a time, the next as the list is scrolled near its end.
    listScroll.get_vadjustment()->signal_value_changed().connect([this] {
        const Gtk::Adjustment& a = *listScroll.get_vadjustment();
        // True once less than four visible heights remain below the view. With a height of 400 and
        // a total of 10000, loading starts at position 8000, early enough for the next page to be
        // there before the user reaches the end. LoadMore itself returns at once when nothing is
        // left.
        if (a.get_value() + a.get_page_size() >= a.get_upper() - 4 * a.get_page_size()) LoadMore();
    });
    listScroll.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    listScroll.set_shadow_type(Gtk::SHADOW_IN);
    Place(listScroll, 8, 44, 560, 462);
    // In the list's place while there is nothing to list (a label cannot
    // show above the list's own window).
    emptyLabel.set_line_wrap(true);
    emptyLabel.set_alignment(0.5, 0.3);
    emptyLabel.set_justify(Gtk::JUSTIFY_CENTER);
    Place(emptyLabel, 24, 44, 528, 462);

    detailsView.set_editable(false);
    detailsView.set_cursor_visible(false);
    detailsView.set_wrap_mode(Gtk::WRAP_WORD);
    detailsScroll.add(detailsView);
    detailsView.show();
    detailsScroll.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    detailsScroll.set_shadow_type(Gtk::SHADOW_IN);
    Place(detailsScroll, 576, 44, 316, 286);
    // The kept trace on the diagnostic windows' chart, with its digits.
    traceView.SetSource([this] { return selected_ ? static_cast<int>(selected_->samples.size()) : 0; },
                        [this](int i) {
                            const record::Sample& s = selected_->samples[static_cast<std::size_t>(i)];
                            // A gap gives no point at all, so it cannot be mistaken for a low
                            // level. The two levels are fixed heights on the chart, not measured
                            // values.
                            return s.gap ? platform::LineChart::kNoPoint : s.plottedHigh ? 12.0 : 2.0;
                        });
    traceView.SetLabels([this] { return labels_; });
    Place(traceView, 576, 338, 316, 168);

    struct B {
        Gtk::Button& button;
        int left, width;
        std::function<void()> click;
    };
    // One row per button: the widget, its left edge, its width and its action. The table lives
    // only as long as the loop; that is enough, because connect copies the action and the button
    // is a reference to the window's own member.
    for (const B& b : {B{nameButton, 8, 150, [this] { NameBike(); }},
                       B{reportButton, 162, 110,
                         [this] {
                             if (const auto f = AskFile(Text("record.report"), "torvan-report.pdf")) WriteReport(*f);
                         }},
                       B{printButton, 276, 100, [this] { Print(); }},
                       B{exportButton, 380, 150,
                         [this] {
                             if (const auto f = AskFile(Text("record.export"), "torvan-trace.csv")) ExportTrace(*f);
                         }},
                       B{deleteButton, 534, 140, [this] { DeleteSelected(); }}}) {
        Place(b.button, b.left, 516, b.width, 34);
        b.button.signal_clicked().connect(b.click);
    }
    PlaceHelpButton(helpButton, 680, 516, 104, 34, [] { i18n::OpenHelp(i18n::kHelpHistory); });
    PlaceCloseButton(closeButton, 790, 516, 102, 34);
    // Has to come last: it sets header texts and column widths, so the columns must exist by now.
    ApplyCaptions();
}

// Can be called again after a change of language. It renews the captions only; the rows keep the
// texts they were filled with until Refresh builds them anew.
void HistoryWindow::ApplyCaptions() {
    set_title(Text("record.title"));
    for (int i = 0; i < 4; ++i) {
        const std::string title = Text(kColumnTitles[i]);
        headers_[i].set_text(title);
        // The full title stays readable here when the header cuts it.
        headers_[i].set_tooltip_text(title);
    }
    nameButton.set_label(Text("record.name_bike"));
    reportButton.set_label(Text("record.report"));
    printButton.set_label(Text("record.print"));
    exportButton.set_label(Text("record.export"));
    deleteButton.set_label(Text("record.delete"));
    backupButton.set_label(Text("record.backup"));
    importButton.set_label(Text("record.import"));
    // Widths depend on the words of the current language, so they are measured again each time.
    FitColumns();
    ShowWhere();
    helpButton.set_label(i18n::CurrentHelp(i18n::kHelpHistory).caption);
    helpButton.set_visible(i18n::HelpAvailable(i18n::kHelpHistory));
}

// Gives the date and the kind of work the room their texts need, and halves the rest between
// motorcycle and result. With 150 for the date and 170 for the kind, 214 pixels remain, 107 for
// each. The texts are measured with the list's own font, so a different font size changes the
// split.
void HistoryWindow::FitColumns() {
    const auto width = [this](const std::string& text) {
        int w = 0, h = 0;
        entryList.create_pango_layout(text)->get_pixel_size(w, h);
        return w + 12;  // the cell's padding and the column's separator
    };
    const int date = std::max(width("2026-12-14 23:59:59"), width(Text("record.col_date")));
    int done = width(Text("record.col_done"));
    for (const record::Kind kind :
         {record::Kind::MotronicReading, record::Kind::MotronicReset, record::Kind::AbsReading, record::Kind::AbsReset,
          record::Kind::ThrottleCheck, record::Kind::Speedometer})
        done = std::max(done, width(record::KindText(kind)));
    done = std::min(done, 170);  // a longer one ends in "…"
    // The list's width less its scroll bar; the motorcycle and the result share what is left.
    const int rest = 534 - date - done;
    const int bike = rest / 2;
    // The last width is what remains rather than a second half, so an odd pixel is not lost: 215
    // becomes 107 and 108, and the four widths still add up to 534.
    const int widths[] = {date, bike, done, rest - bike};
    for (int i = 0; i < 4; ++i) {
        entryList.get_column(i)->set_fixed_width(widths[i]);
        // The 12 taken off here is the allowance that the width function above added for padding
        // and separator.
        headers_[i].set_size_request(widths[i] - 12, -1);  // the header gives a label no more than it asks
    }
}

// Renews both, because the rows hold translated texts of their own: new captions alone would leave
// the old language in the list.
void HistoryWindow::FormShow() {
    ApplyCaptions();
    Refresh();
}

void HistoryWindow::ShowWhere() {
    // SharedStatus is optional; when it is not set, or returns nothing, the label shows this
    // window's own file.
    const std::string shared = SharedStatus ? SharedStatus() : "";
    const std::string file = Text("record.file") + ": " + path_;
    // The shared history's state over what is shown, each line cut at its
    // end when long; the file's path is cut from the left.
    fileLabel.set_ellipsize(shared.empty() ? Pango::ELLIPSIZE_START : Pango::ELLIPSIZE_END);
    fileLabel.set_text(shared.empty() ? file : shared);
    fileLabel.set_tooltip_text(shared.empty() ? path_ : shared + "\n" + file);
}

// The common way to report a failure; an empty detail leaves out the second line.
void HistoryWindow::Problem(const std::string& what, const std::string& detail) {
    platform::Application->Desk().MessageBox(detail.empty() ? what : what + "\n" + detail, Text("record.title"));
}

// Rebuilds the window from the store in a fixed order: filters, first page, rows, selection, file
// label. A store error is reported and the work goes on with what has been read, so the window
// stays usable. Without a store, only the "all" filter remains and the list is empty.
void HistoryWindow::Refresh() {
    record::Store* store = store_();
    // The filter list: all entries, each motorcycle, each model.
    const int chosen = std::max(0, filterList.get_active_row_number());
    const std::string chosenText = chosen < static_cast<int>(filters_.size()) ? filters_[chosen].first : "";
    // Put in before the store is asked, so filters_ has a first element even when there is no
    // store or reading fails; the lookup of the active filter further down depends on it.
    filters_ = {{Text("record.all"), {}}};
    rows_.clear();
    try {
        if (store) {
            for (const auto& bike : store->Bikes())
                filters_.push_back({Text("record.report_bike") + ": " + bike, {bike, ""}});
            for (const auto& model : store->Models())
                filters_.push_back({Text("record.report_model") + ": " + model, {"", model}});
        }
    } catch (const record::StoreError& e) {
        Problem(record::ProblemText(e), "");
    }
    // Clearing, appending and choosing below can each send the list's change signal, so the flag
    // must cover all of them.
    filling_ = true;
    filterList.clear_items();
    int active = 0;
    for (std::size_t i = 0; i < filters_.size(); ++i) {
        filterList.append_text(filters_[i].first);
        if (filters_[i].first == chosenText) active = static_cast<int>(i);
    }
    filterList.set_active(active);
    filling_ = false;

    // Kept for LoadMore, so that later pages come from the same filter as the first.
    listed_ = filters_[static_cast<std::size_t>(active)].second;
    more_ = false;
    try {
        if (store) {
            rows_ = store->List(listed_, 0, kPage);
            // A full page means that more may follow. With exactly 500 entries this is true as
            // well; LoadMore then reads an empty page and clears the flag.
            more_ = rows_.size() == kPage;
        }
    } catch (const record::StoreError& e) {
        Problem(record::ProblemText(e), "");
    }
    // Filled while detached: one model change for the view, not one per row.
    entryList.unset_model();
    model_->clear();
    AppendRows(0);
    entryList.set_model(model_);
    // Nothing to list: why, in the list's place.
    emptyLabel.set_text(store ? Text("record.empty") : why_ ? why_() : std::string());
    emptyLabel.set_visible(rows_.empty());
    listScroll.set_visible(!rows_.empty());
    // Selecting the first row runs ShowSelected through the selection's signal. With no rows there
    // is nothing to select, so it is called directly to clear the details, trace and buttons.
    if (!rows_.empty())
        entryList.get_selection()->select(model_->children().begin());
    else
        ShowSelected();
    ShowWhere();  // which history was read just now
}

// Adds rows_ from index `from` to its end, so Refresh passes 0 and LoadMore the old size. rows_
// and the model thereby keep the same order.
void HistoryWindow::AppendRows(std::size_t from) {
    std::map<record::Kind, std::string> kinds;  // looked up once, not per row
    for (std::size_t i = from; i < rows_.size(); ++i) {
        const record::EntrySummary& r = rows_[i];
        auto kind = kinds.find(r.kind);
        if (kind == kinds.end()) kind = kinds.emplace(r.kind, record::KindText(r.kind)).first;
        const std::string bike = record::BikeOrModel(r), result = record::ResultText(r, false);
        // The tooltip is markup: the user's own names are escaped.
        const std::string tip = Glib::Markup::escape_text(bike + "\n" + kind->second + "\n" + result);
        GtkTreeIter iter;
        // Sets a whole row in one call, so the model reports a finished row instead of an empty
        // one followed by a change per column. The call takes untyped arguments: each number must
        // be followed by a value of that column's type, which is why the ID is cast, and -1 ends
        // the list. The model copies the strings, so the temporary ones may go afterwards.
        gtk_list_store_insert_with_values(model_->gobj(), &iter, -1, 0, r.at.c_str(), 1, bike.c_str(), 2,
                                          kind->second.c_str(), 3, result.c_str(), 4, static_cast<gint64>(r.id), 5,
                                          tip.c_str(), -1);
    }
}

// Reads the next page behind the rows already held: after a first page of 500 it asks from
// position 500.
void HistoryWindow::LoadMore() {
    if (!more_) return;
    record::Store* store = store_();
    if (!store) return;
    // Cleared before reading, because adding rows changes the scroll range and can bring a call
    // back in here. After an error it stays false, so scrolling on does not repeat the message;
    // the next Refresh sets it anew.
    more_ = false;
    try {
        auto page = store->List(listed_, rows_.size(), kPage);
        more_ = page.size() == kPage;
        // Taken before the insert: afterwards the size would include the new page, and AppendRows
        // would add nothing.
        const std::size_t from = rows_.size();
        rows_.insert(rows_.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
        AppendRows(from);
    } catch (const record::StoreError& e) {
        Problem(record::ProblemText(e), "");
    }
}

// Looks only through the rows loaded so far; an ID that is not among them leaves the selection as
// it is.
void HistoryWindow::Select(std::int64_t id) {
    for (const auto& row : model_->children())
        if (row[columns_.id] == id) entryList.get_selection()->select(row);
}

// Brings the details, trace and buttons into line with the selected row. The list holds summaries
// only, so the full entry and its session are loaded here.
void HistoryWindow::ShowSelected() {
    // Both are cleared before anything can fail, so after an error the window shows no entry
    // rather than the previous one, and no button acts on it. A session is loaded only for a
    // loaded entry, hence selectedSession_ being set means that selected_ is set too.
    selected_.reset();
    selectedSession_.reset();
    record::Store* store = store_();
    const auto it = entryList.get_selection()->get_selected();
    if (store && it) {
        try {
            selected_ = store->LoadEntry((*it)[columns_.id]);
            if (selected_) selectedSession_ = store->LoadSession(selected_->sessionId);
        } catch (const record::StoreError& e) {
            Problem(record::ProblemText(e), "");
        }
    }
    std::string text;
    if (selected_ && selectedSession_) {
        const record::Entry& e = *selected_;
        const auto summary = record::Summary(e, *selectedSession_);
        text = e.at + "\n" + record::BikeOrModel(summary) + "\n";
        if (!selectedSession_->bench.empty()) text += Text("record.bench") + ": " + selectedSession_->bench + "\n";
        text += record::KindText(e.kind) + "\n";
        if (const std::string video = record::VideoLine(e); !video.empty()) text += video + "\n";
        text += Text("record.outcome") + ": " + record::OutcomeText(e) + "\n";
        if (e.outcome == diagnostics::Outcome::Completed) {
            // A reading gets one line per code, each with its text; the other kinds need just the
            // single line that ResultText makes.
            if (e.kind == record::Kind::MotronicReading)
                for (const auto& code : e.codes) text += record::CodeText(code) + "\n";
            else
                text += record::ResultText(summary, true) + "\n";
        }
        // The speedometer calculation gets no settings section; for the other kinds the lines are
        // those of the timings the procedure uses.
        if (e.kind != record::Kind::Speedometer) {
            text += "\n" + Text("record.settings") + ":\n";
            for (const auto& line : record::TimingLines(e)) text += line + "\n";
        }
    }
    detailsView.get_buffer()->set_text(text);
    // The buttons depend on the entry alone. Naming, report and printing also need the session and
    // check for it themselves.
    const bool entry = selected_.has_value();
    for (Gtk::Button* b : {&nameButton, &reportButton, &printButton, &deleteButton}) b->set_sensitive(entry);
    // The left side is tested first, so selected_ is looked into only when it holds an entry.
    exportButton.set_sensitive(entry && !selected_->samples.empty());
    labels_.clear();
    // A label stands midway between a digit's first and last sample. Dividing by 2.0 keeps the
    // half: samples 4 to 9 give 6.5.
    if (selected_)
        for (const auto& m : record::DigitMarks(*selected_))
            labels_.emplace_back(static_cast<double>(m.first + m.last) / 2.0, m.label);
    // The axis ends at the last sample's index, so 200 samples give 199. The size is converted
    // before 1 is taken off, because an unsigned zero would wrap round to a huge number; the
    // minimum of 1 keeps the axis from having no length.
    traceView.SetXMax(selected_ ? std::max<double>(1, static_cast<double>(selected_->samples.size()) - 1) : 1);
    // Comes after the labels and the axis are set, so that the chart is drawn with values of one
    // and the same entry.
    traceView.Redraw();
}

// Returns nothing unless the user confirms. When saving, the title also serves as the button's
// caption and `suggested` as the file name; when opening, `suggested` is ignored.
std::optional<std::string> HistoryWindow::AskFile(const std::string& title, const std::string& suggested, bool open) {
    Gtk::FileChooserDialog dialog(*this, title, open ? Gtk::FILE_CHOOSER_ACTION_OPEN : Gtk::FILE_CHOOSER_ACTION_SAVE);
    dialog.add_button(Text("record.cancel"), Gtk::RESPONSE_CANCEL);
    dialog.add_button(open ? Text("record.import").c_str() : title.c_str(), Gtk::RESPONSE_OK);
    dialog.set_default_response(Gtk::RESPONSE_OK);
    if (!open) {
        // The dialog itself asks before an existing file is replaced, which is why the callers
        // write without asking again.
        dialog.set_do_overwrite_confirmation(true);
        dialog.set_current_name(suggested);
    }
    if (dialog.run() != Gtk::RESPONSE_OK) return std::nullopt;
    return dialog.get_filename();
}

// The report covers all entries of the selected entry's session, not just that entry. Returns true
// only once the file is written; a missing selection or store gives false without a message.
bool HistoryWindow::WriteReport(const std::string& path) {
    if (!selected_ || !selectedSession_) return false;
    try {
        record::Store* store = store_();
        if (!store) return false;
        record::WriteReportPdf(record::Report(*selectedSession_, store->SessionEntries(selectedSession_->id)), path);
        Saved(path);
        return true;
    } catch (const record::StoreError& e) {
        // Handlers are tried from top to bottom, so this one has to stay before the general one if
        // store errors are to keep the text from ProblemText.
        Problem(record::ProblemText(e), "");
    } catch (const std::runtime_error& e) {
        Problem(Text("record.report_failed"), e.what());
    }
    return false;
}

// Needs no store: the samples were loaded with the selection, so what is written is the trace on
// show.
bool HistoryWindow::ExportTrace(const std::string& path) {
    if (!selected_) return false;
    try {
        platform::WriteWholeFile(path, record::TraceCsv(*selected_));
    } catch (const platform::FileWriteError& e) {
        Problem(Text("record.export_failed"), e.what());
        return false;
    }
    Saved(path);
    return true;
}

void HistoryWindow::Saved(const std::string& path) {
    platform::Application->Desk().MessageBox(record::Format(Text("record.saved"), {path}), Text("record.title"));
}

// Returns false without a message when there is no store; a failure inside the store is reported
// first.
bool HistoryWindow::BackUp(const std::string& path) {
    try {
        record::Store* store = store_();
        if (!store) return false;
        store->BackUp(path);
    } catch (const record::StoreError& e) {
        Problem(record::ProblemText(e), "");
        return false;
    }
    Saved(path);
    return true;
}

bool HistoryWindow::Import(const std::string& path) {
    // Declared outside the try block because the message at the end still needs the counts.
    record::ImportCount n;
    try {
        record::Store* store = store_();
        if (!store) return false;
        n = store->Import(path);
    } catch (const record::StoreError& e) {
        Problem(record::ProblemText(e), "");
        return false;
    }
    // Comes before the message, so the list behind it already shows the added entries. After a
    // failed import neither is reached.
    Refresh();
    platform::Application->Desk().MessageBox(
        record::Format(Text("record.import_done"), {path, std::to_string(n.added), std::to_string(n.alreadyHere)}),
        Text("record.title"));
    return true;
}

void HistoryWindow::DeleteSelected() {
    if (!selected_) return;
    if (!platform::Application->Desk().Ask(Text("record.delete_ask"), Text("record.title"), Text("record.delete"),
                                           Text("record.cancel")))
        return;
    try {
        if (record::Store* store = store_()) store->DeleteEntry(selected_->id);
    } catch (const record::StoreError& e) {
        Problem(record::ProblemText(e), "");
    }
    // Runs after a failure too, so the list shows what the store really holds. The deleted entry
    // can no longer be selected, and the first row takes its place.
    Refresh();
}

void HistoryWindow::NameBike() {
    // Testing the session is enough for the use of selected_ below, since ShowSelected never sets
    // the one without the other.
    if (!selectedSession_) return;
    Gtk::Dialog dialog(Text("record.name_bike"), *this, true);
    Gtk::Label question(Text("record.name_ask"));
    Gtk::Entry name;
    name.set_text(selectedSession_->bike);
    name.set_max_length(static_cast<int>(record::kBikeNameLength));
    // Together with the default response set below, this lets the Enter key in the name field
    // confirm the dialog.
    name.set_activates_default(true);
    // Only sessions without a name, or with this one's, and only when asked.
    Gtk::CheckButton later(Text("record.name_later"));
    later.set_active(false);
    dialog.set_border_width(8);
    dialog.get_vbox()->set_spacing(4);
    dialog.get_vbox()->pack_start(question, Gtk::PACK_SHRINK, 4);
    dialog.get_vbox()->pack_start(name, Gtk::PACK_SHRINK, 4);
    dialog.get_vbox()->pack_start(later, Gtk::PACK_SHRINK, 4);
    dialog.add_button(Text("record.cancel"), Gtk::RESPONSE_CANCEL);
    dialog.add_button(Text("record.name_bike"), Gtk::RESPONSE_OK);
    dialog.set_default_response(Gtk::RESPONSE_OK);
    dialog.show_all();
    if (dialog.run() != Gtk::RESPONSE_OK) return;
    // Copied now, because Refresh selects another row and thereby replaces selected_.
    const auto id = selected_->id;
    try {
        if (record::Store* store = store_())
            store->NameBike(selectedSession_->id, platform::Trim(name.get_text().raw()), later.get_active());
    } catch (const record::StoreError& e) {
        Problem(record::ProblemText(e), "");
    }
    Refresh();
    // Refresh has put the selection on the first row; this moves it back to the entry whose
    // motorcycle was named, if it is among the rows just read.
    Select(id);
}

// Prints the whole session of the selected entry. Its entries are read before the dialog opens, so
// a store error is reported without the user having chosen a printer first.
void HistoryWindow::Print() {
    if (!selected_ || !selectedSession_) return;
    record::Store* store = store_();
    if (!store) return;
    std::vector<record::Entry> entries;
    try {
        entries = store->SessionEntries(selectedSession_->id);
    } catch (const record::StoreError& e) {
        Problem(record::ProblemText(e), "");
        return;
    }
    auto operation = Gtk::PrintOperation::create();
    // Set before the run, so that the width and height given to the report below are in points.
    operation->set_unit(Gtk::UNIT_POINTS);
    std::shared_ptr<record::Report> report;
    // The report is laid out only now, since the paper size is known only after the user's choice
    // in the dialog, and the number of pages follows from it. The handlers refer to local
    // variables; that holds because run returns only when printing through them is over, as long
    // as asynchronous running is not allowed.
    operation->signal_begin_print().connect([&](const Glib::RefPtr<Gtk::PrintContext>& context) {
        report =
            std::make_shared<record::Report>(*selectedSession_, entries, context->get_width(), context->get_height());
        // Has to be set in this handler: the print operation needs the count before it asks for
        // the first page.
        operation->set_n_pages(report->PageCount());
    });
    operation->signal_draw_page().connect([&](const Glib::RefPtr<Gtk::PrintContext>& context, int page) {
        if (report) report->DrawPage(context->get_cairo_context()->cobj(), page);
    });
    try {
        operation->run(Gtk::PRINT_OPERATION_ACTION_PRINT_DIALOG, *this);
    } catch (const Gtk::PrintError& e) {
        Problem(Text("record.report_failed"), e.what());
    }
}
