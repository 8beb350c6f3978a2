/*
 * Holds the program's texts: a constant table of identifiers with their German wording, and beside
 * it a list of the values currently in use. Both are addressed by the same index, so position i in
 * one belongs to position i in the other. Text finds an index through IndexOf and returns the
 * current value; SetText and ResetToGerman replace values, while the table itself stays as it is.
 * The PO reader walks over all indexes with Count, matches entries by Identifier and
 * GermanDefault, and stores what it found with SetText.
 */
#include "i18n/ResourceStrings.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

namespace i18n {

namespace {

// One row of the table. Both pointers refer to string literals, which live as long as the program,
// so the views handed out by Identifier and GermanDefault do not dangle. The table is constexpr
// and needs no construction at start-up.
struct Entry {
    // Has to be written in lower case: IndexOf lowers the name it is asked for and ApplyPoEntries
    // lowers the references of the file, but neither lowers this side. A capital letter here would
    // make Text throw for this entry and keep references from matching it.
    const char* id;
    // Serves as the text shown before a translation is applied, as the fallback when a file has
    // none, and as the msgid that ApplyPoEntries compares. Rewording it therefore also breaks the
    // match with entries that are found by msgid alone; entries with a matching reference still
    // apply. Placeholders such as %1 are kept as plain characters, since no function here fills
    // them in.
    const char* german;
};

// Every translatable text of the program with its German default, in the order
// the translation files list them.
constexpr Entry kEntries[] = {
    {"unitmain.k_tachometer", "Tachometer"},
    {"unitmain.k_tps", "TPS"},
    {"unitmain.k_tps_read", "TPS lesen"},
    {"unitmain.k_tps_finish", "TPS lesen beendet"},
    {"unitmain.k_motronic", "Motronic"},
    {"unitmain.k_abs", "ABS"},
    {"unitmain.k_sprache", "Sprache"},
    {"unitmain.k_drive_shaft", "Kardan"},
    {"unitmain.k_drive_chain", "Kette"},
    {"unitmain.k_about", "Info"},
    {"unitmain.k_mail", "E-Mail"},
    {"common.close", "Schließen"},
    {"adapter.not_serial", "Das gewählte Gerät ist kein serieller Anschluss für den Adapter (57600 Baud 8N1)."},
    {"unitmain.seconds_left", "noch %1 s"},
    {"setup.title", "Einstellungen"},
    {"setup.com_port", "Anschluss"},
    {"setup.connector", "Stecker"},
    {"setup.grid_color", "Gitterfarbe"},
    {"setup.line_color", "Linienfarbe"},
    {"setup.expert", "Expertenmodus (besser nicht, außer wren4 sagt es)"},
    {"setup.expert_warning", "Diese Werte nicht anfassen, außer wren4 hat es gesagt.\nIm Notfall die Standardwerte setzen und beten :-)"},
    {"setup.defaults", "Standardwerte setzen"},
    {"setup.cant_open", "COM-Anschluss lässt sich nicht öffnen!"},
    {"setup.choose_port", "Den Anschluss des Adapters in der Liste wählen."},
    {"adapter.permission", "Zugriff verweigert: den Benutzer zur Gruppe dialout hinzufügen und neu anmelden."},
    {"adapter.unplugged", "Das Gerät ist nicht da (abgezogen?)."},
    {"unitabs.read", "ABS LESEN"},
    {"common.sec", "Sek."},
    {"unitmain.no_signal", "Timeout, kein Signal"},
    {"settings.not_saved", "Die Einstellungen konnten nicht gespeichert werden."},
    {"settings.unreadable", "Die Einstellungsdatei %1 konnte nicht gelesen werden (%2). Das Programm arbeitet mit Standardwerten und lässt die Datei, wie sie ist."},
    {"setup.color_black", "Schwarz"},
    {"setup.color_maroon", "Kastanienbraun"},
    {"setup.color_green", "Grün"},
    {"setup.color_olive", "Oliv"},
    {"setup.color_navy", "Marineblau"},
    {"setup.color_purple", "Violett"},
    {"setup.color_teal", "Blaugrün"},
    {"setup.color_gray", "Grau"},
    {"setup.color_silver", "Silber"},
    {"setup.color_red", "Rot"},
    {"setup.color_lime", "Hellgrün"},
    {"setup.color_yellow", "Gelb"},
    {"setup.color_blue", "Blau"},
    {"setup.color_fuchsia", "Fuchsie"},
    {"setup.color_aqua", "Aqua"},
    {"setup.color_white", "Weiß"},
    {"unitmain.catalogue_missing", "Die Modellliste %1 fehlt oder enthält kein Modell. Tachometer, Motronic und TPS brauchen ein Modell; das gespeicherte Modell bleibt erhalten. Die Programmdateien neu installieren."},
    {"unitmain.catalogue_implausible", "In %1 stehen Werte, die kein Motorrad hat; die Ergebnisse dieser Modelle stimmen nicht:"},
    {"unitmain.k_hinterrad", "Hinterrad"},
    {"unitmain.k_durchmesser", "Durchmesser"},
    {"unitmain.k_abrollumfang", "Abrollumfang"},
    {"unitmain.k_tab1", "Auswahl Modell"},
    {"unitmain.k_tab2", "Freie Reifeneingabe"},
    {"unitmain.k_reifenbreite", "Reifenbreite in mm"},
    {"unitmain.k_reifen_hoehe_breite", "Reifen Höhe/Breite"},
    {"unitmain.k_felgendurchmesser", "Felgendurchmesser in Zoll"},
    {"unitmain.k_kilometer", "Kilometer"},
    {"unitmain.k_meilen", "Meilen"},
    {"unitmain.k_abweichung", "Tachoabweichung"},
    {"unitmain.k_wunschreifen", "Wechsel auf neue Reifengröße"},
    {"unitmain.k_volume", "Lautstärke"},
    {"unitmain.k_speed", "Geschwindigkeit"},
    {"unitmain.k_soll_anzeige", "Soll Anzeige Tacho"},
    {"unitmain.k_tachosignal", "Tachosignal erzeugen"},
    {"unitmain.k_abweichung_berechnen", "Abweichung berechnen"},
    {"unitmain.k_kmh", "km/h"},
    {"unitmain.k_mph", "mph"},
    {"unitmain.k_miles", "miles"},
    {"unitmain.k_km", "km"},
    {"unitmain.k_upm", "UPM"},
    {"unitmain.k_berechnete_drehzahl", "Berechnete Drehzahl"},
    {"unitmain.k_originalbereifung", "Originalbereifung"},
    {"unitmain.k_or", "oder"},
    {"unitmain.k_tripcounter", "Setze Wegstreckenzähler"},
    {"unitmain.k_2v", "2 Ventil"},
    {"unitmain.k_4v", "4 Ventil"},
    {"unitmain.k_endantrieb", "Endantrieb"},
    {"unitmain.k_gang_1", "1. Gang"},
    {"unitmain.k_gang_2", "2. Gang"},
    {"unitmain.k_gang_3", "3. Gang"},
    {"unitmain.k_gang_4", "4. Gang"},
    {"unitmain.k_gang_5", "5. Gang"},
    {"unitmain.k_gang_6", "6. Gang"},
    {"unitmain.mot_1", "CO Potentiometer (nicht bei KAT-Modellen)"},
    {"unitmain.mot_2", "Hallsignal 1"},
    {"unitmain.mot_3", "Hallsignal 2"},
    {"unitmain.mot_4", "Temperaturfühler Kühlwasser"},
    {"unitmain.mot_5", "Temperaturfühler Ansaugluft"},
    {"unitmain.mot_6", "Drosselklappengeber"},
    {"unitmain.mot_7", "Lambdasonde unrealistisch"},
    {"unitmain.mot_8", "Lambdasonde Regelgrenze"},
    {"unitmain.mot_9", "Anpassungsgrenze Gemisch"},
    {"unitmain.mot_10", "Lambdasonde Kurzschluss nach Masse"},
    {"unitmain.mot_11", "Lambdasonde Kurzschluss nach Plus"},
    {"unitmain.mot_12", "Kein Fehler"},
    {"unitmain.mot_13", "Ausgabe Ende"},
    {"unitmain.mot_14", "Unbekannter Fehler"},
    {"unitmain.abs_1", "Druckmodulator vorn defekt"},
    {"unitmain.abs_2", "Druckmodulator hinten defekt"},
    {"unitmain.abs_3", "Radsensor vorne"},
    {"unitmain.abs_4", "Radsensor hinten"},
    {"unitmain.abs_5", "Unterspannung"},
    {"unitmain.abs_6", "Störung ABS-Relais"},
    {"unitmain.abs_7", "ABS-Steuergerät defekt"},
    {"unitmain.abs_8", "Störung durch äußere Einflüsse"},
    {"unitmain.mot_me_1", "Zündung aus"},
    {"unitmain.mot_me_2", "Zündung an"},
    {"unitmain.mot_me_3", "Motor starten"},
    {"unitmain.mot_me_4", "Lese Motronic"},
    {"unitmain.mot_me_5", "Reset Motronic"},
    {"unitmain.mot_me_6", "Bitte warten..."},
    {"unitmain.mot_me_7", "Reset Motronic beendet"},
    {"unitmain.mot_me_8", "Timeout bei Zündung aus"},
    {"unitmain.mot_me_9", "Timeout bei Zündung an"},
    {"unitmain.abs_me_1", "Lese ABS"},
    {"unitmain.abs_me_2", "Reset ABS"},
    {"unitmain.hint_1", "Hinweis"},
    {"unitmain.abs_me_3", "Reset ABS beendet"},
    {"unitmain.adapter_silent", "Keine gültige Antwort vom Adapter: Kabel und Adapter prüfen"},
    {"unitmain.adapter_lost", "Verbindung zum Adapter verloren: Kabel prüfen, dann das Fenster neu öffnen"},
    {"unitmain.signal_unclear", "Signal unklar: die Leitung war gestört. Bitte erneut lesen."},
    {"unitmain.reading_interrupted", "Lesen unterbrochen: der Adapter hat kurz nicht geantwortet. Bitte erneut lesen."},
    {"unitmain.k_no_sound", "Keine Tonausgabe gefunden: Lautsprecher und Toneinstellungen prüfen, dann das Fenster neu öffnen. Reifen und Drehzahl werden trotzdem gerechnet."},
    {"unitmain.k_no_stream", "Der Ton kann nicht ausgegeben werden:"},
    {"unitmain.abfrage_1", "Wie lange soll der ABS-Reset die Leitung halten?"},
    {"unitmain.abfrage_2", "Kurzer Reset"},
    {"unitmain.abfrage_3", "Langer Reset"},
    {"unitmain.break_1", "ABS-Reset an diesem Anschluss nicht möglich:"},
    {"unitmain.break_2", "Bluetooth-Anschlüsse senden ein Break nur kurz"},
    {"unitmain.break_3", "Der Treiber des USB-Seriell-Chips täuscht ein Break nur vor"},
    {"unitmain.break_4", "Der Treiber lehnt ein Break ab"},
    {"unitmain.break_5", "Smart-Adapter oder einen anderen USB-Adapter verwenden."},
    {"unitmain.break_6", "Kein ABS-Reset: Bluetooth hält kein Break"},
    {"unitmain.break_7", "Kein ABS-Reset: der Treiber täuscht das Break nur vor"},
    {"record.problem_busy", "Die Werkstatt-Historie wird gerade von einer anderen TORVAN-Kopie benutzt. Das Ergebnis wartet und wird mit dem nächsten gespeichert."},
    {"record.problem_full", "Die Werkstatt-Historie kann nicht gespeichert werden: der Datenträger ist voll. Das Ergebnis wartet und wird mit dem nächsten gespeichert."},
    {"record.problem_corrupt", "Die Datei der Werkstatt-Historie ist beschädigt. TORVAN arbeitet ohne Historie weiter und lässt die Datei unverändert."},
    {"record.problem_unreadable", "Die Werkstatt-Historie kann nicht geöffnet werden. TORVAN arbeitet ohne Historie weiter."},
    {"record.problem_foreign", "Die Datei der Werkstatt-Historie gehört nicht zu TORVAN. TORVAN arbeitet ohne Historie weiter und lässt die Datei unverändert."},
    {"record.problem_other", "Die Werkstatt-Historie meldet einen Fehler. TORVAN arbeitet ohne Historie weiter."},
    {"record.kind_engine_reading", "Motronic gelesen"},
    {"record.kind_engine_reset", "Motronic zurückgesetzt"},
    {"record.kind_abs_reading", "ABS gelesen"},
    {"record.kind_abs_reset", "ABS zurückgesetzt"},
    {"record.kind_tps", "TPS geprüft"},
    {"record.kind_speedo", "Tachoabweichung behalten"},
    {"record.outcome_completed", "Abgeschlossen"},
    {"record.outcome_silent", "Adapter antwortet nicht"},
    {"record.outcome_lost", "Adapter getrennt"},
    {"record.outcome_break", "Break nicht möglich"},
    {"record.outcome_cancelled", "Abgebrochen"},
    {"record.outcome_unclear", "Signal unklar"},
    {"record.outcome_interrupted", "Lesen unterbrochen"},
    {"record.pulses", "Impulse: %1"},
    {"record.hold", "Haltezeit %1 s"},
    {"record.confirmed_empty", "danach leer gelesen"},
    {"record.confirmed_faults", "danach noch Fehler gelesen"},
    {"record.switch_changes", "Schaltwechsel: %1"},
    {"record.speedo_line", "%1 → %2: %3 %"},
    {"record.speedo_engine", "%1 1/min bei %2 %3 mit %4"},
    {"record.speedo_tyre_stock", "Serienreifen"},
    {"record.speedo_tyre_new", "neuem Reifen"},
    {"record.speedo_gear", "%1. Gang"},
    {"record.speedo_drive", "Endantrieb %1"},
    {"record.speedo_rpm", "%1 1/min"},
    {"record.title", "Werkstatt-Historie"},
    {"record.button", "Historie"},
    {"record.all", "Alle Einträge"},
    {"record.col_date", "Datum"},
    {"record.col_bike", "Motorrad oder Modell"},
    {"record.col_done", "Vorgang"},
    {"record.col_result", "Ergebnis"},
    {"record.outcome", "Ausgang"},
    {"record.settings", "Zeiteinstellungen"},
    {"record.report", "Bericht"},
    {"record.print", "Drucken"},
    {"record.export", "Verlauf exportieren"},
    {"record.delete", "Eintrag löschen"},
    {"record.delete_ask", "Diesen Eintrag endgültig aus der Historie löschen?"},
    {"record.name_bike", "Motorrad benennen"},
    {"record.name_ask", "Name oder Kennzeichen des Motorrads dieser Sitzung:"},
    {"record.name_later", "Auch spätere Sitzungen dieses Modells"},
    {"record.empty", "Noch keine Einträge. Jede Lesung und jeder Reset wird hier festgehalten."},
    {"record.report_title", "Werkstattbericht"},
    {"record.report_model", "Modell"},
    {"record.report_bike", "Motorrad"},
    {"record.report_adapter", "Adapter"},
    {"record.report_version", "Programmversion"},
    {"record.report_saved", "Bericht gespeichert:"},
    {"record.report_failed", "Der Bericht konnte nicht geschrieben werden:"},
    {"record.export_saved", "Verlauf gespeichert:"},
    {"record.export_failed", "Der Verlauf konnte nicht geschrieben werden:"},
    {"record.saved", "Gespeichert: %1"},
    {"record.imported", "Die Werkstatt-Historie aus %1 ist jetzt in %2. Die alte Datei bleibt, wie sie war."},
    {"record.file", "Datei"},
    {"record.no_entry_empty", "Kein Eintrag %1 (die Historie ist leer)."},
    {"record.no_entry", "Kein Eintrag %1 in der Historie."},
    {"record.timing_chart", "Diagramm max. Punkte"},
    {"record.timing_pulse", "Timeout Impuls"},
    {"record.timing_group", "Timeout Gruppe"},
    {"record.timing_signal", "Timeout Signal"},
    {"record.timing_activate", "Motronic aktivieren"},
    {"record.timing_reset", "Motronic zurücksetzen"},
    {"record.timing_ignition", "Timeout Zündung"},
    {"record.timing_pulse_abs", "Timeout Impuls ABS"},
    {"record.timing_engine_on", "Entprellung Motor an"},
    {"record.timing_engine_off", "Entprellung Motor aus"},
    {"record.timing_abs_short", "ABS-Reset kurz"},
    {"record.timing_abs_long", "ABS-Reset lang"},
    {"record.outcome_running", "läuft noch"},
    {"record.outcome_ended", "unterbrochen (Programm beendet)"},
    {"record.line_driven", "Leitung mindestens %1 s geschaltet"},
    {"record.backup", "Sichern…"},
    {"record.import", "Importieren…"},
    {"record.backup_title", "Werkstatt-Historie sichern"},
    {"record.import_title", "Werkstatt-Historie importieren"},
    {"record.import_done", "%1: %2 Einträge übernommen, %3 waren schon da."},
    {"record.waiting_saved", "%1 Ergebnisse konnten nicht in die Werkstatt-Historie geschrieben werden. Sie sind in %2 gesichert und kommen beim nächsten Start dazu."},
    {"record.waiting_lost", "%1 Ergebnisse konnten weder in die Werkstatt-Historie noch in eine eigene Datei geschrieben werden."},
    {"record.no_trace", "Dieser Eintrag hat keinen Verlauf."},
    {"record.clear_codes", "Der Fehlerspeicher wird jetzt gelöscht. Zuletzt gelesen: %1. Die Codes bleiben in der Historie erhalten."},
    {"record.clear_none", "Der Fehlerspeicher wird jetzt gelöscht. In dieser Sitzung wurde er noch nicht gelesen."},
    {"record.clear", "Speicher löschen"},
    {"record.cancel", "Abbrechen"},
    {"record.read_again", "Der Löschimpuls wurde gesendet. Jetzt erneut lesen, um zu prüfen, ob der Fehlerspeicher leer ist?"},
    {"record.clear_nothing", "Der Fehlerspeicher wird jetzt gelöscht. Bei der letzten Lesung war kein Fehler gespeichert."},
    {"record.read_now", "Jetzt lesen"},
    {"record.later", "Später"},
    {"record.confirm_option", "Vor dem Löschen fragen"},
    {"record.keep", "Ergebnis behalten"},
    {"record.kept", "Ergebnis in der Historie behalten."},
    {"desktop.no_pdf_viewer", "Kein Programm zum Anzeigen von PDF-Dateien gefunden. Bitte einen PDF-Betrachter installieren (z. B. evince)."},
    {"desktop.no_image_viewer", "Kein Programm zum Anzeigen von Bildern gefunden. Bitte einen Bildbetrachter installieren (z. B. eog)."},
    {"desktop.no_mail_program", "Kein E-Mail-Programm gefunden. Bitte ein E-Mail-Programm installieren (z. B. thunderbird) oder direkt an diese Adresse schreiben:"},
    {"desktop.file_missing", "Diese Datei fehlt; bitte TORVAN neu installieren:"},
    {"desktop.file", "Datei:"},
    {"setup.busy", "Der Anschluss wird von einem anderen Programm benutzt."},
    {"setup.busy_by", "Der Anschluss wird von einem anderen Programm benutzt:"},
    {"setup.busy_todo", "Oft ist es ModemManager: mit „sudo systemctl stop ModemManager“ anhalten oder die udev-Regel /usr/share/doc/torvan/99-torvan.rules einrichten (siehe README), dann den Anschluss erneut wählen."},
    {"setup.no_smart", "An diesem USB-Modem-Anschluss (ttyACM) antwortet kein Smart-Adapter; ein Basic-Adapter kann hier nicht arbeiten."},
};

// The values in use, one for each row of kEntries. Being a local static, the list is built on the
// first call, so it is ready even if another global's constructor asks for a text. C++ guards that
// first construction against concurrent calls, but not later changes: SetText and ResetToGerman
// must not run while another thread reads a text.
std::vector<std::string>& CurrentValues() {
    static std::vector<std::string> values = [] {
        std::vector<std::string> v;
        // Copies the German wording in table order, which is what makes an index from IndexOf
        // valid here as well. The program therefore has a complete set of texts before any
        // translation file is read.
        for (const auto& e : kEntries) v.emplace_back(e.german);
        return v;
    }();
    // Returns the list itself and not a copy, so that SetText and ResetToGerman change what Text
    // returns later. The functions here assign to elements but do not add or remove any; its size
    // stays equal to Count().
    return values;
}

// Works on a copy, so the caller's characters stay untouched. It converts byte by byte, which is
// enough for identifiers because they are plain ASCII; it is not meant for the texts, where a
// letter such as "ü" takes two bytes in UTF-8.
std::string Lower(std::string_view s) {
    std::string out(s);
    // The parameter is unsigned char because tolower is undefined for negative values other than
    // EOF, and a plain char above 127 may be negative.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

// Taken from the table, so a new row raises the count without further changes. Valid indexes run
// from 0 to Count() - 1.
std::size_t Count() { return std::size(kEntries); }

// The index is not checked: it must be below Count(), or the read goes past the end of the table.
// The view points to a literal and stays valid for the whole run.
std::string_view Identifier(std::size_t index) { return kEntries[index].id; }

// Gives the built-in wording even after SetText has replaced the current value. ApplyPoEntries
// depends on this: it compares msgids with the German text, whichever language is showing at that
// moment. As with Identifier, the index must be below Count().
std::string_view GermanDefault(std::size_t index) { return kEntries[index].german; }

// Searches the table from the start, ignoring the case of the name asked for. "UnitMain.K_TPS"
// becomes "unitmain.k_tps", which is the second row, so the result is 1. A name that is not in the
// table, the empty one included, gives nullopt, and the caller decides whether that is an error;
// Text treats it as one.
std::optional<std::size_t> IndexOf(std::string_view identifier) {
    const std::string wanted = Lower(identifier);
    // Identifiers must be unique, because the first match ends the search. A second row with the
    // same identifier could still be set by its index, but Text would not find it. The comparison
    // is between a C string and a std::string, so it compares characters and not pointers.
    for (std::size_t i = 0; i < Count(); ++i)
        if (kEntries[i].id == wanted) return i;
    return std::nullopt;
}

// Returns a reference into the current values, not a copy. The reference stays usable after a
// change of language, but it then shows the new wording, so a caller that needs the old text must
// copy it. With the German defaults, Text("desktop.file") gives "Datei:". Each call searches the
// table again, so code that reads one text very often does better to keep the result.
const std::string& Text(std::string_view identifier) {
    const auto index = IndexOf(identifier);
    // An unknown identifier is a mistake in the calling code, not in a translation file, so it
    // throws with the name in the message instead of showing an empty label. A text that merely
    // lacks a translation does not end here; it still has its German value.
    if (!index) throw std::out_of_range("unknown resource string " + std::string(identifier));
    // Needs no range check, as IndexOf returns positions below Count() and the list has exactly
    // that many elements.
    return CurrentValues()[*index];
}

// Unlike the unchecked reads above, at() throws std::out_of_range when the index is not below
// Count(). The value is taken over as given, even an empty one; untranslated entries are filtered
// out earlier, by the PO reader. The change shows with the next call of Text, while a string that
// was copied before, such as a label already on screen, keeps its old wording.
void SetText(std::size_t index, std::string value) { CurrentValues().at(index) = std::move(value); }

// Has the same effect as ApplyPoEntries with an empty list, without the search. It assigns to the
// existing strings instead of building a new list, so references returned by Text stay valid and
// show the German wording afterwards.
void ResetToGerman() {
    for (std::size_t i = 0; i < Count(); ++i) CurrentValues()[i] = kEntries[i].german;
}

}  // namespace i18n
