#include "speedometer/unitTacho.h"

#include "i18n/ResourceStrings.h"
#include "platform/widgets/Controls.h"
#include "i18n/HelpDocuments.h"
#include "platform/util/AppDir.h"
#include "platform/util/Numbers.h"
#include "speedometer/TyreGeometry.h"

using i18n::Text;

namespace {
void PutLabel(Gtk::Fixed& fixed, Gtk::Label& label, const std::string& text, int x, int y, int w, int h) {
    platform::InitLabel(label, text);
    fixed.put(label, x, y);
    label.set_size_request(w, h);
}
void PutWidget(Gtk::Fixed& fixed, Gtk::Widget& widget, int x, int y, int w, int h) {
    fixed.put(widget, x, y);
    widget.set_size_request(w, h);
}
}  // namespace

TFormTacho::TFormTacho() : platform::TForm("", 943, 597) {
    platform::SetFont(*this, "Verdana 9");

    // unit choices
    Gtk::RadioButton::Group lengthGroup = mm.get_group();
    inch.set_group(lengthGroup);
    Gtk::RadioButton::Group speedGroup = kmh.get_group();
    mph.set_group(speedGroup);
    mm.set_label("mm");
    inch.set_label("inch");
    kmh.set_label("kmh");
    mph.set_label("mph");
    Place(mm, 8, 8, 60, 20);
    Place(inch, 8, 28, 60, 20);
    Place(kmh, 80, 8, 60, 20);
    Place(mph, 80, 28, 60, 20);

    PlaceHelpButton(BitBtn1, 720, 8, 104, 34, [] { i18n::OpenHelp(i18n::kHelpSpeedo); });
    PlaceCloseButton(SpeedButton1, 832, 8, 102, 34);

    platform::InitLabel(Label1, "");
    platform::SetFont(Label1, "Verdana Bold 11");
    Place(Label1, 8, 56, 449, 20);
    platform::InitLabel(Label14, "");
    platform::SetFont(Label14, "Verdana Bold 11");
    Place(Label14, 464, 56, 472, 20);

    // model tab
    PageControl1.append_page(TabSheet1, TabLabel1);
    PageControl1.append_page(TabSheet2, TabLabel2);
    Place(PageControl1, 8, 80, 449, 264);

    PutWidget(TabSheet1, Image1, 4, 4, 174, 131);
    PutLabel(TabSheet1, Label3, "", 4, 140, 174, 16);
    PutWidget(TabSheet1, Edit1, 4, 156, 174, 22);
    PutLabel(TabSheet1, Label4, "", 4, 182, 86, 16);
    PutWidget(TabSheet1, Edit2, 4, 198, 86, 22);
    PutLabel(TabSheet1, Label5, "", 94, 182, 86, 16);
    PutWidget(TabSheet1, Edit3, 94, 198, 86, 22);
    for (Gtk::Entry* e : {&Edit1, &Edit2, &Edit3}) e->set_editable(false);

    for (int g = 1; g <= 6; ++g) {
        PutLabel(TabSheet1, Label_Name_GANG[g], "", 192, 4 + (g - 1) * 20, 90, 18);
        PutLabel(TabSheet1, Label_GANG[g], "0.000", 290, 4 + (g - 1) * 20, 70, 18);
        platform::SetFont(Label_GANG[g], "Verdana 9");
    }
    PutLabel(TabSheet1, Label22, "", 192, 130, 240, 16);
    PutWidget(TabSheet1, ComboBox1, 192, 148, 244, 26);

    // right panel on black
    Panel.modify_bg(Gtk::STATE_NORMAL, platform::RgbColor(0, 0, 0));
    Panel.add(PanelFixed);
    Place(Panel, 464, 80, 472, 513);
    PutLabel(PanelFixed, Label49, "", 12, 430, 200, 16);
    platform::SetTextColor(Label49, 255, 255, 255);
    ECSlider1.set_range(0, 10);
    ECSlider1.set_increments(0.1, 1);
    ECSlider1.set_digits(1);
    ECSlider1.set_value(5);
    PutWidget(PanelFixed, ECSlider1, 12, 448, 220, 40);
    PutWidget(PanelFixed, ECSpinBtns1, 300, 448, 60, 30);
    PutLabel(PanelFixed, LEDNumber5, "0", 370, 448, 30, 30);
    platform::SetFont(LEDNumber5, "Monospace Bold 16");
    platform::SetTextColor(LEDNumber5, 255, 0, 0);
    ECSpinBtns1.SetMin(1);
    ECSpinBtns1.OnChange = [this] { LEDNumber5.set_text(std::to_string(static_cast<int>(ECSpinBtns1.Value()))); };
    Panel.show_all();
    PageControl1.show_all();
    ApplyCaptions();
}

void TFormTacho::SetFinalDrives(std::vector<std::string> texts) {
    ComboBox1.remove_all();
    for (const auto& t : texts) ComboBox1.append(t);
    finalDriveTexts_ = std::move(texts);
}

void TFormTacho::ApplyCaptions() {
    set_title(Text("unitmain.k_abweichung"));
    const std::pair<Gtk::Label*, const char*> captions[] = {
        {&Label1, "unitmain.k_abweichung_berechnen"},
        {&Label14, "unitmain.k_tachosignal"},
        {&TabLabel1, "unitmain.k_tab1"},
        {&TabLabel2, "unitmain.k_tab2"},
        {&Label3, "unitmain.k_hinterrad"},
        {&Label4, "unitmain.k_durchmesser"},
        {&Label5, "unitmain.k_abrollumfang"},
        {&Label22, "unitmain.k_endantrieb"},
        {&Label49, "unitmain.k_volume"},
    };
    for (const auto& [label, id] : captions) label->set_text(Text(id));
    for (int g = 1; g <= 6; ++g) Label_Name_GANG[g].set_text(Text("unitmain.k_gang_" + std::to_string(g)));
    BitBtn1.set_label(i18n::CurrentHelp(i18n::kHelpSpeedo).caption);
    BitBtn1.set_visible(i18n::HelpAvailable(i18n::kHelpSpeedo));
    ShowTyreTexts();
    queue_draw();
}

void TFormTacho::SetDefaultUnits() {
    kmh.set_active(true);
    mm.set_active(true);
}

void TFormTacho::ShowTyreTexts() {
    if (!model_) return;
    Edit1.set_text(i18n::ReplaceAll(model_->Rear_Text, "oder", Text("unitmain.k_or")));
    const bool metric = mm.get_active();
    Edit2.set_text(speedometer::LengthText(model_->Diameter, metric));
    Edit3.set_text(speedometer::LengthText(model_->Circumference, metric));
}

void TFormTacho::ShowModel(const shell::TModel* m, const Cairo::RefPtr<Cairo::ImageSurface>& picture) {
    if (m)
        model_ = *m;
    else
        model_.reset();
    if (!m) {
        Image1.Clear();
        Edit1.set_text("");
        Edit2.set_text("");
        Edit3.set_text("");
        for (int g = 1; g <= 6; ++g) {
            Label_GANG[g].hide();
            Label_Name_GANG[g].hide();
        }
        if (!finalDriveTexts_.empty()) ComboBox1.set_active(0);
        return;
    }
    if (picture) Image1.SetPicture(picture);
    ShowTyreTexts();

    for (int g = 1; g <= 6; ++g) {
        const double ratio = m->Gear[static_cast<std::size_t>(g)];
        Label_GANG[g].set_text(platform::FormatFixed(ratio, 3));
        Label_GANG[g].set_visible(ratio != 0);
        Label_Name_GANG[g].set_visible(ratio != 0);
    }
    ECSpinBtns1.SetMax(Label_Name_GANG[6].get_visible() ? 6 : 5);
    ECSpinBtns1.SetValue(1);

    if (!finalDriveTexts_.empty()) {
        ComboBox1.set_active(0);
        ComboBox1.set_active(shell::PreselectFinalDrive(finalDriveTexts_, m->Final_Drive));
    }
}
