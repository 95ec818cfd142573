/*
 * Turns a script's text into the commands that the headless front end plays, line by line. A line
 * is split into its verb and the rest, the rest loses its comment unless the verb is `type`, and
 * the verb decides how it is read. A `type` line gives one Key command per character, other
 * accepted lines one command each. A bad line stops the parse with its number in the error, while
 * the commands already found stay in the list.
 */
#include "platform/frontend/headless/script.h"

#include <algorithm>
#include <cstdlib>

#include "platform/bios/key_names.h"
#include "platform/codepage/cp437.h"

namespace platform {

namespace {

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The words of a text, between blanks.
std::vector<std::string> words(const std::string& text) {
    constexpr char BLANKS[] = " \t\r\n\v\f";
    std::vector<std::string> found;
    for (size_t b = text.find_first_not_of(BLANKS); b != std::string::npos;
         b = text.find_first_not_of(BLANKS, b)) {
        // The last word may have no blank after it: find_first_of then gives npos, which becomes
        // the text's end.
        const size_t e = std::min(text.find_first_of(BLANKS, b), text.size());
        found.push_back(text.substr(b, e - b));
        b = e;
    }
    return found;
}

bool parse_uint(const std::string& text, uint16_t* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // Base 0 takes the form from the prefix: `0x10` is 16, `010` is 8 and `10` is 10.
    const unsigned long v = std::strtoul(text.c_str(), &end, 0);
    if (*end != '\0' || v > 0xFFFF) return false;
    *out = static_cast<uint16_t>(v);
    return true;
}

}  // namespace

bool parse_script(const std::string& text, std::vector<ScriptCommand>* commands,
                  std::string* error) {
    int line = 0;
    const auto fail = [&](const std::string& what) {
        *error = "script line " + std::to_string(line) + ": " + what;
        return false;
    };
    for (size_t at = 0; at < text.size();) {
        // A last line without a newline ends at the text's size; `at` then lands one past it and
        // the loop stops.
        const size_t newline = std::min(text.find('\n', at), text.size());
        std::string raw = text.substr(at, newline - at);
        at = newline + 1;
        ++line;
        // `type` reads from `raw`, so the carriage return of a CRLF line must go here.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string stripped = trim(raw);
        if (stripped.empty() || stripped[0] == '#') continue;
        const size_t space = stripped.find_first_of(" \t");
        const std::string verb = stripped.substr(0, space);
        // `type` keeps its text as written (blanks and '#' included); after the other
        // commands a blank and '#' start a comment.
        std::string rest;
        if (verb == "type") {
            // Skips the four letters and one blank, so any further blanks before the text are
            // typed too.
            if (space != std::string::npos) rest = raw.substr(raw.find("type") + 5);
        } else if (space != std::string::npos) {
            rest = stripped.substr(space + 1);
            const size_t comment = std::min(rest.find(" #"), rest.find("\t#"));
            if (comment != std::string::npos) rest.resize(comment);
            // A leading '#' starts a comment in `dump # first`, but after `key` or `ahead` it
            // stays as the key's name.
            if (verb != "key" && verb != "ahead" && !rest.empty() && rest[0] == '#') rest.clear();
            rest = trim(rest);
        }
        ScriptCommand c;
        c.line = line;
        if (verb == "key" || verb == "ahead") {
            const auto code = key_code_from_name(rest);
            if (!code) return fail("unknown key '" + rest + "'");
            c.kind = verb == "key" ? ScriptCommand::Kind::Key : ScriptCommand::Kind::Ahead;
            c.key_code = *code;
            commands->push_back(c);
        } else if (verb == "type") {
            bool ok = true;
            const std::vector<uint8_t> chars = utf8_to_cp437(rest, &ok);
            if (!ok) return fail("text that CP437 cannot show");
            for (uint8_t ch : chars) {
                c.kind = ScriptCommand::Kind::Key;
                c.key_code = key_code_for_char(ch);
                commands->push_back(c);
            }
        } else if (verb == "mouse") {
            const std::vector<std::string> fields = words(rest);
            if (fields.size() != 3 || !parse_uint(fields[0], &c.x) ||
                !parse_uint(fields[1], &c.y) || !parse_uint(fields[2], &c.buttons)) {
                return fail("mouse takes X Y BUTTONS");
            }
            c.kind = ScriptCommand::Kind::Mouse;
            commands->push_back(c);
        } else if (verb == "break" && rest.empty()) {
            c.kind = ScriptCommand::Kind::Break;
            commands->push_back(c);
        } else if (verb == "dump" && rest.empty()) {
            c.kind = ScriptCommand::Kind::Dump;
            commands->push_back(c);
        } else if (verb == "dump-png" && !rest.empty()) {
            c.kind = ScriptCommand::Kind::DumpPng;
            c.path = rest;
            commands->push_back(c);
        } else {
            // Known verbs come here too when their rest does not fit, such as `break now` or
            // `dump-png` without a path.
            return fail("not understood: '" + stripped + "'");
        }
    }
    return true;
}

}  // namespace platform
