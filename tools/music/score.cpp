// Parser of the score format described in assets/music/README.md.
#include "tools/music/score.h"

#include "tools/common/output_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace kwtools::music {

// A step is rounded to whole samples, so every step has the same length and positions can be
// counted in integers. At tempo 120 with 4 steps, one step is 60 / 480 = 0.125 s, an eighth of
// SAMPLE_RATE. The price is that the real tempo may differ from the written one by a fraction of a
// sample per step.
int Score::SamplesPerStep() const {
    return static_cast<int>(std::lround(SAMPLE_RATE * 60.0 / (tempo * steps)));
}

// Returns a position in voices, or -1 for an unknown name. Callers must test for the negative
// value before using it as a subscript.
int Score::VoiceIndex(const std::string& name) const {
    for (size_t i = 0; i < voices.size(); ++i)
        if (voices[i].name == name) return static_cast<int>(i);
    return -1;
}

// An unknown section counts as 0 steps here instead of raising an error; Finish is where an output
// that names an unknown section is refused.
int Score::SectionSteps(const std::string& name) const {
    auto it = sections.find(name);
    return it == sections.end() ? 0 : it->second.bars * BarSteps();
}

// Reads a capital letter, any run of accidentals and an octave that may be negative. C4 gives (4 +
// 1) * 12 + 0 = 60 and Bb2 gives (2 + 1) * 12 + 10 = 46. The lowest note accepted is C-1 = 0 and
// the highest G9 = 127.
bool ParseNoteName(const std::string& text, int* midi) {
    // Semitones above C, indexed from the letter A. Octave numbers change at C, which is why A is
    // 9 and not 0.
    static const int kBase[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2) return false;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    // Comparing with the upper-cased letter refuses lower case, so a small b can mean nothing but
    // a flat.
    if (letter < 'A' || letter > 'G' || text[0] != letter) return false;
    int pc = kBase[letter - 'A'];
    size_t i = 1;
    // The sum is not wrapped to one octave, which lets an accidental cross the octave border
    // correctly: B#3 is 48 + 12 = 60, the same key as C4, and Cb4 is 59.
    while (i < text.size() && (text[i] == '#' || text[i] == 'b')) {
        pc += text[i] == '#' ? 1 : -1;
        ++i;
    }
    if (i >= text.size()) return false;
    bool negative = false;
    if (text[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= text.size()) return false;
    int octave = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        octave = octave * 10 + (text[i] - '0');
        // Stopping inside the loop keeps a long run of digits from overflowing the int. The exact
        // upper limit is left to the range test at the end.
        if (octave > 10) return false;
    }
    if (negative) octave = -octave;
    *midi = (octave + 1) * 12 + pc;
    // The result is stored before this test, so *midi may hold an out-of-range value when the
    // function returns false. Use it only after a true return.
    return *midi >= 0 && *midi <= 127;
}

namespace {

// One source line that has at least one token. ReadSource drops the others, and the parser relies
// on this when it reads tokens[0] without a check.
struct Line {
    std::vector<std::string> tokens;
    int number = 0;
};

struct Source {
    std::string file;
    std::vector<Line> lines;
};

// The cast matters: passing a negative char to isalnum is undefined, and bytes above 127 are
// negative where char is signed.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Names hold no punctuation, so a section item such as theme-12/2*3 can be split at the first
// character that cannot belong to a name.
bool IsName(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!IsNameChar(c)) return false;
    return true;
}

// Splits a line into tokens. A comment starts at a '#' that begins a token
// (so the sharp of F#3 is not one); "quoted text" is one token, quotes kept.
std::vector<std::string> Tokenize(const std::string& text, const std::string& file, int line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '#') break;
        // A quote is special only where a token begins; inside a word it is an ordinary character.
        // The kept quotes let OutputLine tell a file name from a bare word, and an unclosed quote
        // is refused here, so a token that starts with a quote also ends with one.
        if (c == '"') {
            size_t end = text.find('"', i + 1);
            if (end == std::string::npos) throw SourceError(file, line, "unterminated quoted text");
            out.push_back(text.substr(i, end - i + 1));
            i = end + 1;
            continue;
        }
        size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        out.push_back(text.substr(start, i - start));
    }
    return out;
}

Source ReadSource(const std::string& text, const std::string& file) {
    Source src;
    src.file = file;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines are counted too, although they are dropped below, so that errors
        // show the line number an editor shows.
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        Line l;
        l.number = number;
        l.tokens = Tokenize(raw, file, number);
        if (!l.tokens.empty()) src.lines.push_back(std::move(l));
    }
    return src;
}

// Keeps the trailing slash, so the result can be put straight before a file name: "a/b/c" gives
// "a/b/". A path without a slash gives nothing to prepend, and the name stays relative to the
// working directory.
std::string DirOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool ReadFile(const std::string& path, std::string* out) { return ReadInputFile(path, out, nullptr); }

// Chord qualities: intervals above the root.
bool ChordTones(const std::string& quality, std::vector<int>* tones) {
    // Semitones above the root, and their order has a meaning: the bass generator takes its third
    // from index 1 and its seventh from index 3, and tones=N keeps the first N. A ninth is written
    // 14, an octave above the second, so it stays on top of the chord.
    static const std::map<std::string, std::vector<int>> kTable = {
        {"", {0, 4, 7}},           {"m", {0, 3, 7}},          {"7", {0, 4, 7, 10}},
        {"m7", {0, 3, 7, 10}},     {"maj7", {0, 4, 7, 11}},   {"dim", {0, 3, 6}},
        {"dim7", {0, 3, 6, 9}},    {"m7b5", {0, 3, 6, 10}},   {"aug", {0, 4, 8}},
        {"sus2", {0, 2, 7}},       {"sus4", {0, 5, 7}},       {"6", {0, 4, 7, 9}},
        {"m6", {0, 3, 7, 9}},      {"add9", {0, 4, 7, 14}},   {"madd9", {0, 3, 7, 14}},
        {"9", {0, 4, 7, 10, 14}},  {"m9", {0, 3, 7, 10, 14}}, {"5", {0, 7}},
        {"7sus4", {0, 5, 7, 10}},  {"maj9", {0, 4, 7, 11, 14}}, {"mmaj7", {0, 3, 7, 11}},
    };
    auto it = kTable.find(quality);
    if (it == kTable.end()) return false;
    *tones = it->second;
    return true;
}

// Reads a letter and its accidentals at *pos and moves *pos past them, so the caller finds the
// rest of the chord symbol there. The result is wrapped to 0..11, with 12 added because % keeps
// the sign in C++: Cb is -1 and becomes 11. On failure *pos and *pc are left alone.
bool PitchClass(const std::string& s, size_t* pos, int* pc) {
    static const int kBase[7] = {9, 11, 0, 2, 4, 5, 7};
    if (*pos >= s.size() || s[*pos] < 'A' || s[*pos] > 'G') return false;
    int v = kBase[s[*pos] - 'A'];
    ++*pos;
    while (*pos < s.size() && (s[*pos] == '#' || s[*pos] == 'b')) {
        v += s[*pos] == '#' ? 1 : -1;
        ++*pos;
    }
    *pc = ((v % 12) + 12) % 12;
    return true;
}

// The whole string has to be a number, so "3x" and a lone "+" fail, while "+5" passes, which
// transpositions need. The limit of a million also catches strtol's clamped result on overflow and
// makes the narrowing to int lossless.
bool ParseInt(const std::string& s, int* v) {
    if (s.empty()) return false;
    char* end = nullptr;
    long x = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || x < -1000000 || x > 1000000) return false;
    *v = static_cast<int>(x);
    return true;
}

// strtod accepts "nan" and "inf", hence the isfinite test. A NaN would otherwise slip through the
// range check in Number, because both of its comparisons are false for it.
bool ParseFloat(const std::string& s, double* v) {
    if (s.empty()) return false;
    char* end = nullptr;
    double x = std::strtod(s.c_str(), &end);
    if (*end != '\0' || !std::isfinite(x)) return false;
    *v = x;
    return true;
}

// Fills a Score in one pass over the lines, then checks cross references in Finish. Order in the
// source matters: tempo-grid settings, voices and chords have to come before the lines that use
// them, whereas sections may name patterns, and outputs may name sections, that are defined later.
// file_ and line_ hold the position that Fail reports, so they have to be moved along before
// anything that can fail.
class Parser {
public:
    explicit Parser(Score* score) : score_(score) {}

    void ParseSource(const Source& src, int depth) {
        // The main file has depth 0, so eight levels of include are allowed and the ninth is
        // refused. This is also what ends a file that includes itself. The error is thrown
        // directly because file_ still names the including file at this point.
        if (depth > 8) throw SourceError(src.file, 1, "includes nested too deeply");
        size_t i = 0;
        while (i < src.lines.size()) {
            const Line& l = src.lines[i];
            const std::string& kw = l.tokens[0];
            file_ = src.file;
            line_ = l.number;
            if (kw == "pattern" || kw == "drums" || kw == "chords" || kw == "section") {
                // Blocks do not nest: the first 'end' closes the block. The body copied below
                // leaves out both the header and the 'end' line.
                size_t end = i + 1;
                while (end < src.lines.size() && src.lines[end].tokens[0] != "end") ++end;
                if (end >= src.lines.size()) Fail("'" + kw + "' block without 'end'");
                std::vector<Line> body(src.lines.begin() + static_cast<long>(i) + 1,
                                       src.lines.begin() + static_cast<long>(end));
                // With a forgotten 'end' the search above runs on to the 'end' of the next block,
                // so a block keyword at the head of a body line is taken as the sign of it. For
                // this reason a section line for a voice called drums must be written "drums:"
                // with the colon attached; "drums : x" has the bare keyword as its first token.
                for (const Line& b : body)
                    if (b.tokens[0] == "pattern" || b.tokens[0] == "drums" || b.tokens[0] == "chords" ||
                        b.tokens[0] == "section") {
                        line_ = b.number;
                        Fail("'" + b.tokens[0] + "' inside a block (missing 'end'?)");
                    }
                // Checked once for all four handlers, which read tokens[1] without looking at the
                // token count first.
                if (l.tokens.size() < 2 || !IsName(l.tokens[1])) Fail("'" + kw + "' needs a name");
                if (kw == "pattern") NotePattern(l, body);
                if (kw == "drums") DrumPattern(l, body);
                if (kw == "chords") Chords(l, body);
                if (kw == "section") SectionBlock(l, body);
                i = end + 1;
                continue;
            }
            Statement(l, src, depth);
            ++i;
        }
    }

    // Has to run after the last source has been parsed, since only then are all patterns, sections
    // and the final bar length known. It changes nothing in the score; it either returns or
    // throws.
    void Finish() {
        file_ = score_->file;
        // Every section's voice lines refer to known voices and patterns and fit the section.
        for (auto& [name, sec] : score_->sections) {
            for (auto& [voice, items] : sec.lines) {
                int steps = 0;
                for (const Item& it : items) {
                    line_ = it.line;
                    // An item without a pattern is the '-' rest and lasts one bar.
                    int len = score_->BarSteps();
                    if (!it.pattern.empty()) {
                        auto p = score_->patterns.find(it.pattern);
                        if (p == score_->patterns.end()) Fail("unknown pattern '" + it.pattern + "'");
                        len = p->second.length;
                        // name/BARS can shorten a pattern but not stretch it. With 16 steps to a
                        // bar, a pattern of 64 steps played as /2 lasts 32, and as /8 it still
                        // lasts 64.
                        if (it.bars > 0) len = std::min(len, it.bars * score_->BarSteps());
                        // Bar lines are checked here and not while the pattern is read, so a
                        // pattern that no section plays is never tested.
                        CheckBars(p->second);
                        line_ = it.line;
                        // The index cannot be -1: SectionBlock refuses unknown voices and nothing
                        // removes a voice afterwards.
                        bool drum_voice = score_->voices[static_cast<size_t>(score_->VoiceIndex(voice))].wave == Wave::Drums;
                        // The first note speaks for the whole pattern, because each pattern is
                        // built by a single handler that makes either drum hits or pitches. A
                        // pattern of nothing but rests has no notes and fits both kinds of voice.
                        bool drum_pat = !p->second.notes.empty() && p->second.notes[0].is_drum;
                        if (!p->second.notes.empty() && drum_voice != drum_pat)
                            Fail("pattern '" + it.pattern + "' is " + (drum_pat ? "a drum groove" : "notes") +
                                 " but voice '" + voice + "' " + (drum_voice ? "plays drums" : "plays notes"));
                    }
                    steps += len * it.repeat;
                }
                // A voice may run short of its section, but not past its end.
                if (steps > sec.bars * score_->BarSteps()) {
                    // The list has at least one item here, because a total above the section's
                    // length cannot come from an empty one. The error points at the first line the
                    // voice has in this section.
                    line_ = items.front().line;
                    Fail("voice '" + voice + "' in section '" + name + "' runs " + std::to_string(steps) +
                         " steps, longer than its " + std::to_string(sec.bars) + " bars (" +
                         std::to_string(sec.bars * score_->BarSteps()) + " steps)");
                }
            }
        }
        int intros = 0, loops = 0;
        for (const Output& o : score_->outputs) {
            line_ = o.line;
            for (const std::string& s : o.sections)
                if (!score_->sections.count(s)) Fail("unknown section '" + s + "'");
            if (o.kind == OutputKind::Intro) ++intros;
            if (o.kind == OutputKind::Loop) ++loops;
        }
        file_ = score_->file;
        line_ = 1;
        if (score_->outputs.empty()) Fail("the score makes no file (no intro, loop or once line)");
        // Outputs of the kind Once are not limited in number.
        if (intros > 1 || loops > 1) Fail("a score makes at most one intro and one loop");
        // The reverse is allowed: a loop may stand without an intro.
        if (intros == 1 && loops == 0) Fail("an intro needs a loop to lead into");
    }

private:
    // Reports whatever file_ and line_ hold at the moment of the call. Being marked noreturn, it
    // lets the callers go on as if the failed case could not reach the next line.
    [[noreturn]] void Fail(const std::string& msg) const { throw SourceError(file_, line_, msg); }

    // Tests the recorded bar lines of a pattern against the bar length in force at the end of
    // parsing. With 16 steps to a bar, marks at 0, 16 and 32 pass and one at 18 fails. The error
    // position is moved to the bar line itself, using the file remembered in bar_files_, because
    // Finish has set file_ to the main score.
    void CheckBars(const Pattern& p) {
        auto it = bar_checks_.find(p.name);
        if (it == bar_checks_.end()) return;
        for (auto [pos, line] : it->second) {
            if (pos % score_->BarSteps() != 0) {
                line_ = line;
                file_ = bar_files_[p.name];
                Fail("bar line in '" + p.name + "' at step " + std::to_string(pos) +
                     ", which is not on a bar (a bar has " + std::to_string(score_->BarSteps()) + " steps)");
            }
        }
    }

    // Both limits are included in the range. The message repeats the text as the score wrote it,
    // not the parsed value.
    double Number(const std::string& s, double lo, double hi) const {
        double v;
        if (!ParseFloat(s, &v)) Fail("'" + s + "' is not a number");
        if (v < lo || v > hi) {
            std::ostringstream m;
            m << "value " << s << " out of range " << lo << " to " << hi;
            Fail(m.str());
        }
        return v;
    }

    int Integer(const std::string& s, int lo, int hi) const {
        int v;
        if (!ParseInt(s, &v)) Fail("'" + s + "' is not a whole number");
        if (v < lo || v > hi) Fail("value " + s + " out of range " + std::to_string(lo) + " to " + std::to_string(hi));
        return v;
    }

    // n counts the values after the keyword. Surplus tokens are refused as well as missing ones.
    void NeedArgs(const Line& l, size_t n) const {
        if (l.tokens.size() != n + 1)
            Fail("'" + l.tokens[0] + "' takes " + std::to_string(n) + " value" + (n == 1 ? "" : "s"));
    }

    // Reads key=value tokens starting at index from. A repeated key keeps its last value, and
    // since the result is a map, callers see the keys in sorted order, not as written. Splitting
    // at the first '=' leaves any further one in the value.
    std::map<std::string, std::string> Options(const Line& l, size_t from) const {
        std::map<std::string, std::string> out;
        for (size_t i = from; i < l.tokens.size(); ++i) {
            size_t eq = l.tokens[i].find('=');
            if (eq == std::string::npos || eq == 0) Fail("expected key=value, got '" + l.tokens[i] + "'");
            out[l.tokens[i].substr(0, eq)] = l.tokens[i].substr(eq + 1);
        }
        return out;
    }

    // Handles the one-line statements. A setting takes effect from its line on: a steps line
    // changes the default note length of the patterns after it, while patterns already read keep
    // theirs.
    void Statement(const Line& l, const Source& src, int depth) {
        const std::string& kw = l.tokens[0];
        if (kw == "tempo") {
            NeedArgs(l, 1);
            score_->tempo = Number(l.tokens[1], 30, 300);
        } else if (kw == "meter") {
            NeedArgs(l, 1);
            score_->meter = Integer(l.tokens[1], 1, 16);
        } else if (kw == "steps") {
            NeedArgs(l, 1);
            score_->steps = Integer(l.tokens[1], 1, 12);
        } else if (kw == "swing") {
            NeedArgs(l, 1);
            score_->swing = static_cast<float>(Number(l.tokens[1], 0, 0.5));
        } else if (kw == "loudness") {
            NeedArgs(l, 1);
            score_->loudness = static_cast<float>(Number(l.tokens[1], -30, -6));
        } else if (kw == "tail") {
            NeedArgs(l, 1);
            score_->tail = static_cast<float>(Number(l.tokens[1], 0.05, 10));
        } else if (kw == "echo") {
            // The token count includes the keyword, so 3 tokens mean no level was given, and
            // echo_level then keeps its present value.
            if (l.tokens.size() < 3 || l.tokens.size() > 4) Fail("'echo' takes steps, feedback and an optional level");
            score_->echo_steps = static_cast<float>(Number(l.tokens[1], 0.25, 32));
            // The limit stays below 1, the point at which each repeat would be as loud as the one
            // before and the echo would not die away.
            score_->echo_feedback = static_cast<float>(Number(l.tokens[2], 0, 0.85));
            if (l.tokens.size() == 4) score_->echo_level = static_cast<float>(Number(l.tokens[3], 0, 1));
        } else if (kw == "include") {
            NeedArgs(l, 1);
            std::string name = l.tokens[1];
            // The quotes are optional around an included name, but needed if it holds a space.
            if (name.size() >= 2 && name.front() == '"') name = name.substr(1, name.size() - 2);
            // The name is taken relative to the file that contains the include line, not to the
            // main score, so a nested include is found next to its own parent.
            std::string path = DirOf(src.file) + name;
            std::string text;
            if (!ReadFile(path, &text)) Fail("cannot read included file '" + path + "'");
            score_->includes.push_back(path);
            // ParseSource moves file_ and line_ through the included text. They are put back
            // afterwards so that the position matches this include line again.
            std::string keep_file = file_;
            int keep_line = line_;
            // The included lines are parsed in place, so their voices, patterns and settings exist
            // for the lines that follow here.
            ParseSource(ReadSource(text, path), depth + 1);
            file_ = keep_file;
            line_ = keep_line;
        } else if (kw == "voice") {
            VoiceLine(l);
        } else if (kw == "set") {
            // Changes only the settings named on the line and leaves the voice's others as they
            // are. The voice must already exist, which makes this the way to adjust one that came
            // from an include.
            if (l.tokens.size() < 3) Fail("'set' needs a voice and key=value settings");
            int vi = score_->VoiceIndex(l.tokens[1]);
            if (vi < 0) Fail("unknown voice '" + l.tokens[1] + "'");
            VoiceOptions(l, 2, &score_->voices[static_cast<size_t>(vi)]);
        } else if (kw == "arp" || kw == "bass" || kw == "pad") {
            Generator(l);
        } else if (kw == "intro" || kw == "loop" || kw == "once") {
            OutputLine(l);
        } else if (kw == "title" || kw == "composer") {
            // descriptive only
        } else if (kw == "end") {
            // A matching 'end' is skipped along with its block in ParseSource, so one that arrives
            // here closes nothing.
            Fail("'end' without a block");
        } else {
            Fail("unknown statement '" + kw + "'");
        }
    }

    void VoiceLine(const Line& l) {
        if (l.tokens.size() < 3) Fail("'voice' needs a name and a wave (pulse, triangle, saw, pad, drums)");
        Voice v;
        v.name = l.tokens[1];
        if (!IsName(v.name)) Fail("bad voice name '" + v.name + "'");
        if (score_->VoiceIndex(v.name) >= 0) Fail("voice '" + v.name + "' is defined twice");
        const std::string& w = l.tokens[2];
        if (w == "pulse") v.wave = Wave::Pulse;
        else if (w == "triangle") v.wave = Wave::Triangle;
        else if (w == "saw") v.wave = Wave::Saw;
        else if (w == "pad") {
            // A pad gets its own envelope, detune and cutoff as defaults. They have to be set
            // before VoiceOptions runs, so that settings on the line can override them.
            v.wave = Wave::Pad;
            v.attack = 0.25f;
            v.decay = 0.8f;
            v.sustain = 0.85f;
            v.release = 0.35f;
            v.detune = 8.0f;
            v.cutoff = 1800.0f;
            v.mono = false;
        } else if (w == "drums") {
            v.wave = Wave::Drums;
            v.mono = false;
        } else Fail("unknown wave '" + w + "' (pulse, triangle, saw, pad, drums)");
        // The voice is added to the score only after its settings have been accepted. Voices are
        // appended, so indexes handed out earlier by VoiceIndex stay valid.
        VoiceOptions(l, 3, &v);
        score_->voices.push_back(v);
    }

    // Writes just the keys present on the line, which lets VoiceLine and 'set' share it. Two
    // settings are stored in another form than written: duty is a percentage turned into a
    // fraction, so duty=25 becomes 0.25, and poly is kept inverted, so poly=1 sets mono to false.
    void VoiceOptions(const Line& l, size_t from, Voice* vp) {
        Voice& v = *vp;
        for (auto& [k, val] : Options(l, from)) {
            if (k == "duty") {
                double d = Number(val, 1, 99);
                v.duty = static_cast<float>(d / 100.0);
            } else if (k == "vol") v.volume = static_cast<float>(Number(val, 0, 2));
            else if (k == "pan") v.pan = static_cast<float>(Number(val, -1, 1));
            else if (k == "a") v.attack = static_cast<float>(Number(val, 0, 5));
            else if (k == "d") v.decay = static_cast<float>(Number(val, 0.001, 10));
            else if (k == "s") v.sustain = static_cast<float>(Number(val, 0, 1));
            else if (k == "r") v.release = static_cast<float>(Number(val, 0.001, 5));
            else if (k == "vib") v.vib_depth = static_cast<float>(Number(val, 0, 2));
            else if (k == "vibrate") v.vib_rate = static_cast<float>(Number(val, 0.1, 20));
            else if (k == "vibdelay") v.vib_delay = static_cast<float>(Number(val, 0, 5));
            else if (k == "echo") v.echo = static_cast<float>(Number(val, 0, 1));
            else if (k == "detune") v.detune = static_cast<float>(Number(val, 0, 50));
            else if (k == "cutoff") v.cutoff = static_cast<float>(Number(val, 100, 16000));
            else if (k == "gate") v.gate = static_cast<float>(Number(val, 0.05, 1));
            else if (k == "sweep") v.sweep = static_cast<float>(Number(val, -24, 24));
            else if (k == "bits") v.bits = Integer(val, 0, 256);
            else if (k == "tone") v.tone = static_cast<float>(Number(val, 0.25, 4));
            else if (k == "poly") v.mono = Integer(val, 0, 1) == 0;
            else Fail("unknown voice setting '" + k + "'");
        }
    }

    // Note patterns, drum grooves and generated patterns share one set of names. The returned
    // reference stays valid while more patterns are added, because a std::map does not move its
    // elements. Call it while line_ is still on the header, since that line is stored as the
    // pattern's own.
    Pattern& NewPattern(const std::string& name) {
        if (score_->patterns.count(name)) Fail("pattern '" + name + "' is defined twice");
        Pattern& p = score_->patterns[name];
        p.name = name;
        p.line = line_;
        // Kept for CheckBars, which runs when file_ no longer tells where the pattern came from.
        bar_files_[name] = file_;
        return p;
    }

    void NotePattern(const Line& head, const std::vector<Line>& body) {
        if (head.tokens.size() != 2) Fail("'pattern' takes only a name");
        Pattern& p = NewPattern(head.tokens[1]);
        int pos = 0;
        // The starting length is one beat. A written length then stays in force for the tokens
        // after it, rests and ties included: C4:2 D4 E4:4 places notes at steps 0, 2 and 4 with
        // lengths 2, 2 and 4, 8 steps in all.
        int dur = score_->steps;
        int last = -1;  // index of the last note, for ties
        for (const Line& l : body) {
            line_ = l.number;
            for (const std::string& raw : l.tokens) {
                if (raw == "|") {
                    // Only the position is noted. Finish compares it with the bar length once that
                    // is final.
                    bar_checks_[p.name].push_back({pos, l.number});
                    continue;
                }
                std::string t = raw;
                float vel = 1.0f;
                // Marks are taken off the end before the length is read, so they have to follow
                // it, as in Bb2:4!. They multiply: "!!" gives 1.25 * 1.25 = 1.5625.
                while (!t.empty() && (t.back() == '!' || t.back() == '?')) {
                    vel *= t.back() == '!' ? 1.25f : 0.6f;
                    t.pop_back();
                }
                size_t colon = t.rfind(':');
                std::string what = t;
                if (colon != std::string::npos) {
                    what = t.substr(0, colon);
                    int d;
                    if (!ParseInt(t.substr(colon + 1), &d) || d < 1 || d > 4096)
                        Fail("bad length in '" + raw + "' (a whole number of steps)");
                    dur = d;
                }
                if (what == "r") {
                    // Forgetting the last note makes a tie after a rest prolong the silence
                    // instead of the note before the rest.
                    last = -1;
                } else if (what == "~") {
                    // A tie lengthens the earlier note and, through the shared step at the end of
                    // the loop, also moves the position: C4:4 ~:2 is one note of 6 steps. The note
                    // is kept as an index because adding to the vector may move its elements.
                    if (last >= 0) p.notes[static_cast<size_t>(last)].length += dur;
                } else {
                    PatNote n;
                    n.start = pos;
                    n.length = dur;
                    n.velocity = vel;
                    if (!what.empty() && what.front() == '[') {
                        // A lone '[' fails here too, as its last character is not ']'. So the text
                        // is at least two characters long when the brackets are cut off.
                        if (what.back() != ']') Fail("chord '" + raw + "' lacks its ']'");
                        std::string inner = what.substr(1, what.size() - 2);
                        std::stringstream ss(inner);
                        std::string nn;
                        // The pitches are separated by commas without spaces, because a space
                        // would already have split the chord into two tokens.
                        while (std::getline(ss, nn, ',')) {
                            int m;
                            if (!ParseNoteName(nn, &m)) Fail("'" + nn + "' is not a note name (like C4, F#3, Bb2)");
                            n.pitches.push_back(static_cast<float>(m));
                        }
                        if (n.pitches.empty()) Fail("empty chord '" + raw + "'");
                    } else {
                        int m;
                        if (!ParseNoteName(what, &m))
                            Fail("'" + raw + "' is not a note (like C4:2, F#3, Bb2:4!, r:4 for a rest, ~:2 for a tie)");
                        n.pitches.push_back(static_cast<float>(m));
                    }
                    last = static_cast<int>(p.notes.size());
                    p.notes.push_back(n);
                }
                // Notes, rests and ties all advance the position; bar lines skip this with their
                // continue.
                pos += dur;
            }
        }
        p.length = pos;
        // The complaint concerns the whole block, so the position goes back to its header. A body
        // of nothing but bar lines ends up here.
        line_ = head.number;
        if (p.length == 0) Fail("pattern '" + p.name + "' is empty");
    }

    void DrumPattern(const Line& head, const std::vector<Line>& body) {
        if (head.tokens.size() != 2) Fail("'drums' takes only a name");
        Pattern& p = NewPattern(head.tokens[1]);
        // The longest lane sets the length of the groove; a shorter lane is silent for the rest.
        int longest = 0;
        for (const Line& l : body) {
            line_ = l.number;
            int pos = 0;  // every line is a lane of its own, from the pattern's start
            for (const std::string& t : l.tokens) {
                // Every character is one step, and the position carries on from token to token, so
                // spaces inside a lane are for looks only.
                for (char c : t) {
                    if (c == '|') {
                        bar_checks_[p.name].push_back({pos, l.number});
                        continue;
                    }
                    if (c == '.' || c == '-') {
                        ++pos;
                        continue;
                    }
                    char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    // The position in this string is the index into kKinds below, so the two lists
                    // must be changed together. Lower case is enough, since an upper-case letter
                    // is folded first and counts as an accent: K is a kick with velocity 1.3.
                    static const std::string kChars = "ksohcnmuxr";
                    size_t k = kChars.find(lc);
                    if (k == std::string::npos)
                        Fail(std::string("unknown drum '") + c +
                             "' (k kick, s snare, h hat, o open hat, c crash, n m u toms low mid high, x clap, r rim, . rest)");
                    static const DrumKind kKinds[] = {DrumKind::Kick, DrumKind::Snare, DrumKind::OpenHat, DrumKind::Hat,
                                                      DrumKind::Crash, DrumKind::TomLow, DrumKind::TomMid, DrumKind::TomHigh,
                                                      DrumKind::Clap, DrumKind::Rim};
                    PatNote n;
                    n.start = pos;
                    n.length = 1;
                    n.is_drum = true;
                    n.drum = kKinds[k];
                    n.velocity = (c != lc) ? 1.3f : 1.0f;
                    p.notes.push_back(n);
                    ++pos;
                }
            }
            longest = std::max(longest, pos);
        }
        // Lanes are appended one after another, so the start times jump back at each new lane.
        // Sorting puts the hits in time order, and a stable sort keeps hits on the same step in
        // the order of their lanes.
        std::stable_sort(p.notes.begin(), p.notes.end(), [](const PatNote& a, const PatNote& b) { return a.start < b.start; });
        p.length = longest;
        line_ = head.number;
        // A groove of rests only is not empty: it has a length and no notes.
        if (p.length == 0) Fail("drum groove '" + p.name + "' is empty");
    }

    void Chords(const Line& head, const std::vector<Line>& body) {
        if (head.tokens.size() != 2) Fail("'chords' takes only a name");
        const std::string& name = head.tokens[1];
        if (score_->progressions.count(name)) Fail("chords '" + name + "' defined twice");
        Progression prog;
        prog.name = name;
        int pos = 0;
        // A chord lasts one bar unless a length is written, and as with notes, a written length
        // carries on to the chords after it.
        int dur = score_->BarSteps();
        for (const Line& l : body) {
            line_ = l.number;
            for (const std::string& raw : l.tokens) {
                if (raw == "|") {
                    // Tested at once with the bar length in force on this line, unlike the bar
                    // lines of patterns, which wait for Finish. The meter therefore has to be set
                    // before the chords.
                    if (pos % score_->BarSteps() != 0)
                        Fail("bar line at step " + std::to_string(pos) + " is not on a bar");
                    continue;
                }
                size_t colon = raw.rfind(':');
                std::string sym = raw;
                if (colon != std::string::npos) {
                    sym = raw.substr(0, colon);
                    int d;
                    if (!ParseInt(raw.substr(colon + 1), &d) || d < 1 || d > 4096) Fail("bad chord length in '" + raw + "'");
                    dur = d;
                }
                Chord c;
                c.start = pos;
                c.length = dur;
                if (sym == "r") {
                    // A rest stays in the list as an entry with its own time; the generators skip
                    // it.
                    c.rest = true;
                } else if (sym == "~") {
                    if (prog.chords.empty()) Fail("'~' with no chord before it");
                    // Extends the entry before it, even when that is a rest, so no new chord is
                    // added.
                    prog.chords.back().length += dur;
                    pos += dur;
                    continue;
                } else {
                    size_t i = 0;
                    // The accidental belongs to the root before the chord kind is read: Bb5 is a
                    // Bb with kind "5", and F#m7 leaves "m7". In Bm7b5 the root ends at the m, so
                    // the later b stays in the kind.
                    if (!PitchClass(sym, &i, &c.root)) Fail("'" + raw + "' is not a chord (like C, Am, F#m7, Bb/D)");
                    size_t slash = sym.find('/', i);
                    std::string quality = sym.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
                    if (!ChordTones(quality, &c.tones)) Fail("unknown chord kind '" + quality + "' in '" + raw + "'");
                    // Without a slash the bass is the root. Bb/D keeps root 10 for the chord tones
                    // and sets the bass to 2.
                    c.bass = c.root;
                    if (slash != std::string::npos) {
                        size_t j = slash + 1;
                        // The bass note must use up the rest of the symbol, so trailing characters
                        // after it are refused.
                        if (!PitchClass(sym, &j, &c.bass) || j != sym.size()) Fail("bad bass note in '" + raw + "'");
                    }
                }
                prog.chords.push_back(c);
                pos += dur;
            }
        }
        prog.length = pos;
        line_ = head.number;
        if (pos == 0) Fail("chords '" + name + "' are empty");
        // Stored only once the whole block has been accepted.
        score_->progressions[name] = prog;
    }

    // Chords are looked up at the moment a generator line is read, because it turns them into
    // notes right away.
    const Progression& FindProgression(const std::string& name) const {
        auto it = score_->progressions.find(name);
        if (it == score_->progressions.end()) Fail("unknown chords '" + name + "' (define them before use)");
        return it->second;
    }

    // Chord tones as MIDI notes, root in the given octave, over `span` octaves.
    static std::vector<int> Ladder(const Chord& c, int octave, int span, int max_tones) {
        std::vector<int> base = c.tones;
        // A limit of 0 keeps every tone. Otherwise tones are dropped from the end of the list, so
        // the root stays.
        if (max_tones > 0 && static_cast<int>(base.size()) > max_tones) base.resize(static_cast<size_t>(max_tones));
        std::vector<int> out;
        // C major in octave 4 with span 2 starts at 60 and gives 60 64 67 72 76 79.
        int root = (octave + 1) * 12 + c.root;
        for (int s = 0; s < span; ++s)
            for (int t : base) out.push_back(root + t + 12 * s);
        // Stacking octaves does not leave the notes in order when a chord has a ninth: add9 on 60
        // with span 2 gives 60 64 67 74, then 72 76 79 86. The arpeggio styles read the list as
        // rising.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

    // Turns a chord progression into an ordinary pattern at once, so nothing later needs to know
    // how it was made. Each kind of generator asks for its settings through take, and whatever is
    // left over at the end is reported as unknown.
    void Generator(const Line& l) {
        const std::string& kind = l.tokens[0];
        if (l.tokens.size() < 3) Fail("'" + kind + "' needs a name and the chords it follows");
        if (!IsName(l.tokens[1])) Fail("bad pattern name '" + l.tokens[1] + "'");
        const Progression& prog = FindProgression(l.tokens[2]);
        auto opt = Options(l, 3);
        Pattern& p = NewPattern(l.tokens[1]);
        // The length comes from the progression and not from the notes, so rests at its end still
        // count.
        p.length = prog.length;
        p.progression = prog.name;
        // Removes each setting as it is read. A new setting must be fetched this way in the branch
        // that uses it, or the final check will refuse it.
        auto take = [&](const char* key, const std::string& def) {
            auto it = opt.find(key);
            std::string v = it == opt.end() ? def : it->second;
            if (it != opt.end()) opt.erase(it);
            return v;
        };
        float vel = static_cast<float>(Number(take("vel", "1"), 0.05, 2));
        if (kind == "arp") {
            std::string style = take("style", "up");
            int rate = Integer(take("rate", "1"), 1, 64);
            int octave = Integer(take("oct", "5"), 0, 8);
            int span = Integer(take("span", "1"), 1, 4);
            int tones = Integer(take("tones", "0"), 0, 8);
            // By default a note lasts until the next one starts. A smaller len leaves gaps, and a
            // larger one makes notes overlap.
            int len = Integer(take("len", std::to_string(rate)), 1, 64);
            if (style != "up" && style != "down" && style != "updown" && style != "alberti" && style != "stab")
                Fail("unknown arp style '" + style + "' (up, down, updown, alberti, stab)");
            for (const Chord& c : prog.chords) {
                if (c.rest) continue;
                std::vector<int> lad = Ladder(c, octave, span, tones);
                std::vector<int> seq;
                if (style == "up" || style == "updown") {
                    seq = lad;
                    // The root above the ladder completes the figure: C major in octave 5 with
                    // span 1 runs 72 76 79 84. For updown the way back adds 79 76 and leaves out
                    // both ends, so neither the top nor the bottom note sounds twice in a row when
                    // the figure repeats.
                    seq.push_back(lad.front() + 12 * span);
                    if (style == "updown")
                        for (int i = static_cast<int>(lad.size()) - 1; i >= 1; --i) seq.push_back(lad[static_cast<size_t>(i)]);
                } else if (style == "down") {
                    seq.push_back(lad.front() + 12 * span);
                    for (int i = static_cast<int>(lad.size()) - 1; i >= 0; --i) seq.push_back(lad[static_cast<size_t>(i)]);
                } else if (style == "alberti") {
                    // Low, high, middle, high: for C major 72 79 76 79. The size tests let chords
                    // with fewer than three tones reuse the ones they have.
                    size_t hi = lad.size() >= 3 ? 2 : lad.size() - 1;
                    size_t mid = lad.size() >= 2 ? 1 : 0;
                    seq = {lad[0], lad[hi], lad[mid], lad[hi]};
                }
                // Counting restarts with each chord, so the figure begins on its first note at
                // every chord change.
                int k = 0;
                for (int s = 0; s < c.length; s += rate, ++k) {
                    PatNote n;
                    n.start = c.start + s;
                    // The last note is cut at the end of the chord. With rate 3 over a chord of 8
                    // steps the notes start at 0, 3 and 6, and the last is 2 steps long.
                    n.length = std::min(len, c.length - s);
                    n.velocity = vel;
                    if (style == "stab")
                        for (int m : lad) n.pitches.push_back(static_cast<float>(m));
                    else
                        n.pitches.push_back(static_cast<float>(seq[static_cast<size_t>(k) % seq.size()]));
                    p.notes.push_back(n);
                }
            }
        } else if (kind == "bass") {
            std::string style = take("style", "root");
            int octave = Integer(take("oct", "2"), 0, 6);
            std::string groove = take("groove", "");
            // A groove written on the line takes the place of the one the style would choose. Each
            // character of a groove stands for one step.
            if (groove.empty()) {
                if (style == "root") groove = "1---";
                else if (style == "fifth") groove = "1---5---";
                else if (style == "octave") groove = "1-8-";
                else if (style == "pump") groove = "1-1-";
                else if (style == "half") groove = "1-------";
                else if (style == "walk") groove = "";
                else Fail("unknown bass style '" + style + "' (root, fifth, octave, pump, half, walk, or groove=...)");
            }
            for (size_t ci = 0; ci < prog.chords.size(); ++ci) {
                const Chord& c = prog.chords[ci];
                if (c.rest) continue;
                // The line is built on the slash bass, so C/E puts an E on '1'.
                int root = (octave + 1) * 12 + c.bass;
                // Turns a groove digit into a key. If the chord's root lies below its bass as a
                // pitch class, the third and fifth are raised an octave to stay above the bass:
                // C/E in octave 2 has its bass at 40, its third at 36 + 4 + 12 = 52 and its fifth
                // at 55. Digit 7 uses the chord's fourth tone, or a minor seventh when it has just
                // three.
                auto tone = [&](char d) {
                    int third = c.tones.size() > 1 ? c.tones[1] : 4;
                    switch (d) {
                        case '1': return root;
                        case '3': return (octave + 1) * 12 + c.root + third + (c.root < c.bass ? 12 : 0);
                        case '5': return (octave + 1) * 12 + c.root + 7 + (c.root < c.bass ? 12 : 0);
                        case '7': return (octave + 1) * 12 + c.root + (c.tones.size() > 3 ? c.tones[3] : 10);
                        case '8': return root + 12;
                        case '4': return root - 5;  // the fifth below
                        default: return root;
                    }
                };
                if (groove.empty()) {
                    // Walk: root, a chord tone, the fifth, then a step into the next chord.
                    int beat = score_->steps;
                    // If the next entry is a rest, the line leads back to the current root. The
                    // last chord looks ahead to the first, which suits a pattern that is played
                    // again from the top.
                    int next_root = root;
                    if (ci + 1 < prog.chords.size() && !prog.chords[ci + 1].rest)
                        next_root = (octave + 1) * 12 + prog.chords[ci + 1].bass;
                    else if (ci + 1 == prog.chords.size() && !prog.chords[0].rest)
                        next_root = (octave + 1) * 12 + prog.chords[0].bass;
                    int beats = std::max(1, c.length / beat);
                    // The last beat is a semitone away from the next root, below it if the line
                    // rises and above it otherwise. From C at 36 to F at 41 over four beats this
                    // gives 36 40 43 40; from F back to C the last note is 37. A chord of a single
                    // beat just plays its root.
                    for (int b = 0; b < beats; ++b) {
                        int m;
                        if (b == beats - 1 && beats > 1) m = next_root + (next_root > root ? -1 : 1);
                        else if (b % 4 == 0) m = root;
                        else if (b % 4 == 1) m = tone('3');
                        else if (b % 4 == 2) m = tone('5');
                        else m = tone('8');
                        PatNote n;
                        n.start = c.start + b * beat;
                        n.length = std::min(beat, c.length - b * beat);
                        n.velocity = vel * (b % 2 == 0 ? 1.0f : 0.85f);
                        n.pitches.push_back(static_cast<float>(m));
                        p.notes.push_back(n);
                    }
                    continue;
                }
                for (int s = 0; s < c.length; ++s) {
                    // The groove is read from its start again at each chord, whatever the chord's
                    // length.
                    char g = groove[static_cast<size_t>(s) % groove.size()];
                    if (g == '-' || g == '.') {
                        // A hold lengthens the last note only if that note reaches exactly up to
                        // this step and began within the same chord. After a '.' it therefore
                        // stays silent, and no note is carried over a chord change. Over 4 steps
                        // "1-8-" makes two notes of 2 steps each.
                        if (g == '-' && !p.notes.empty() && p.notes.back().start + p.notes.back().length == c.start + s &&
                            p.notes.back().start >= c.start)
                            p.notes.back().length += 1;
                        continue;
                    }
                    if (std::string("134578").find(g) == std::string::npos)
                        Fail(std::string("bad bass groove character '") + g + "' (1 3 4 5 7 8 notes, - hold, . rest)");
                    PatNote n;
                    n.start = c.start + s;
                    n.length = 1;
                    // Notes on the beat are played at full strength and those between beats a
                    // little softer.
                    n.velocity = vel * ((s % score_->steps) == 0 ? 1.0f : 0.85f);
                    n.pitches.push_back(static_cast<float>(tone(g)));
                    p.notes.push_back(n);
                }
            }
        } else {  // pad
            int octave = Integer(take("oct", "4"), 1, 7);
            int tones = Integer(take("tones", "4"), 1, 6);
            std::vector<int> prev;
            for (const Chord& c : prog.chords) {
                if (c.rest) continue;
                std::vector<int> pcs;
                // Just the pitch classes are kept; the search below picks the octaves. With the
                // default of 4 tones, a five-note ninth chord loses its ninth.
                for (size_t i = 0; i < c.tones.size() && static_cast<int>(i) < tones; ++i) pcs.push_back((c.root + c.tones[i]) % 12);
                // Close voicing near the octave, moving as little as possible from the last chord.
                int centre = (octave + 1) * 12 + 7;
                std::vector<int> best;
                int best_cost = 1 << 30;
                // Tries every inversion from every matching lowest note up to an octave either
                // side of centre. That range of 25 keys holds each pitch class at least twice, so
                // a voicing is always found.
                for (size_t inv = 0; inv < pcs.size(); ++inv) {
                    for (int base = centre - 12; base <= centre + 12; ++base) {
                        if (base % 12 != pcs[inv]) continue;
                        std::vector<int> v;
                        // Builds the chord upwards, taking for each tone the nearest key above the
                        // one before. C major on 64 becomes 64 67 72.
                        int cur = base;
                        for (size_t j = 0; j < pcs.size(); ++j) {
                            int pc = pcs[(inv + j) % pcs.size()];
                            while (cur % 12 != pc || (j > 0 && cur <= v.back())) ++cur;
                            v.push_back(cur);
                        }
                        int cost = 0;
                        int mid = (v.front() + v.back()) / 2;
                        // The first chord has nothing to follow and is judged by its distance from
                        // the centre. In octave 4 the centre is 67, and C major takes 64 67 72,
                        // whose middle is 68. F major after it becomes 65 69 72, a total movement
                        // of 1 + 2 + 0 = 3.
                        if (prev.empty()) cost = std::abs(mid - centre);
                        else
                            for (size_t j = 0; j < v.size(); ++j) cost += std::abs(v[j] - prev[std::min(j, prev.size() - 1)]);
                        // A weak pull towards the centre, there for every chord, so that a long
                        // run of small moves does not drift out of the register.
                        cost += std::abs(mid - centre) / 3;
                        // On equal cost the voicing found first stays, that is the earlier
                        // inversion, then the lower position. This keeps the result the same from
                        // run to run.
                        if (cost < best_cost) {
                            best_cost = cost;
                            best = v;
                        }
                    }
                }
                // Rests do not clear this, so the chord after a rest still moves smoothly from the
                // one before it.
                prev = best;
                PatNote n;
                n.start = c.start;
                n.length = c.length;
                n.velocity = vel;
                for (int m : best) n.pitches.push_back(static_cast<float>(m));
                p.notes.push_back(n);
            }
        }
        // Catches misspelt settings as well as those that belong to another kind of generator.
        if (!opt.empty()) Fail("unknown " + kind + " setting '" + opt.begin()->first + "'");
    }

    // Reads the lines that say what each voice plays. Voices must be known by now, but pattern
    // names are only stored, and Finish looks them up along with the lengths.
    void SectionBlock(const Line& head, const std::vector<Line>& body) {
        if (head.tokens.size() != 3) Fail("'section' takes a name and a number of bars");
        const std::string& name = head.tokens[1];
        if (score_->sections.count(name)) Fail("section '" + name + "' is defined twice");
        Section sec;
        sec.name = name;
        sec.line = head.number;
        sec.bars = Integer(head.tokens[2], 1, 512);
        for (const Line& l : body) {
            line_ = l.number;
            std::string voice = l.tokens[0];
            size_t first = 1;
            // Accepts both "lead:" and "lead :".
            if (voice.size() > 1 && voice.back() == ':') voice.pop_back();
            else if (l.tokens.size() > 1 && l.tokens[1] == ":") first = 2;
            else Fail("expected 'voice: patterns...'");
            if (score_->VoiceIndex(voice) < 0) Fail("unknown voice '" + voice + "'");
            // Several lines for the same voice add to one list, so a second line continues where
            // the first stopped; it does not start again at the top of the section.
            auto& items = sec.lines[voice];
            for (size_t i = first; i < l.tokens.size(); ++i) {
                const std::string& t = l.tokens[i];
                Item it;
                it.line = l.number;
                size_t j = 0;
                if (t[0] == '-') {
                    j = 1;
                } else {
                    while (j < t.size() && IsNameChar(t[j])) ++j;
                    if (j == 0) Fail("bad item '" + t + "'");
                    it.pattern = t.substr(0, j);
                    // The suffixes have a fixed order: transposition, bars, repeats. In
                    // theme-12/2*3 the name ends at '-', then come transpose -12, bars 2 and
                    // repeat 3. The sign is passed on to Integer with the digits, and a sign
                    // without digits fails there.
                    if (j < t.size() && (t[j] == '+' || t[j] == '-')) {
                        size_t k = j + 1;
                        while (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) ++k;
                        it.transpose = Integer(t.substr(j, k - j), -48, 48);
                        j = k;
                    }
                }
                // A rest takes no bar count, so "-/2" is left for the error below, while "-*4"
                // gives four bars of rest.
                if (j < t.size() && t[j] == '/' && !it.pattern.empty()) {
                    size_t k = j + 1;
                    while (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) ++k;
                    it.bars = Integer(t.substr(j + 1, k - j - 1), 1, 512);
                    j = k;
                }
                if (j < t.size() && t[j] == '*') {
                    // Everything after the '*' goes to Integer, which refuses trailing characters,
                    // so the whole item is used up at this point.
                    it.repeat = Integer(t.substr(j + 1), 1, 512);
                    j = t.size();
                }
                if (j != t.size())
                    Fail("bad item '" + t + "' (name, name+N, name-N, name/BARS, name*N, or - for a bar of rest)");
                items.push_back(it);
            }
        }
        score_->sections[name] = sec;
    }

    void OutputLine(const Line& l) {
        Output o;
        o.line = l.number;
        o.kind = l.tokens[0] == "intro" ? OutputKind::Intro : l.tokens[0] == "loop" ? OutputKind::Loop : OutputKind::Once;
        // Tokens are never empty, so front() is valid, and a token that opens with a quote is
        // known from Tokenize to close with one. Cutting one character from each end below is
        // therefore correct.
        if (l.tokens.size() < 3 || l.tokens[1].front() != '"') Fail("'" + l.tokens[0] + "' needs a \"file name\" and its sections");
        o.file = l.tokens[1].substr(1, l.tokens[1].size() - 2);
        // The output name has to be a bare file name; one with a '/' in it is refused.
        if (o.file.empty() || o.file.find('/') != std::string::npos) Fail("bad file name '" + o.file + "'");
        size_t i = 2;
        // The '=' between the file name and the sections is optional. A line that ends right after
        // it is caught by the test for no sections below.
        if (l.tokens[i] == "=") ++i;
        for (; i < l.tokens.size(); ++i) {
            std::string t = l.tokens[i];
            int rep = 1;
            size_t star = t.find('*');
            if (star != std::string::npos) {
                rep = Integer(t.substr(star + 1), 1, 64);
                t = t.substr(0, star);
            }
            if (!IsName(t)) Fail("bad section name '" + t + "'");
            // Repeats are written out, so later code sees a plain list: A*2 B becomes A A B.
            for (int r = 0; r < rep; ++r) o.sections.push_back(t);
        }
        if (o.sections.empty()) Fail("'" + l.tokens[0] + "' has no sections");
        // File names must be unique across all kinds of output, as each one is a file of its own.
        for (const Output& other : score_->outputs)
            if (other.file == o.file) Fail("file '" + o.file + "' made twice");
        score_->outputs.push_back(o);
    }

    // Not owned: the score must outlive the parser.
    Score* score_;
    std::string file_;
    int line_ = 0;
    // For each pattern name, the step of every bar line and the source line it stands on.
    std::map<std::string, std::vector<std::pair<int, int>>> bar_checks_;
    std::map<std::string, std::string> bar_files_;
};

}  // namespace

// The name in file serves two purposes: it appears in error messages, and its directory is where
// included files are looked for. Any error leaves as a SourceError, so a returned score has passed
// all the checks in Finish.
Score ParseScoreText(const std::string& text, const std::string& file) {
    Score score;
    score.file = file;
    Parser parser(&score);
    parser.ParseSource(ReadSource(text, file), 0);
    parser.Finish();
    return score;
}

Score ParseScoreFile(const std::string& path) {
    std::string text;
    if (!ReadFile(path, &text)) throw SourceError(path, 0, "cannot read the score");
    return ParseScoreText(text, path);
}

}  // namespace kwtools::music
