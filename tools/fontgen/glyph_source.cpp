/*
 * Turns the text of a glyph source into a GlyphSource in one pass, and stops at the first error by
 * throwing SourceError. ParseGlyphSource hands the lines one by one to Parser::Line, which tells
 * grid rows, char lines and header settings apart by their content. The first char line locks the
 * header, and from then on a pointer to the current glyph tells GridLine where rows go. Checks
 * that need the whole text, such as those on alias targets, wait for Finish.
 */
#include "tools/fontgen/glyph_source.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kwtools::fontgen {

bool Glyph::Empty() const {
    for (const std::string& r : rows)
        if (r.find('#') != std::string::npos) return false;
    return true;
}

// Takes one alias step and no more, which is enough because the parser refuses an alias whose
// target is itself an alias. The pointer leads into the glyphs map, so it must not outlive this
// source.
const Glyph* GlyphSource::Find(int code) const {
    auto a = aliases.find(code);
    if (a != aliases.end()) code = a->second;
    auto g = glyphs.find(code);
    return g == glyphs.end() ? nullptr : &g->second;
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError(path, 0, "cannot open the file");
    std::ostringstream ss;
    // For an empty file this insertion sets failbit on ss, not badbit on in, so the result is an
    // empty string and not an error.
    ss << in.rdbuf();
    if (in.bad()) throw SourceError(path, 0, "cannot read the file");
    return ss.str();
}

namespace {

struct Parser {
    const std::string& path;
    GlyphSource src;
    int line_no = 0;
    Glyph* open = nullptr;  // the glyph whose grid rows are being read
    bool header_done = false;
    std::map<int, int> alias_lines;

    [[noreturn]] void Fail(const std::string& msg, int line = -1) const {
        throw SourceError(path, line < 0 ? line_no : line, msg);
    }

    static std::vector<std::string> Words(const std::string& s) {
        std::vector<std::string> w;
        std::istringstream ss(s);
        std::string t;
        while (ss >> t) w.push_back(t);
        return w;
    }

    int Number(const std::string& word, int lo, int hi) const {
        if (word.empty()) Fail("a number is missing");
        // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
        // condemn a good number.
        errno = 0;
        char* end = nullptr;
        long v = std::strtol(word.c_str(), &end, 10);
        if (*end != 0 || errno == ERANGE) Fail("'" + word + "' is not a number");
        if (v < lo || v > hi)
            Fail("'" + word + "' is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
        return int(v);
    }

    // A character named on a char or alias line.
    int Code(const std::string& word) const {
        if (word == "space") return ' ';
        // The length test lets a lone U or u through as an ordinary character. U+0041 is read as
        // hexadecimal 41, giving 65.
        if (word.size() > 2 && (word[0] == 'U' || word[0] == 'u') && word[1] == '+') {
            char* end = nullptr;
            long v = std::strtol(word.c_str() + 2, &end, 16);
            if (*end != 0 || v < 32 || v >= 0xFFFF) Fail("'" + word + "' is not a character code");
            return int(v);
        }
        if (word.size() != 1) Fail("'" + word + "' is not one character (write space or U+XXXX)");
        unsigned char c = static_cast<unsigned char>(word[0]);
        if (c <= 32 || c >= 127) Fail("'" + word + "' is not a printable ASCII character");
        return c;
    }

    // "a-z" or "x": the codes it covers.
    std::vector<int> Codes(const std::string& word) const {
        // Each end of a range is a single byte, so a-c gives 97, 98 and 99, while codes in U+ form
        // can only be given one at a time.
        if (word.size() == 3 && word[1] == '-') {
            int a = Code(word.substr(0, 1)), b = Code(word.substr(2, 1));
            if (b < a) Fail("range '" + word + "' runs backwards");
            std::vector<int> v;
            for (int c = a; c <= b; ++c) v.push_back(c);
            return v;
        }
        return {Code(word)};
    }

    // Finds only missing rows, since GridLine refuses a surplus row at once. The error points at
    // the char line, not at the line where the shortfall showed.
    void CloseGlyph() {
        if (!open) return;
        if (int(open->rows.size()) != src.rows)
            Fail("char has " + std::to_string(open->rows.size()) + " grid rows, the face has " +
                     std::to_string(src.rows),
                 open->line);
        open = nullptr;
    }

    // Header settings may come in any order, so the rules that tie several of them together are
    // tested once, when the first char line or the end of the text closes the header.
    void CheckHeader() {
        if (header_done) return;
        header_done = true;
        if (src.rows <= 0) Fail("the header has no rows");
        if (src.baseline > src.rows) Fail("baseline lies below the last row");
        // A pixel-size of 16 at scale 2 is 8 source pixels; 15 would leave half a pixel over. The
        // scale is at least 1 here, so the remainder is defined.
        if (src.pixel_size % src.pixel_scale != 0)
            Fail("pixel-size is not a whole number of source pixels at pixel-scale");
    }

    void HeaderLine(const std::vector<std::string>& w, const std::string& rest) {
        if (header_done) Fail("'" + w[0] + "' belongs in the header, before the first char");
        const std::string& k = w[0];
        auto one = [&](int lo, int hi) {
            if (w.size() != 2) Fail(k + " takes one number");
            return Number(w[1], lo, hi);
        };
        if (k == "family") {
            if (rest.empty()) Fail("family needs a name");
            src.family = rest;
        } else if (k == "style") {
            if (rest.empty()) Fail("style needs a name");
            src.style = rest;
        } else if (k == "weight") {
            src.weight = one(100, 900);
        } else if (k == "pixel-size") {
            src.pixel_size = one(4, 256);
        } else if (k == "pixel-scale") {
            src.pixel_scale = one(1, 16);
        } else if (k == "rows") {
            src.rows = one(1, 64);
        } else if (k == "baseline") {
            src.baseline = one(0, 64);
        } else if (k == "ascent") {
            src.ascent = one(0, 64);
        } else if (k == "descent") {
            src.descent = one(0, 64);
        } else if (k == "line-gap") {
            src.line_gap = one(0, 64);
        } else if (k == "width") {
            src.fixed_width = one(1, 64);
        } else if (k == "spacing") {
            src.spacing = one(0, 16);
        } else if (k == "alias") {
            if (w.size() != 3) Fail("alias takes two characters or ranges: alias a-z A-Z");
            std::vector<int> from = Codes(w[1]), to = Codes(w[2]);
            if (from.size() != to.size()) Fail("alias ranges differ in length");
            for (std::size_t i = 0; i < from.size(); ++i) {
                if (from[i] == to[i]) Fail("a character cannot alias itself");
                // This sees only the aliases read so far. With "alias a b" followed by "alias b c"
                // neither line fails here, and Finish catches the chain.
                if (src.aliases.count(to[i])) Fail("alias target is itself an alias");
                src.aliases[from[i]] = to[i];
                alias_lines[from[i]] = line_no;
            }
        } else {
            Fail("unknown setting '" + k + "'");
        }
    }

    void CharLine(const std::vector<std::string>& w) {
        CheckHeader();
        CloseGlyph();
        if (w.size() != 2 && w.size() != 4) Fail("write: char X  or  char X advance N");
        Glyph g;
        g.code = Code(w[1]);
        g.line = line_no;
        if (w.size() == 4) {
            if (w[2] != "advance") Fail("unknown char setting '" + w[2] + "'");
            g.advance = Number(w[3], 0, 255);
        } else {
            // 0 is a valid advance, so -1 marks one that was not given; Finish fills it in once
            // the grid width is known.
            g.advance = -1;
        }
        if (src.glyphs.count(g.code)) Fail("char '" + w[1] + "' is drawn twice (first at line " +
                                           std::to_string(src.glyphs[g.code].line) + ")");
        if (src.aliases.count(g.code)) Fail("char '" + w[1] + "' is an alias and cannot have a grid");
        // A std::map does not move its elements on insertion, so this pointer stays good while
        // later glyphs are added.
        open = &(src.glyphs[g.code] = g);
    }

    void GridLine(const std::string& s) {
        if (!open) Fail("grid row without a char line above it");
        if (int(open->rows.size()) >= src.rows)
            Fail("char has more than " + std::to_string(src.rows) + " grid rows");
        // The first row sets the width that the later rows must match, so a column valid in one
        // row is valid in all of them.
        if (open->rows.empty()) {
            open->width = int(s.size());
            if (src.fixed_width && open->width != src.fixed_width)
                Fail("grid row is " + std::to_string(s.size()) + " wide, the face is " +
                     std::to_string(src.fixed_width) + " wide");
        } else if (int(s.size()) != open->width) {
            Fail("grid row is " + std::to_string(s.size()) + " wide, the rows above are " +
                 std::to_string(open->width));
        }
        open->rows.push_back(s);
        open->row_lines.push_back(line_no);
    }

    void Line(std::string s) {
        if (!s.empty() && s.back() == '\r') s.pop_back();
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
        std::size_t lead = s.find_first_not_of(" \t");
        if (lead == std::string::npos) return;  // blank
        if (s[lead] == ';') return;               // comment
        // An indented grid row contains blanks, so it fails this test and ends in the indentation
        // error below.
        if (s.find_first_not_of("#.") == std::string::npos) {
            GridLine(s);
            return;
        }
        if (lead != 0) Fail("unexpected indentation");
        std::vector<std::string> w = Words(s);
        if (w[0] == "char") {
            CharLine(w);
            return;
        }
        if (open && (s[0] == '#' || s[0] == '.')) Fail("grid row holds a character other than '#' and '.'");
        // Names are taken from the raw line, because splitting into words loses the spacing inside
        // them.
        std::string rest;
        std::size_t sp = s.find_first_of(" \t");
        if (sp != std::string::npos) {
            std::size_t b = s.find_first_not_of(" \t", sp);
            if (b != std::string::npos) rest = s.substr(b);
        }
        HeaderLine(w, rest);
    }

    void Finish() {
        // Moves past the last line, so a complaint about something absent points to the end of the
        // text.
        ++line_no;
        CheckHeader();
        CloseGlyph();
        if (src.glyphs.empty()) Fail("the source draws no char");
        for (auto& [code, g] : src.glyphs)
            if (g.advance < 0) g.advance = g.width + src.spacing;
        for (const auto& [from, to] : src.aliases) {
            if (src.aliases.count(to)) Fail("alias target is itself an alias", alias_lines[from]);
            if (!src.glyphs.count(to))
                Fail("alias of '" + std::string(1, char(from)) + "' names a char that is not drawn",
                     alias_lines[from]);
        }
    }
};

}  // namespace

GlyphSource ParseGlyphSource(const std::string& text, const std::string& path) {
    Parser p{path, {}, 0, nullptr, false, {}};
    p.src.path = path;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        ++p.line_no;
        p.Line(line);
    }
    p.Finish();
    return std::move(p.src);
}

GlyphSource LoadGlyphSource(const std::string& path) { return ParseGlyphSource(ReadTextFile(path), path); }

}  // namespace kwtools::fontgen
