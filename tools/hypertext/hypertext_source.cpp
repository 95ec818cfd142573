/*
 * Reads the line-based text source into a HypertextSource and, in build_hypertext, hands it to the
 * writer for the file's bytes. SourceParser takes one line at a time: page text gathers in
 * page_lines_, while other lines are split into words and go to the handler of their directive.
 * Pages and records may be named before they are declared, so handlers store Reference entries,
 * which finish() turns into 1-based numbers after the last line. A bad line throws a Fault, which
 * parse_hypertext_source catches and reports with the line the parser last noted.
 */
#include "tools/hypertext/hypertext_source.h"

#include <charconv>
#include <map>
#include <optional>

#include "tools/hypertext/cp437_text.h"

namespace tools {

namespace {

constexpr std::size_t SCREEN_ROWS = 25;
constexpr std::size_t SCREEN_COLUMNS = 80;
constexpr std::size_t TAB_STOP = 8;
constexpr std::size_t MAX_TAIL_LENGTH = 126;
constexpr std::size_t MAX_BASE_NAME = 8;
constexpr std::size_t MAX_EXTENSION = 3;
// The frame takes one cell on each side of the text, so a note has at most 25 - 2 = 23 lines and
// 80 - 2 = 78 columns.
constexpr unsigned NOTE_MAX_LINES = 23;
constexpr unsigned NOTE_MAX_COLUMNS = 78;
constexpr uint8_t DEFAULT_NOTE_ATTRIBUTE = 0x70;
constexpr char TEXT_MARK = '|';
constexpr char COMMENT_MARK = '#';

using Tokens = std::vector<std::string>;

// A fault on the line being read; parsing stops at the first one.
struct Fault {
    std::string message;
};

enum class ReferenceKind { PAGE, NOTE_RECORD, PROGRAM_RECORD };
// Where finish() stores the resolved number. The slot also decides what Reference::index counts:
// pages for BUTTON_TARGET, records for NOTE_PAGE.
enum class ReferenceSlot { BUTTON_TARGET, NOTE_PAGE, START_PAGE, SUMMARY_PAGE };

// A page or record named before it may have been declared; resolved at the end.
struct Reference {
    std::size_t line = 0;
    std::string name;
    ReferenceKind kind = ReferenceKind::PAGE;
    ReferenceSlot slot = ReferenceSlot::BUTTON_TARGET;
    // Indexes are kept rather than pointers, because the vectors of pages, records and buttons
    // still grow and may move their elements.
    std::size_t index = 0;   // page or record index
    std::size_t button = 0;  // button index within the page
};

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line into words; "..." is one word (\" and \\ inside), an empty "" included.
std::optional<Tokens> tokenize(std::string_view line) {
    Tokens tokens;
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (is_blank(line[pos])) {
            ++pos;
            continue;
        }
        std::string token;
        // A quote opens a quoted word only at the start of a word. In key="a b" it is an ordinary
        // character, which leaves the two words key="a and b"; the whole word must be quoted, as
        // in "key=a b".
        if (line[pos] == '"') {
            ++pos;
            bool closed = false;
            while (pos < line.size()) {
                char c = line[pos++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // The character after a backslash is taken as it stands, so \" does not close the
                // word. A backslash at the very end of the line is kept, and the word then counts
                // as unclosed.
                if (c == '\\' && pos < line.size()) c = line[pos++];
                token.push_back(c);
            }
            if (!closed) return std::nullopt;
        } else {
            while (pos < line.size() && !is_blank(line[pos]))
                token.push_back(line[pos++]);
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// The whole word must be digits: from_chars stops at the first other character, so 12x fails the
// end test, and it takes no sign for an unsigned value. A number too large for unsigned fails
// through ec. value may have changed even when the result is false.
bool parse_unsigned(std::string_view word, unsigned limit, unsigned& value) {
    if (word.empty()) return false;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc{} && end == word.data() + word.size() && value <= limit;
}

unsigned number(std::string_view word, unsigned low, unsigned high, std::string_view what) {
    unsigned value = 0;
    if (!parse_unsigned(word, high, value) || value < low) {
        throw Fault{std::string(what) + " must be a number from " + std::to_string(low) + " to " +
                    std::to_string(high) + ", not '" + std::string(word) + "'"};
    }
    return value;
}

// A text attribute: one or two hex digits, optionally followed by h.
uint8_t attribute(std::string_view word) {
    std::string_view digits = word;
    // One trailing h is dropped: 70h and 70 give the same value, while h alone leaves no digits
    // and is refused. A 0x prefix fails, because from_chars stops at the x.
    if (!digits.empty() && (digits.back() == 'h' || digits.back() == 'H')) digits.remove_suffix(1);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || digits.size() > 2 || ec != std::errc{} ||
        end != digits.data() + digits.size()) {
        throw Fault{"attribute must be two hex digits, not '" + std::string(word) + "'"};
    }
    return static_cast<uint8_t>(value);
}

std::string to_cp437(std::string_view utf8, std::string_view what) {
    std::string out;
    std::size_t bad = 0;
    if (!utf8_to_cp437(utf8, out, &bad)) {
        // bad counts from 0 and is an offset in UTF-8 bytes, not characters; the message counts
        // from 1. For a page line it counts from after the | mark.
        throw Fault{std::string(what) + " has a character without a CP437 form at byte " +
                    std::to_string(bad + 1)};
    }
    return out;
}

// A label is made of ASCII letters, digits, _ and -, with at least one that is not a digit.
// resolve() tries a word of digits as a number first, so a label 12 could be mistaken for page 12,
// while 12b cannot.
bool is_label(std::string_view word) {
    if (word.empty()) return false;
    bool digits_only = true;
    for (char c : word) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_' && c != '-') return false;
        if (!digit) digits_only = false;
    }
    return !digits_only;
}

// Bytes of non-ASCII characters are refused whether char is signed or not: as negative values they
// fail c > ' ', as values from 80h up they fail c < 0x7F.
bool is_name_character(char c) {
    const std::string_view refused = " .\"/\\[]:|<>+=;,*?";
    return c > ' ' && c < 0x7F && refused.find(c) == std::string_view::npos;
}

// A bare 8.3 file name, or empty for the command interpreter.
bool is_dos_name(std::string_view name) {
    if (name.empty()) return true;
    // The split is at the first dot, so A.B.C leaves the extension B.C, which the character test
    // refuses for its second dot. A name that starts or ends with a dot is refused as well.
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > MAX_BASE_NAME || extension.size() > MAX_EXTENSION)
        return false;
    if (dot != std::string_view::npos && extension.empty()) return false;
    for (char c : base)
        if (!is_name_character(c)) return false;
    for (char c : extension)
        if (!is_name_character(c)) return false;
    return true;
}

// Screen columns a CP437 page line takes, with TAB to the next multiple of 8.
std::size_t line_columns(std::string_view line) {
    // The line must already be in CP437, where one byte is one character; UTF-8 would count some
    // characters several times. A tab at column 3 moves to 8 and one at column 8 moves to 16.
    std::size_t column = 0;
    for (char c : line)
        column = c == '\t' ? (column / TAB_STOP + 1) * TAB_STOP : column + 1;
    return column;
}

// Splits key=value words; every key must be one of the allowed ones, at most once.
std::map<std::string, std::string> key_values(const Tokens& tokens, std::size_t first,
                                              std::initializer_list<std::string_view> keys) {
    std::map<std::string, std::string> values;
    for (std::size_t i = first; i < tokens.size(); ++i) {
        const std::size_t equal = tokens[i].find('=');
        if (equal == std::string::npos) throw Fault{"expected key=value, not '" + tokens[i] + "'"};
        std::string key = tokens[i].substr(0, equal);
        bool known = false;
        for (std::string_view allowed : keys)
            known = known || key == allowed;
        if (!known) throw Fault{"unknown key '" + key + "'"};
        if (!values.emplace(key, tokens[i].substr(equal + 1)).second)
            throw Fault{"key '" + key + "' given twice"};
    }
    return values;
}

// Holds the state of one reading: the source being filled, the labels seen so far and the
// references still open. Call parse_line for the lines in order, then finish() once. After a
// Fault, out_ is left partly filled and fault_line() tells where the reading stopped.
class SourceParser {
  public:
    explicit SourceParser(HypertextSource& out) : out_(out) {}

    void parse_line(std::size_t line_number, std::string_view line);
    void finish();
    std::size_t fault_line() const { return fault_line_; }

  private:
    void on_page(const Tokens& tokens);
    void on_attributes(const Tokens& tokens);
    void on_scroll(const Tokens& tokens);
    void on_button(const Tokens& tokens);
    void on_program(const Tokens& tokens);
    void on_note(const Tokens& tokens);
    void on_start_or_summary(const Tokens& tokens, ReferenceSlot slot);
    void on_text(std::string_view text);

    PageSource& current_page(std::string_view what);
    ButtonTableSource& current_table(std::string_view what);
    void declare_record(const std::string& label, RecordSource record);
    void refer(std::string name, ReferenceKind kind, ReferenceSlot slot, std::size_t index = 0,
               std::size_t button = 0);
    uint16_t resolve(const Reference& reference) const;
    void flush_page_text();

    HypertextSource& out_;
    std::map<std::string, std::size_t> page_labels_;
    std::map<std::string, std::size_t> record_labels_;
    std::vector<Reference> references_;
    std::vector<std::string> page_lines_;  // CP437 lines of the page being read
    std::size_t line_ = 0;
    // Line to report for a fault: the current line while reading, the line of the reference in
    // finish(), or 0 for the source as a whole.
    std::size_t fault_line_ = 0;
};

void SourceParser::parse_line(std::size_t line_number, std::string_view line) {
    line_ = line_number;
    fault_line_ = line_number;
    // Text lines are taken before the split into words, so quotes, backslashes, # and blanks stay
    // part of the page. The mark must be the first character of the line.
    if (!line.empty() && line.front() == TEXT_MARK) {
        on_text(line.substr(1));
        return;
    }
    const std::optional<Tokens> tokens = tokenize(line);
    if (!tokens) throw Fault{"unclosed quote"};
    if (tokens->empty() || tokens->front().front() == COMMENT_MARK) return;
    const std::string& directive = tokens->front();
    if (directive == "page") {
        on_page(*tokens);
    } else if (directive == "attributes") {
        on_attributes(*tokens);
    } else if (directive == "scroll") {
        on_scroll(*tokens);
    } else if (directive == "button") {
        on_button(*tokens);
    } else if (directive == "program") {
        on_program(*tokens);
    } else if (directive == "note") {
        on_note(*tokens);
    } else if (directive == "start") {
        on_start_or_summary(*tokens, ReferenceSlot::START_PAGE);
    } else if (directive == "summary") {
        on_start_or_summary(*tokens, ReferenceSlot::SUMMARY_PAGE);
    } else {
        throw Fault{"unknown directive '" + directive + "'"};
    }
}

void SourceParser::flush_page_text() {
    if (out_.pages.empty()) return;
    std::string text;
    // Each line gets its LF, the last one too; split_page_lines in the writer does not count an
    // extra line for it.
    for (const std::string& line : page_lines_)
        text += line + '\n';
    out_.pages.back().text = std::move(text);
    page_lines_.clear();
}

void SourceParser::on_page(const Tokens& tokens) {
    if (tokens.size() != 2 || !is_label(tokens[1])) throw Fault{"expected: page LABEL"};
    if (!page_labels_.emplace(tokens[1], out_.pages.size()).second)
        throw Fault{"page label '" + tokens[1] + "' used twice"};
    // Stores the text of the previous page, which is still the last element here; after
    // emplace_back it would go to the new page.
    flush_page_text();
    out_.pages.emplace_back();
}

PageSource& SourceParser::current_page(std::string_view what) {
    if (out_.pages.empty()) throw Fault{std::string(what) + " before the first page"};
    return out_.pages.back();
}

ButtonTableSource& SourceParser::current_table(std::string_view what) {
    PageSource& page = current_page(what);
    // The table is made on first use. A page with one of these directives therefore counts as
    // having its own table in the writer, even without buttons.
    if (!page.table) page.table.emplace();
    return *page.table;
}

void SourceParser::on_attributes(const Tokens& tokens) {
    ButtonTableSource& table = current_table("attributes");
    for (const auto& [key, value] : key_values(tokens, 1, {"body", "title", "help"})) {
        const uint8_t a = attribute(value);
        if (key == "body") table.body_attribute = a;
        if (key == "title") table.title_attribute = a;
        if (key == "help") table.help_attribute = a;
    }
}

void SourceParser::on_scroll(const Tokens& tokens) {
    ButtonTableSource& table = current_table("scroll");
    if (tokens.size() != 2) throw Fault{"expected: scroll none|up|down|both"};
    const std::string& flags = tokens[1];
    if (flags == "none") {
        table.scroll_flags = 0;
    } else if (flags == "up") {
        table.scroll_flags = SCROLL_FLAG_PAGE_UP;
    } else if (flags == "down") {
        table.scroll_flags = SCROLL_FLAG_PAGE_DOWN;
    } else if (flags == "both") {
        table.scroll_flags = SCROLL_FLAG_PAGE_UP | SCROLL_FLAG_PAGE_DOWN;
    } else {
        throw Fault{"scroll must be none, up, down or both, not '" + flags + "'"};
    }
}

void SourceParser::on_button(const Tokens& tokens) {
    ButtonTableSource& table = current_table("button");
    if (tokens.size() < 6) throw Fault{"expected: button ROW COLUMN HEIGHT WIDTH ACTION [TARGET]"};
    ButtonSource button;
    // Row and column must be read first, as the bounds of height and width depend on them. At row
    // 20 the height may be 1 to 5, and at column 70 the width 1 to 10, so the button stays within
    // the 25 by 80 screen.
    button.row = static_cast<uint8_t>(number(tokens[1], 0, SCREEN_ROWS - 1, "row"));
    button.column = static_cast<uint8_t>(number(tokens[2], 0, SCREEN_COLUMNS - 1, "column"));
    button.height = static_cast<uint8_t>(number(tokens[3], 1, SCREEN_ROWS - button.row, "height"));
    button.width =
        static_cast<uint8_t>(number(tokens[4], 1, SCREEN_COLUMNS - button.column, "width"));
    const std::string& action = tokens[5];
    const bool quit = action == "quit";
    if (tokens.size() != (quit ? 6u : 7u))
        throw Fault{quit ? "quit takes no target" : "action '" + action + "' needs one target"};
    const std::size_t page = out_.pages.size() - 1;
    // The button is added at the end of the method, so its index is the present size; finish()
    // needs it to find the target field.
    const std::size_t index = table.buttons.size();
    if (action == "goto") {
        button.action = ACTION_GOTO_PAGE;
        refer(tokens[6], ReferenceKind::PAGE, ReferenceSlot::BUTTON_TARGET, page, index);
    } else if (action == "note") {
        button.action = ACTION_SHOW_NOTE;
        refer(tokens[6], ReferenceKind::NOTE_RECORD, ReferenceSlot::BUTTON_TARGET, page, index);
    } else if (action == "run") {
        button.action = ACTION_RUN_PROGRAM;
        refer(tokens[6], ReferenceKind::PROGRAM_RECORD, ReferenceSlot::BUTTON_TARGET, page, index);
    } else if (quit) {
        button.action = ACTION_QUIT;
    } else {
        throw Fault{"unknown action '" + action + "' (goto, note, run or quit)"};
    }
    table.buttons.push_back(button);
}

void SourceParser::declare_record(const std::string& label, RecordSource record) {
    if (!is_label(label)) throw Fault{"'" + label + "' is not a label"};
    if (!record_labels_.emplace(label, out_.records.size()).second)
        throw Fault{"record label '" + label + "' used twice"};
    out_.records.push_back(std::move(record));
}

void SourceParser::on_program(const Tokens& tokens) {
    if (tokens.size() < 4 || tokens.size() > 5)
        throw Fault{"expected: program LABEL NAME clear|keep|asis [\"TAIL\"]"};
    ProgramRecordSource program;
    program.name = tokens[2];
    if (!is_dos_name(program.name)) throw Fault{"'" + program.name + "' is not an 8.3 file name"};
    const std::string& screen = tokens[3];
    if (screen == "clear") {
        program.screen_before_run = SCREEN_CLEAR;
    } else if (screen == "keep") {
        program.screen_before_run = SCREEN_KEEP;
    } else if (screen == "asis") {
        program.screen_before_run = SCREEN_AS_IS;
    } else {
        throw Fault{"screen must be clear, keep or asis, not '" + screen + "'"};
    }
    // The tail must be converted before its length is tested: the limit counts CP437 bytes, and ü
    // takes two bytes in UTF-8 but one here.
    if (tokens.size() == 5) program.tail = to_cp437(tokens[4], "tail");
    if (program.tail.size() > MAX_TAIL_LENGTH) throw Fault{"tail longer than 126 characters"};
    declare_record(tokens[1], std::move(program));
}

void SourceParser::on_note(const Tokens& tokens) {
    if (tokens.size() < 2) throw Fault{"expected: note LABEL page=PAGE key=value..."};
    auto values = key_values(
        tokens, 2,
        {"page", "skip_lines", "skip_columns", "rows", "columns", "attribute", "row", "column"});
    if (!values.count("page") || !values.count("rows") || !values.count("columns"))
        throw Fault{"note needs page=, rows= and columns="};
    const auto get = [&values](const char* key, unsigned low, unsigned high, unsigned fallback) {
        return values.count(key) ? number(values[key], low, high, key) : fallback;
    };
    WindowRecordSource note;
    note.skip_lines = static_cast<uint8_t>(get("skip_lines", 1, NOTE_MAX_LINES, 1));
    note.skip_columns = static_cast<uint8_t>(get("skip_columns", 1, NOTE_MAX_COLUMNS, 1));
    note.rows = static_cast<uint8_t>(get("rows", 1, NOTE_MAX_LINES, 1));
    note.columns = static_cast<uint8_t>(get("columns", 1, NOTE_MAX_COLUMNS, 1));
    // the frame lies one cell around the text and must stay on the screen
    note.row = static_cast<uint8_t>(get("row", 1, SCREEN_ROWS - 1 - note.rows, 1));
    // With 78 columns the limit is 80 - 1 - 78 = 1: the text fills columns 1 to 78 and the frame
    // columns 0 and 79. A note of 20 columns may start as far right as 59.
    note.column = static_cast<uint8_t>(get("column", 1, SCREEN_COLUMNS - 1 - note.columns, 1));
    note.attribute =
        values.count("attribute") ? attribute(values["attribute"]) : DEFAULT_NOTE_ATTRIBUTE;
    // The note is added by the next call, so its index is the present size of records.
    refer(values["page"], ReferenceKind::PAGE, ReferenceSlot::NOTE_PAGE, out_.records.size());
    declare_record(tokens[1], note);
}

void SourceParser::on_start_or_summary(const Tokens& tokens, ReferenceSlot slot) {
    if (tokens.size() != 2) throw Fault{"expected: " + tokens[0] + " PAGE"};
    // index and button stay 0 and are not used for these slots. When a directive is repeated,
    // finish() stores the later value last, so the last line wins.
    refer(tokens[1], ReferenceKind::PAGE, slot);
}

void SourceParser::on_text(std::string_view text) {
    current_page("page text");
    // The line was not split into words, so the CR of a CR LF end is still there, and it has no
    // CP437 form.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (page_lines_.size() == LINES_PER_PAGE) throw Fault{"page has more than 25 lines"};
    std::string line = to_cp437(text, "page line");
    if (line_columns(line) > SCREEN_COLUMNS) throw Fault{"page line longer than 80 columns"};
    page_lines_.push_back(std::move(line));
}

void SourceParser::refer(std::string name, ReferenceKind kind, ReferenceSlot slot,
                         std::size_t index, std::size_t button) {
    references_.push_back(Reference{line_, std::move(name), kind, slot, index, button});
}

uint16_t SourceParser::resolve(const Reference& reference) const {
    const bool page = reference.kind == ReferenceKind::PAGE;
    const auto& labels = page ? page_labels_ : record_labels_;
    const std::size_t count = page ? out_.pages.size() : out_.records.size();
    const char* what = page ? "page" : "record";
    std::size_t index = 0;
    unsigned numbered = 0;
    // Numbers are tried first. With 3 pages, 2 gives index 1, while 0 and 4 fall through to the
    // labels, which cannot be digits only, and end in the fault.
    if (parse_unsigned(reference.name, static_cast<unsigned>(count), numbered) && numbered >= 1) {
        index = numbered - 1;
    } else if (auto found = labels.find(reference.name); found != labels.end()) {
        index = found->second;
    } else {
        throw Fault{std::string("no ") + what + " '" + reference.name + "'"};
    }
    // Notes and programs share the label table and the numbering, so the type of the record found
    // must be tested.
    if (reference.kind == ReferenceKind::NOTE_RECORD &&
        !std::holds_alternative<WindowRecordSource>(out_.records[index]))
        throw Fault{"record '" + reference.name + "' is not a note"};
    if (reference.kind == ReferenceKind::PROGRAM_RECORD &&
        !std::holds_alternative<ProgramRecordSource>(out_.records[index]))
        throw Fault{"record '" + reference.name + "' is not a program"};
    return static_cast<uint16_t>(index + 1);
}

void SourceParser::finish() {
    flush_page_text();
    fault_line_ = 0;
    if (out_.pages.empty()) throw Fault{"no page"};
    for (const Reference& reference : references_) {
        fault_line_ = reference.line;
        const uint16_t value = resolve(reference);
        switch (reference.slot) {
            case ReferenceSlot::BUTTON_TARGET:
                // The table and the button exist, because on_button added both when it made the
                // reference. A quit button makes no reference and keeps the target that
                // ButtonSource starts with.
                out_.pages[reference.index].table->buttons[reference.button].target = value;
                break;
            case ReferenceSlot::NOTE_PAGE:
                std::get<WindowRecordSource>(out_.records[reference.index]).page = value;
                break;
            case ReferenceSlot::START_PAGE:
                out_.start_page = value;
                break;
            case ReferenceSlot::SUMMARY_PAGE:
                out_.summary_page = value;
                break;
        }
    }
}

}  // namespace

std::string SourceError::text() const {
    return line == 0 ? message : "line " + std::to_string(line) + ": " + message;
}

bool parse_hypertext_source(std::string_view text, HypertextSource& out, SourceError& error) {
    out = HypertextSource{};
    SourceParser parser(out);
    try {
        std::size_t line_number = 0;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            // The last line may lack its LF. When the text does end in LF, start then equals the
            // size and no empty line follows.
            if (end == std::string_view::npos) end = text.size();
            parser.parse_line(++line_number, text.substr(start, end - start));
            start = end + 1;
        }
        parser.finish();
    } catch (const Fault& fault) {
        error = SourceError{parser.fault_line(), fault.message};
        return false;
    }
    return true;
}

std::vector<uint8_t> build_hypertext(std::string_view source_text, const WriterOptions& options,
                                     std::string* error) {
    HypertextSource source;
    SourceError fault;
    if (!parse_hypertext_source(source_text, source, fault)) {
        if (error != nullptr) *error = fault.text();
        return {};
    }
    std::vector<uint8_t> file = write_hypertext(source, options);
    // The writer reports failure by an empty result alone. Running the check again gives the
    // reason; when it finds none, the image went over the paragraph range, the other case in which
    // write_hypertext returns nothing.
    if (file.empty() && error != nullptr) {
        *error = check_hypertext_source(source);
        if (error->empty()) *error = "hypertext too large for the 16-bit paragraph range";
    }
    return file;
}

}  // namespace tools
