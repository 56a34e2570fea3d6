/*
 * Compiles message texts into C++ source in two stages. Parse reads the source line by line, where
 * a header opens a hint or secret entry and the "|" lines after it fill that entry, and it throws
 * at the first fault. CppSource then prints both tables through WriteTable without checking
 * anything again, so it relies on the limits and characters that Parse enforced.
 */
#include "tools/textc/textc.h"

#include <set>
#include <sstream>

#include "tools/common/command_line.h"
#include "tools/common/source_error.h"

namespace kwtools::textc {

namespace {

// The error messages in Parse spell these ranges out and must change with them. Hint keys are 100
// * world + level, which stays unique only while LEVELS is below 100.
constexpr int WORLDS = 15;
constexpr int LEVELS = 10;

// The game's bitmap fonts draw the blank to the grave accent and { | } ~.
bool Drawable(char c) { return (c >= ' ' && c <= '`') || (c >= '{' && c <= '~'); }

// Strips spaces only, so a line holding just a tab does not count as blank in Parse.
std::string Trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// "12-3" as world 12, level 3.
bool ReadWorldLevel(const std::string& word, int& world, int& level) {
    const std::size_t dash = word.find('-');
    if (dash == std::string::npos) return false;
    try {
        world = kwtools::ParseNumber(word.substr(0, dash), 1, WORLDS, "world");
        level = kwtools::ParseNumber(word.substr(dash + 1), 1, LEVELS, "level");
    } catch (const kwtools::UsageError&) {
        return false;
    }
    return true;
}

// Escapes just quotes and backslashes, which is enough because Parse lets no control characters
// through.
std::string Quoted(const std::string& line) {
    std::string out = "\"";
    for (char c : line) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Entries keep their source order, and an empty table still gives a valid function.
void WriteTable(std::ostringstream& out, const char* function, const std::vector<Text>& texts) {
    out << "const std::vector<MessageText>& " << function << "() {\n"
        << "    static const std::vector<MessageText> texts = {\n";
    for (const Text& t : texts) {
        out << "        {" << t.key << ", {";
        for (std::size_t i = 0; i < t.lines.size(); ++i) out << (i ? ", " : "") << Quoted(t.lines[i]);
        out << "}},\n";
    }
    out << "    };\n    return texts;\n}\n\n";
}

}  // namespace

Texts Parse(const std::string& source_name, const std::string& text) {
    Texts texts;
    // Keyed by the first letter of the kind, 'h' or 's'; a further kind would need a different
    // initial.
    std::set<std::pair<char, int>> seen;
    Text* current = nullptr;
    int current_line = 0;
    std::istringstream in(text);
    std::string line;
    // Runs when the next header arrives and once more after the loop, and blames the header's line
    // rather than the line reached.
    auto finish = [&] {
        if (current && current->lines.empty()) throw SourceError(source_name, current_line, "the text has no lines");
    };
    for (int n = 1; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Has to precede the tests below, or a byte order mark would hide a "#" or "== " at the
        // start of the first line.
        if (n == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        // Blank lines and comments do not end a text. An empty line inside a box is written as a
        // lone "|".
        if (line.empty() || line[0] == '#' || Trimmed(line).empty()) continue;
        if (line.rfind("== ", 0) == 0) {
            finish();
            std::istringstream words(line.substr(3));
            std::string kind, which, extra;
            words >> kind >> which >> extra;
            int key = 0;
            std::vector<Text>* table = nullptr;
            if (kind == "hint") {
                int world = 0, level = 0;
                if (!ReadWorldLevel(which, world, level))
                    throw SourceError(source_name, n, "a hint names its level as WORLD-LEVEL (1-1 to 15-10)");
                key = 100 * world + level;
                table = &texts.hints;
            } else if (kind == "secret") {
                try {
                    key = kwtools::ParseNumber(which, 1, WORLDS, "world");
                } catch (const kwtools::UsageError&) {
                    throw SourceError(source_name, n, "a secret room's text names its world (1 to 15)");
                }
                table = &texts.secrets;
            } else {
                throw SourceError(source_name, n, "a text starts with \"== hint W-L\" or \"== secret W\"");
            }
            if (!extra.empty()) throw SourceError(source_name, n, "unexpected \"" + extra + "\" after the header");
            if (!seen.insert({kind[0], key}).second)
                throw SourceError(source_name, n, "the " + kind + " " + which + " is written twice");
            table->push_back(Text{key, {}});
            // push_back may move the table's elements, so the pointer is taken afresh after each
            // one.
            current = &table->back();
            current_line = n;
            continue;
        }
        if (line[0] != '|')
            throw SourceError(source_name, n, "a line of a text starts with \"|\"");
        if (!current)
            throw SourceError(source_name, n, "text before the first \"== hint\" or \"== secret\" line");
        line.erase(0, 1);
        // Counts bytes after the "|" is removed, including trailing spaces.
        if (line.size() > LINE_CHARACTERS)
            throw SourceError(source_name, n,
                              "the line has " + std::to_string(line.size()) + " characters; a box shows " +
                                  std::to_string(LINE_CHARACTERS));
        for (char c : line)
            if (!Drawable(c))
                throw SourceError(source_name, n,
                                  std::string("the font has no \"") + c + "\" (texts are upper case)");
        if (current->lines.size() == TEXT_LINES)
            throw SourceError(source_name, n, "a box shows " + std::to_string(TEXT_LINES) + " lines");
        current->lines.push_back(line);
    }
    // No header follows the last text, so its check happens here.
    finish();
    return texts;
}

// source_name goes unescaped into a one-line comment and must not contain a line break.
std::string CppSource(const Texts& texts, const std::string& source_name) {
    std::ostringstream out;
    out << "// Made by kipwren-textc from " << source_name << ": the message blocks' texts.\n"
        << "#include \"play/messagetexts.h\"\n\nnamespace kw {\n\n";
    WriteTable(out, "HintTexts", texts.hints);
    WriteTable(out, "SecretTexts", texts.secrets);
    out << "}  // namespace kw\n";
    return out.str();
}

}  // namespace kwtools::textc
