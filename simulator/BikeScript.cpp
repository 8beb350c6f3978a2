/*
 * Turns text commands into calls on a Bike, and script text into timed lines that use the same
 * command and argument split. ParseBikeScript checks only the time and the presence of a command
 * word; a wrong command or argument comes to light when ApplyBikeCommand gets the line. Problems
 * come back as text in both, not as exceptions for bad values.
 */
#include "simulator/BikeScript.h"

#include <sstream>
#include <stdexcept>

namespace simulator {

bool ParseConnector(const std::string& word, Connector& out) {
    if (word == "motronic")
        out = Connector::Motronic;
    else if (word == "abs")
        out = Connector::Abs;
    else if (word == "tps")
        out = Connector::Tps;
    else
        return false;
    return true;
}

std::string ApplyBikeCommand(Bike& bike, Millis at, const std::string& command, const std::string& args) {
    std::istringstream in(args);
    std::string a;
    try {
        if (command == "ignition") {
            in >> a;
            if (a != "on" && a != "off") return "ignition on|off";
            bike.SetIgnition(at, a == "on");
        } else if (command == "engine") {
            in >> a;
            if (a == "start")
                bike.StartEngine(at);
            else if (a == "stop")
                bike.StopEngine(at);
            else
                return "engine start|stop";
        } else if (command == "codes") {
            std::vector<std::string> codes;
            while (in >> a) codes.push_back(a);
            // Without arguments the list is empty, which SetCodes accepts: the unit then has
            // nothing to blink.
            bike.SetCodes(codes);
        } else if (command == "abs") {
            // A number outside the range is read here and refused by SetAbsCount, whose message
            // the catch below returns.
            int n = -1;
            if (!(in >> n)) return "abs <pulses>";
            bike.SetAbsCount(n);
        } else if (command == "socket") {
            Connector c;
            in >> a;
            if (!ParseConnector(a, c)) return "socket motronic|abs|tps";
            bike.SetConnector(c);
        } else if (command == "id") {
            // Takes the rest of the line, so the text may contain spaces.
            std::getline(in >> std::ws, a);
            bike.SetIdentifyText(a);
        } else if (command == "delay") {
            Millis ms = -1;
            if (!(in >> ms) || ms < 0) return "delay <ms>";
            bike.SetReplyLatency(ms);
        } else {
            return "unknown command \"" + command + "\"";
        }
    } catch (const std::invalid_argument& e) {
        return e.what();  // the bike refuses a value (a code it cannot blink, a pulse count out of range)
    }
    return "";
}

std::vector<ScriptLine> ParseBikeScript(std::string_view text, std::vector<ScriptProblem>& problems) {
    std::vector<ScriptLine> lines;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const auto first = line.find_first_not_of(" \t\r");
        // Counting '\r' as blank lets empty lines of a CRLF file be skipped.
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        ScriptLine out;
        out.number = number;
        if (!(words >> out.at >> out.command) || out.at < 0) {
            problems.push_back({number, "expected \"<ms> <command> ...\""});
            continue;
        }
        // The space after the command stays at the front of args; the stream reads in
        // ApplyBikeCommand skip it.
        std::getline(words, out.args);
        while (!out.args.empty() && (out.args.back() == '\r' || out.args.back() == ' ')) out.args.pop_back();
        lines.push_back(std::move(out));
    }
    return lines;
}

}  // namespace simulator
