/*
 * Builds the engine control unit window and links its buttons to the session's read and reset. The
 * base form gets the lamps and the two action buttons, so it can drive them for the session.
 * Startup waits for the first timer tick after showing, and closing stops that timer before the
 * session is told.
 */
#include "diagnostics/unitMotronic.h"

#include "i18n/HelpDocuments.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"

TFormMotronic::TFormMotronic(diagnostics::DiagnosticLinks links)
    : TDiagnosticForm("Motronic (ECU)", 943, 524, std::move(links)), Session(links_.port, *platform::Application, Settings, *this, links_.sink) {
    Place(Memo1, 8, 8, 526, 81);
    Place(ECProgressBar1, 11, 54, 517, 33);
    ECProgressBar1.hide();
    Place(BitBtn1, 544, 8, 152, 34);
    Place(BitBtn4, 544, 54, 152, 34);
    BitBtn4.set_label("Reset Motronic");
    PlaceHelpButton(BitBtn3, 712, 8, 104, 34, [] { i18n::OpenHelp(i18n::kHelpMotronic); });
    PlaceCloseButton(SpeedButton1, 831, 8, 102, 34);
    platform::Led* lamps[3] = {&LED_PIN_1, &LED_PIN_2, &LED_PIN_3};
    diagnostics::PlacePinLamps(*this, lamps, LedLabels, {832, 871, 909}, 63);
    UseLamps({&LED_PIN_1, &LED_PIN_2, &LED_PIN_3});
    UseButtons(&BitBtn1, &BitBtn4);
    Place(ECConfCurve1, 8, 98, 925, 419);

    BitBtn1.signal_clicked().connect([this] { BitBtn1Click(); });
    BitBtn4.signal_clicked().connect([this] { BitBtn4Click(); });
    TimerStart.OnTimer = [this](platform::TTimer&) { TimerStartTimer(); };
    Trace.Rebuild(0);
    // Comes last, as it overwrites labels and decides whether the help button placed above is
    // visible.
    ApplyCaptions();
}

void TFormMotronic::ApplyCaptions() {
    BitBtn1.set_label(i18n::Text("unitmain.mot_me_4"));
    BitBtn3.set_label(i18n::CurrentHelp(i18n::kHelpMotronic).caption);
    // Hides the button when the chosen document does not exist, which can happen because the
    // English fallback is chosen unchecked.
    BitBtn3.set_visible(i18n::HelpAvailable(i18n::kHelpMotronic));
}

void TFormMotronic::FormShow() { TimerStart.SetEnabled(true); }

void TFormMotronic::TimerStartTimer() {
    TimerStart.SetEnabled(false);
    RunStartup(false);
}

void TFormMotronic::FormClose() {
    // A window closed before the tick must not run its startup afterwards.
    TimerStart.SetEnabled(false);
    Session.Closing();
}
