/*
 * Turns a scene script into one horizontal strip of frames, interpreting the script's lines
 * directly. Constructing a Scene splices in included files, reads the header lines and records
 * where every block ends; Render then runs the body once per frame on a fresh canvas and pastes
 * the results side by side. Run handles the block commands by recursing over ranges of line
 * indices and hands the plain drawing commands to Do, which evaluates their words and paints on
 * canvas_. The canvas, opacity, transform, sun and variables are shared members, so a block that
 * changes them for its contents has to put them back itself. Line indices are the keys that tie
 * parsing to running, so the line list must stay as it is once Prepare has gone over it.
 */
#include "scene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

#include "autotile.h"
#include "draw.h"
#include "expr.h"
#include "figure.h"
#include "paint.h"
#include "globe.h"
#include "palette.h"
#include "sprite.h"

namespace kwtools::art {
namespace {

// How one map character is drawn, filled in by a 'tile' line and read when a map is drawn. The
// frame text is kept unevaluated so that it sees the variables as they are at drawing time, and
// the line is kept for error messages and for finding the picture relative to its file.
struct TileRule {
    enum Mode { Auto, Frame, Belt } mode = Frame;
    std::string path;   // image, or belt prefix
    std::string frame;  // expression for Frame mode
    std::string group;  // characters that join a belt or an autotile
    Line where;
};

// The raw rows between 'map' and 'endmap'. Rows may differ in length, and DrawMap treats whatever
// lies beyond a row's end as blank.
struct MapBlock {
    std::size_t head = 0;
    std::vector<std::string> rows;
};

// Holds the parsed script and the drawing state of one run. Blocks restore state by plain
// assignment after running, not by guards, so when an error is thrown half way the object is left
// mid-block and has to be dropped, as MakeScene does.
class Scene {
public:
    Scene(const std::string& path, const std::vector<std::string>& search,
          const std::vector<std::pair<std::string, double>>& defines)
        : path_(path), search_(search), defines_(defines) {
        // Includes are expanded first because Prepare stores indices into the final list;
        // expanding later would shift every recorded block end, definition and map.
        lines_ = Expand(ReadSource(path), 0);
        Prepare();
    }

    // Runs the same body once for each frame. Canvas, opacity, sun, transform and variables start
    // afresh each time, so nothing set in one frame leaks into the next, while loaded pictures and
    // tile rules are kept.
    Image Render() {
        Image strip(w_ * frames_, h_);
        for (int f = 0; f < frames_; ++f) {
            canvas_ = Image(w_, h_);
            alpha_ = 1.0f;
            sun_ = Sun();
            xf_ = Transform();
            vars_.clear();
            // The caller's values go in before the built-in names, so a define called f, n, t, w
            // or h is overwritten here.
            for (const auto& [k, v] : defines_) vars_[k] = v;
            vars_["f"] = f;
            vars_["n"] = frames_;
            // Runs from 0 up to but not including 1: four frames give 0, 0.25, 0.5 and 0.75. A
            // motion with period 1 in t therefore loops without showing the same picture twice.
            vars_["t"] = double(f) / frames_;
            vars_["w"] = w_;
            vars_["h"] = h_;
            Run(body_begin_, lines_.size());
            strip.Paste(canvas_, f * w_, 0);
        }
        return strip;
    }

private:
    // "include PATH" lines are replaced by the lines of that file (relative
    // to the file that names it), so that parts shared by several pictures
    // are drawn by one source; the included lines see the same variables.
    static std::vector<Line> Expand(std::vector<Line> lines, int depth) {
        std::vector<Line> out;
        for (Line& l : lines) {
            // Blank lines are passed on as well, because inside a map an empty line counts as a
            // row.
            if (l.words.empty() || l.words[0] != "include") {
                out.push_back(std::move(l));
                continue;
            }
            if (l.words.size() != 2) Fail(l.Where(), "include needs one path");
            // The scene itself is depth 0, so a chain of eight included files is accepted and an
            // include line found in the eighth one fails. This is also what stops a file that
            // includes itself.
            if (depth >= 8) Fail(l.Where(), "includes nested more than 8 deep (an include that includes itself?)");
            std::vector<Line> inner;
            try {
                // The path is taken relative to the file holding this line, not to the scene, so a
                // shared part can include its own neighbours wherever it is used from.
                inner = Expand(ReadSource(JoinPath(DirOf(l.file), l.words[1])), depth + 1);
            } catch (const SourceError& e) {
                // Raised again at the including line, so the user is pointed to the place that
                // pulled the faulty file in, with the inner message passed on.
                Fail(l.Where(), e.what());
            }
            for (Line& k : inner) out.push_back(std::move(k));
        }
        return out;
    }

    // Header lines (palette, size, frames) and block structure.
    void Prepare() {
        // Indices of the blocks still open, innermost last. An 'end' closes the one on top, which
        // is how nested blocks find their own ends.
        std::vector<std::size_t> stack;
        bool body = false;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const Line& l = lines_[i];
            if (l.words.empty()) continue;
            const std::string& c = l.words[0];
            // Header lines are obeyed wherever they stand, with a later size or frames replacing
            // an earlier one. If one appears within the body, Run still passes it to Do, where it
            // matches no command and draws nothing.
            if (c == "palette") {
                if (l.words.size() != 2) Fail(l.Where(), "palette needs one path");
                pal_.LoadFrom(l, JoinPath(DirOf(l.file), l.words[1]));
            } else if (c == "size") {
                if (l.words.size() != 3) Fail(l.Where(), "size WIDTH HEIGHT");
                w_ = HeaderInt(l, l.words[1]);
                h_ = HeaderInt(l, l.words[2]);
                if (w_ < 1 || h_ < 1 || w_ > 4096 || h_ > 4096) Fail(l.Where(), "a scene is 1 to 4096 pixels a side");
            } else if (c == "frames") {
                if (l.words.size() != 2) Fail(l.Where(), "frames COUNT");
                frames_ = HeaderInt(l, l.words[1]);
                if (frames_ < 1 || frames_ > 256) Fail(l.Where(), "1 to 256 frames");
            } else {
                // Remembers the first line that is not a header line, which is where each frame
                // starts running.
                if (!body) body_begin_ = i, body = true;
                if (c == "repeat" || c == "if" || c == "layer" || c == "within" || c == "at" || c == "clip" ||
                    c == "def" || c == "mask" || c == "globe") {
                    if (c == "def") {
                        if (l.words.size() < 2) Fail(l.Where(), "def NAME [PARAMETER...]");
                        // Definitions are collected before anything runs, so a call may stand
                        // above the definition it names. Refusing duplicates keeps the meaning of
                        // a call independent of the order of the lines.
                        if (defs_.count(l.words[1])) Fail(l.Where(), "'" + l.words[1] + "' is defined twice");
                        for (std::size_t k = 2; k < l.words.size(); ++k)
                            if (!std::isalpha(static_cast<unsigned char>(l.words[k][0])))
                                Fail(l.Where(), "a parameter name starts with a letter: '" + l.words[k] + "'");
                        defs_[l.words[1]] = i;
                    }
                    stack.push_back(i);
                } else if (c == "end") {
                    if (stack.empty()) Fail(l.Where(), "'end' without a block to end");
                    match_[stack.back()] = i;
                    stack.pop_back();
                } else if (c == "map") {
                    std::size_t head = i;
                    MapBlock mb;
                    mb.head = head;
                    // Moves the outer loop's index past the rows, so their characters are not read
                    // as commands. The map ends at a line whose only word is 'endmap'.
                    for (++i; i < lines_.size(); ++i) {
                        if (lines_[i].words.size() == 1 && lines_[i].words[0] == "endmap") break;
                        // Uses the line's text rather than its words, so blanks between characters
                        // keep their columns. Leading blanks are dropped to allow indentation, so
                        // an empty cell at the left of a row needs some character that has no tile
                        // rule.
                        std::string row = lines_[i].text;
                        std::size_t lead = row.find_first_not_of(" \t");
                        row = lead == std::string::npos ? std::string() : row.substr(lead);
                        mb.rows.push_back(row);
                    }
                    if (i >= lines_.size()) Fail(l.Where(), "the map has no 'endmap'");
                    maps_[head] = mb;
                    match_[head] = i;
                } else if (!Known(c)) {
                    Fail(l.Where(), "unknown scene command '" + c + "'");
                }
            }
        }
        // Reports the innermost block left open.
        if (!stack.empty()) Fail(lines_[stack.back()].Where(), "this block has no 'end'");
        // A width of 0 can only mean that no size line was seen, since the size branch refuses
        // anything below 1.
        if (w_ == 0) Fail(path_, "a scene needs a 'size' line");
        if (w_ * frames_ > 16384) Fail(path_, "the strip would be wider than 16384 pixels");
        // Without a body the start is set to the end of the list, which makes Run's range empty
        // instead of passing header lines through it.
        if (!body) body_begin_ = lines_.size();
    }

    // Size and frame count may be expressions of the command line's values
    // (one scene making several pictures, as a head and its hurt look).
    int HeaderInt(const Line& l, const std::string& word) {
        // Only the caller's values are visible here; f, t, w and the rest do not exist until
        // Render sets them. The result is rounded to the nearest whole number, so 10/4 gives 3.
        Vars v;
        for (const auto& [k, val] : defines_) v[k] = val;
        return int(std::lround(Eval(l, word, v)));
    }

    // The plain commands that Run leaves to Do, plus 'call'. A new command must be added here as
    // well as in Do, or Prepare rejects the scene before it draws; block commands are recognised
    // in Prepare instead.
    static bool Known(const std::string& c) {
        static const char* k[] = {"clear", "alpha", "rect", "ellipse", "ring", "polygon", "line", "star", "gradient",
                                  "noise", "image", "sprite", "scaled", "outline", "quantise", "harden", "tile", "set", "flipx",
                                  "curve", "light", "rim", "glow", "blur", "warp",
                                  "call", "ball", "halo", "blob", "wrapx", "copy", "sun", "dissolve", "tonemap", "scaled"};
        for (const char* s : k)
            if (c == s) return true;
        return false;
    }

    // Evaluates word k as a number with the current variables. Word 0 is the command itself, so
    // the first value is word 1. The bounds check lets callers ask for a word without having
    // counted them.
    double E(const Line& l, std::size_t k) {
        if (k >= l.words.size()) Fail(l.Where(), "'" + l.words[0] + "' needs more values");
        return Eval(l, l.words[k], vars_);
    }

    // Resolves word k to a colour with the current opacity already multiplied in: an alpha of 200
    // under 'alpha 0.5' comes out as 100. Callers that paint with this colour must not apply
    // alpha_ again, whereas those working from whole ramps or pictures have to pass it on
    // themselves.
    Rgba C(const Line& l, std::size_t k) {
        if (k >= l.words.size()) Fail(l.Where(), "'" + l.words[0] + "' needs a colour");
        std::string ref = l.words[k];
        // NAME.(EXPR) picks a ramp entry by expression.
        auto p = ref.find(".(");
        if (p != std::string::npos) {
            // Searches from the end so that the expression may contain parentheses of its own.
            auto close = ref.rfind(')');
            if (close == std::string::npos || close < p) Fail(l.Where(), "missing ')' in colour '" + ref + "'");
            const Ramp& r = pal_.GetRamp(l, ref.substr(0, p));
            int i = int(std::floor(Eval(l, ref.substr(p + 2, close - p - 2), vars_)));
            i = std::clamp(i, 0, int(r.colours.size()) - 1);
            ref = ref.substr(0, p) + "." + std::to_string(i) + ref.substr(close + 1);
        }
        Rgba c = pal_.Colour(l, ref);
        c.a = std::uint8_t(std::lround(c.a * std::clamp(alpha_, 0.0f, 1.0f)));
        return c;
    }

    // Both limits count the command word too, so Need(l, 6, 6) asks for exactly five values.
    void Need(const Line& l, std::size_t lo, std::size_t hi) {
        if (l.words.size() < lo || l.words.size() > hi) Fail(l.Where(), "wrong number of values for '" + l.words[0] + "'");
    }

    // Tries the directory of the file that holds the line, then that of the scene, then the search
    // directories in their given order, and takes the first path that opens. A picture beside an
    // included part therefore wins over one of the same name beside the scene.
    std::string Find(const Line& l, const std::string& rel) {
        std::string p = JoinPath(DirOf(l.file), rel);
        if (std::ifstream(p).good()) return p;
        p = JoinPath(DirOf(path_), rel);
        if (std::ifstream(p).good()) return p;
        for (const auto& d : search_) {
            std::string q = JoinPath(d, rel);
            if (std::ifstream(q).good()) return q;
        }
        Fail(l.Where(), "cannot find '" + rel + "'");
    }

    // Loads a picture, or builds it when the path ends in .spr, and keeps it under the path it was
    // found at, so later frames and cells reuse it. The returned reference points into a std::map,
    // whose entries stay put when others are added, so it remains valid while further pictures
    // load.
    const Image& Picture(const Line& l, const std::string& rel) {
        std::string p = Find(l, rel);
        auto it = cache_.find(p);
        if (it != cache_.end()) return it->second;
        try {
            Image img = p.size() > 4 && p.substr(p.size() - 4) == ".spr" ? MakeSprite(p) : LoadImage(p);
            return cache_[p] = std::move(img);
        } catch (const SourceError& e) {
            Fail(l.Where(), e.what());
        }
    }

    // Inside a definition, "$NAME" in a word stands for the text of that
    // parameter's argument (its value when it was a number).
    Line Substitute(const Line& l) const {
        // Works on a copy because the stored line is run again by later calls and frames with
        // other arguments.
        Line o = l;
        // Only the innermost running call's arguments are looked up, so a definition called from
        // another one cannot use the outer one's $ names. There must be a call running, which Run
        // checks first.
        const auto& args = texts_.back();
        for (auto& w : o.words) {
            if (w.find('$') == std::string::npos) continue;
            std::string r;
            for (std::size_t k = 0; k < w.size();) {
                if (w[k] != '$') {
                    r += w[k++];
                    continue;
                }
                // The name runs as far as letters, digits and underscores go. With c as 'skin' and
                // i as '2', '$c.$i' becomes 'skin.2', since the dot ends the first name. Inserted
                // text is not scanned again for further $ signs.
                std::size_t e = k + 1;
                while (e < w.size() && (std::isalnum(static_cast<unsigned char>(w[e])) || w[e] == '_')) ++e;
                auto it = args.find(w.substr(k + 1, e - k - 1));
                if (it == args.end()) Fail(l.Where(), "'" + w.substr(k, e - k) + "' is not a parameter here");
                r += it->second;
                k = e;
            }
            w = r;
        }
        return o;
    }

    // Runs a definition's lines with its parameters bound to the call's values. Variables set
    // inside are discarded on return, but the caller's variables can be read inside. Opacity and
    // sun are not put back, so a change to them lasts beyond the call.
    void Call(const Line& l) {
        if (l.words.size() < 2) Fail(l.Where(), "call NAME [VALUE...]");
        auto it = defs_.find(l.words[1]);
        if (it == defs_.end()) Fail(l.Where(), "nothing is defined as '" + l.words[1] + "'");
        const Line& head = lines_[it->second];
        // The two lines have the same shape, 'def NAME P Q' and 'call NAME 1 2', so equal word
        // counts mean that each parameter has exactly one value.
        if (head.words.size() != l.words.size()) Fail(l.Where(), "'" + l.words[1] + "' takes " +
                                                            std::to_string(head.words.size() - 2) + " values");
        // Stops definitions that call themselves without end before the program's own stack runs
        // out. The list holds one entry for each call in progress.
        if (texts_.size() > 64) Fail(l.Where(), "definitions call each other too deeply");
        std::map<std::string, std::string> texts;
        Vars saved = vars_;
        // New values are gathered apart and stored only after all of them are evaluated. With
        // parameters a and b, 'call NAME b a' inside the same definition then swaps them; binding
        // one by one would let the second see the first's new value.
        Vars bound;
        for (std::size_t k = 2; k < l.words.size(); ++k) {
            const std::string& name = head.words[k];
            double v = 0;
            if (TryEval(l, l.words[k], v)) {
                char buf[64];
                // The value is put in as text, not the expression, so precedence survives: an
                // argument of 1+2 is inserted as 3, and '$x*2' gives 6 where pasted text would
                // give 5. The text has ten significant digits, while the variable of the same name
                // keeps the full value.
                std::snprintf(buf, sizeof buf, "%.10g", v);
                texts[name] = buf;
                bound[name] = v;
            } else {
                // A colour or ramp name has no number, so it can only be reached as $NAME and no
                // variable is set for it.
                texts[name] = l.words[k];
            }
        }
        // Added on top of the caller's variables rather than replacing them, which is what keeps
        // f, t, w and h usable inside.
        for (const auto& [k, v] : bound) vars_[k] = v;
        texts_.push_back(std::move(texts));
        Transform xf = xf_;
        // The range starts after the 'def' line and stops before its 'end'.
        Run(it->second + 1, match_[it->second]);
        xf_ = xf;
        texts_.pop_back();
        vars_ = saved;
    }

    // Evaluates a word that may also be a colour or ramp name.
    bool TryEval(const Line& l, const std::string& word, double& v) {
        char c0 = word.empty() ? 0 : word[0];
        if (c0 == '#') return false;
        bool name = std::isalpha(static_cast<unsigned char>(c0)) || c0 == '_';
        if (name) {
            std::size_t e = 0;
            while (e < word.size() && (std::isalnum(static_cast<unsigned char>(word[e])) || word[e] == '_')) ++e;
            // A bare word that is not a variable, a function or pi is text (a colour).
            if (e == word.size() && !vars_.count(word) && word != "pi") return false;
            if (e < word.size() && word[e] == '.') return false;  // ramp.entry
            if (e < word.size() && word[e] == '@') return false;  // colour@opacity
        }
        v = Eval(l, word, vars_);
        return true;
    }

    // Runs the lines from 'from' up to but not including 'to'. Each block branch runs its own
    // inner range and then sets i to the matching end line, so the loop's increment goes on after
    // the block.
    void Run(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (lines_[i].words.empty()) continue;
            // Declared outside the test because lp may point at it for the rest of this round.
            // Lines without a $ are used in place and not copied.
            Line sub;
            const Line* lp = &lines_[i];
            if (!texts_.empty() && lp->text.find('$') != std::string::npos) {
                sub = Substitute(*lp);
                lp = &sub;
            }
            const Line& l = *lp;
            const std::string& c = l.words[0];
            if (c == "def") {
                // Definitions draw nothing where they stand; the body is stepped over and runs
                // only through a call.
                i = match_[i];
            } else if (c == "call") {
                Call(l);
            } else if (c == "at") {
                // at X Y [SCALE [TURN [MIRROR]]]: the block's coordinates are
                // local ones, placed, scaled, turned clockwise and mirrored.
                Need(l, 3, 6);
                double sc = l.words.size() > 3 ? E(l, 3) : 1, turn = l.words.size() > 4 ? E(l, 4) : 0;
                bool mirror = l.words.size() > 5 && E(l, 5) > 0;
                if (sc == 0) Fail(l.Where(), "a scale of 0 draws nothing");
                std::size_t end = match_[i];
                // The transform is saved here so that the lines after the block are placed as
                // before. Nothing else is saved: an 'alpha' or 'set' inside an 'at' stays in force
                // after it.
                Transform saved = xf_;
                xf_ = xf_.Then(Transform::Place(E(l, 1), E(l, 2), sc, turn, mirror));
                Run(i + 1, end);
                xf_ = saved;
                i = end;
            } else if (c == "clip") {
                // clip X Y W H: the block's drawing is kept only inside the box.
                // A turned block's box turns with it.
                Need(l, 5, 5);
                double bx = E(l, 1), by = E(l, 2), bw = E(l, 3), bh = E(l, 4);
                int x0, y0, x1, y1;
                Box(bx, by, bw, bh, x0, y0, x1, y1);
                // A box that is still upright after the transform is tested with whole pixel
                // edges. A turned one is tested by taking each pixel's centre back to local
                // coordinates, which needs the inverse; if there is none, the surrounding upright
                // box is used.
                Transform inv;
                bool turned = !xf_.AxisAligned() && xf_.Inverse(inv);
                std::size_t end = match_[i];
                // The block draws on a full copy of the picture, so effects inside it see what is
                // already there. Afterwards the pixels inside the box are copied back as they are,
                // not blended, so erasing works within the box as well.
                Image below = std::move(canvas_);
                canvas_ = below;
                float saved_alpha = alpha_;
                Run(i + 1, end);
                alpha_ = saved_alpha;
                // One pixel wider than the rounded box, since rounding can leave out a pixel whose
                // centre still lies inside a turned box. The tests below drop the surplus, and the
                // limits keep the loop within the canvas.
                for (int y = std::max(0, y0 - 1); y < std::min(h_, y1 + 1); ++y)
                    for (int x = std::max(0, x0 - 1); x < std::min(w_, x1 + 1); ++x) {
                        if (turned) {
                            double lx, ly;
                            inv.Apply(x + 0.5, y + 0.5, lx, ly);
                            if (lx < bx || ly < by || lx >= bx + bw || ly >= by + bh) continue;
                        } else if (x < x0 || y < y0 || x >= x1 || y >= y1) {
                            continue;
                        }
                        below.At(x, y) = canvas_.At(x, y);
                    }
                canvas_ = std::move(below);
                i = end;
            } else if (c == "repeat") {
                Need(l, 3, 3);
                std::size_t end = match_[i];
                // Evaluated once and cut to a whole number, so 2.9 gives two rounds, and changes
                // made inside the block do not alter how many rounds follow.
                int count = int(E(l, 2));
                if (count < 0 || count > 100000) Fail(l.Where(), "repeat count out of range");
                for (int k = 0; k < count; ++k) {
                    // Set anew before each round, so the block may overwrite it without upsetting
                    // the count. It is not removed afterwards: after three rounds it still holds
                    // 2, and with a count of 0 it is not touched.
                    vars_[l.words[1]] = k;
                    Run(i + 1, end);
                }
                i = end;
            } else if (c == "if") {
                Need(l, 2, 2);
                std::size_t end = match_[i];
                // Any value above 0 counts as true; 0 and negative values skip the block.
                if (E(l, 1) > 0) Run(i + 1, end);
                i = end;
            } else if (c == "mask") {
                // The block draws on a fresh picture that then takes the
                // place of the current one, kept only where the current one
                // had ink (its shape cuts the drawing out; its colours go).
                Need(l, 1, 1);
                std::size_t end = match_[i];
                Image shape = std::move(canvas_);
                canvas_ = Image(w_, h_);
                float saved_alpha = alpha_;
                Run(i + 1, end);
                alpha_ = saved_alpha;
                for (std::size_t k = 0; k < canvas_.px.size(); ++k) {
                    Rgba& p = canvas_.px[k];
                    // Multiplies the two opacities and rounds to nearest through the added 127:
                    // 200 over a shape of 128 gives 25727 / 255, which is 100. A shape at full
                    // opacity leaves the drawing's alpha unchanged.
                    p.a = std::uint8_t((p.a * shape.px[k].a + 127) / 255);
                    // Emptied pixels lose their colour too, so no leftover colour remains under an
                    // alpha of 0.
                    if (p.a == 0) p = kClear;
                }
                i = end;
            } else if (c == "layer" || c == "within") {
                // The block draws on a fresh transparent picture that is
                // then laid over the current one: a layer at its opacity,
                // "within" only where the current picture already has ink
                // (shading and texture kept inside a silhouette).
                Need(l, 1, c == "layer" ? 3 : 2);
                // Evaluated before the block runs, so variables set inside cannot change it. It
                // applies once to the finished layer, whereas the current 'alpha' carries into the
                // block and acts on each shape drawn there.
                double opacity = l.words.size() > 1 ? std::clamp(E(l, 1), 0.0, 1.0) : 1.0;
                std::string mode = l.words.size() > 2 ? l.words[2] : "normal";
                if (mode != "normal" && mode != "add" && mode != "multiply" && mode != "screen")
                    Fail(l.Where(), "layer mode: normal, add, multiply or screen");
                std::size_t end = match_[i];
                Image below = std::move(canvas_);
                canvas_ = Image(w_, h_);
                float saved_alpha = alpha_;
                Run(i + 1, end);
                // Restored so that an 'alpha' used inside the layer does not fade what is drawn
                // after it.
                alpha_ = saved_alpha;
                Image layer = std::move(canvas_);
                canvas_ = std::move(below);
                for (int y = 0; y < h_; ++y)
                    for (int x = 0; x < w_; ++x) {
                        const Rgba& src = layer.At(x, y);
                        if (src.a == 0) continue;
                        Rgba& dst = canvas_.At(x, y);
                        if (c == "within") {
                            if (dst.a == 0) continue;
                            // The colour is mixed as if the pixel below were opaque and its own
                            // alpha is then put back. The silhouette's soft edges thus take the
                            // shading without growing more solid.
                            std::uint8_t keep = dst.a;
                            Rgba solid = dst;
                            solid.a = 255;
                            dst = Over(solid, src, float(opacity));
                            // An empty pixel has no colour to add to or multiply with, so there
                            // the layer is laid down normally whatever its mode.
                            dst.a = keep;
                        } else if (mode == "normal" || dst.a == 0) {
                            canvas_.Blend(x, y, src, float(opacity));
                        } else {
                            // Combines the layer's opacity with the pixel's own, and serves as how
                            // far the colour moves toward the mode's result. The alpha below is
                            // kept.
                            float k = float(opacity) * src.a / 255.0f;
                            auto mix = [&](int d, int s2) {
                                // With 100 below and 200 above at full weight, add gives 300, held
                                // to 255, multiply gives 78 and screen 222. The limit is applied
                                // after weighting, so at half weight add gives 100 + 200 * 0.5 =
                                // 200.
                                double v = mode == "add" ? d + s2 : mode == "multiply" ? d * s2 / 255.0
                                                                                         : 255 - (255 - d) * (255 - s2) / 255.0;
                                return std::uint8_t(std::lround(std::clamp(d + (v - d) * k, 0.0, 255.0)));
                            };
                            dst = Rgba{mix(dst.r, src.r), mix(dst.g, src.g), mix(dst.b, src.b), dst.a};
                        }
                    }
                i = end;
            } else if (c == "globe") {
                DrawGlobe(i);
                i = match_[i];
            } else if (c == "end") {
            } else if (c == "map") {
                DrawMap(i);
                i = match_[i];
            } else {
                Do(l);
            }
        }
    }

    // Carries out one plain command. The line has had its $ names replaced already, and words are
    // evaluated only as each command asks for them, against the variables of that moment.
    void Do(const Line& l) {
        const std::string& c = l.words[0];
        Image& img = canvas_;
        if (c == "set") {
            Need(l, 3, 3);
            vars_[l.words[1]] = E(l, 2);
        } else if (c == "alpha") {
            Need(l, 2, 2);
            // Stored as given and limited to 0..1 wherever it is used.
            alpha_ = float(E(l, 1));
        } else if (c == "clear") {
            Need(l, 1, 2);
            Rgba col = l.words.size() > 1 ? C(l, 1) : kClear;
            // Overwrites the pixels instead of blending, so a half-transparent colour leaves the
            // picture half transparent.
            for (auto& p : img.px) p = col;
        } else if (c == "rect") {
            Need(l, 6, 6);
            double x = E(l, 1), y = E(l, 2), w = E(l, 3), h = E(l, 4);
            // Upright boxes go to the rectangle filler. Once turned, the four corners are
            // transformed and filled as a polygon, listed in order round the box so that the sides
            // do not cross.
            if (xf_.AxisAligned()) {
                double bx, by, bw, bh;
                BoxD(x, y, w, h, bx, by, bw, bh);
                FillRect(img, bx, by, bw, bh, C(l, 5));
            } else if (w > 0 && h > 0) {
                FillPolygon(img, TransformPoints(xf_, {x, y, x + w, y, x + w, y + h, x, y + h}), C(l, 5));
            }
        } else if (c == "ellipse") {
            Need(l, 6, 6);
            double cx = E(l, 1), cy = E(l, 2), rx = E(l, 3), ry = E(l, 4);
            if (xf_.AxisAligned()) {
                double tx, ty;
                xf_.Apply(cx, cy, tx, ty);
                // Absolute values, so that a mirrored block still yields positive radii.
                FillEllipse(img, tx, ty, rx * std::fabs(xf_.a), ry * std::fabs(xf_.d), C(l, 5));
            } else if (rx > 0 && ry > 0) {
                FillPolygon(img, TransformPoints(xf_, EllipsePoints(cx, cy, rx, ry)), C(l, 5));
            }
        } else if (c == "ring") {
            Need(l, 7, 7);
            double cx = E(l, 1), cy = E(l, 2), rx = E(l, 3), ry = E(l, 4), th = E(l, 5);
            if (xf_.AxisAligned()) {
                double tx, ty;
                xf_.Apply(cx, cy, tx, ty);
                FillRing(img, tx, ty, rx * std::fabs(xf_.a), ry * std::fabs(xf_.d), th * xf_.Scale(), C(l, 6));
            } else if (rx > 0 && ry > 0) {
                // Outer loop, then the inner one: the even-odd fill leaves the hole.
                std::vector<double> xy = EllipsePoints(cx, cy, rx, ry);
                // Each loop is closed by repeating its first point. The link from the outer loop
                // to the inner one is then walked once each way, so the two passes cancel in the
                // even-odd fill and leave no seam.
                xy.push_back(xy[0]);
                xy.push_back(xy[1]);
                // When the thickness reaches either radius there is no room for a hole, and the
                // ring is filled as a whole ellipse.
                if (rx > th && ry > th) {
                    std::vector<double> in = EllipsePoints(cx, cy, rx - th, ry - th);
                    xy.insert(xy.end(), in.begin(), in.end());
                    xy.push_back(in[0]);
                    xy.push_back(in[1]);
                }
                FillPolygon(img, TransformPoints(xf_, xy), C(l, 6));
            }
        } else if (c == "polygon" || c == "blob") {
            // Command and colour plus three points make 8 words, and each further point adds two,
            // so the count must be even.
            if (l.words.size() < 8 || l.words.size() % 2) Fail(l.Where(), c + " COLOUR X Y X Y X Y ...");
            std::vector<double> xy;
            for (std::size_t k = 2; k < l.words.size(); ++k) xy.push_back(E(l, k));
            if (c == "blob") xy = BlobPoints(xy);
            FillPolygon(img, xf_.Identity() ? xy : TransformPoints(xf_, xy), C(l, 1));
        } else if (c == "line") {
            Need(l, 7, 7);
            double x0, y0, x1, y1;
            xf_.Apply(E(l, 1), E(l, 2), x0, y0);
            xf_.Apply(E(l, 3), E(l, 4), x1, y1);
            StrokeLine(img, x0, y0, x1, y1, E(l, 5) * xf_.Scale(), C(l, 6));
        } else if (c == "star") {
            Need(l, 8, 8);
            int pts = int(E(l, 5));
            if (pts < 2 || pts > 64) Fail(l.Where(), "a star has 2 to 64 points");
            std::vector<double> xy = StarPoints(E(l, 1), E(l, 2), E(l, 3), E(l, 4), pts, E(l, 6));
            FillPolygon(img, xf_.Identity() ? xy : TransformPoints(xf_, xy), C(l, 7));
        } else if (c == "ball") {
            // ball CX CY RX RY RAMP: an ellipse shaded as a lit ball.
            Need(l, 6, 6);
            const Ramp& r = pal_.GetRamp(l, l.words[5]);
            // The ramp's colours do not pass through C, so the opacity is handed over separately.
            FillBall(img, xf_, E(l, 1), E(l, 2), E(l, 3), E(l, 4), r.colours, sun_, std::clamp(alpha_, 0.0f, 1.0f));
        } else if (c == "halo") {
            // halo CX CY RX RY COLOUR [POWER [add]]: a soft radial glow.
            Need(l, 6, 8);
            double power = l.words.size() > 6 ? E(l, 6) : 1.5;
            bool add = l.words.size() > 7;
            if (add && l.words[7] != "add") Fail(l.Where(), "halo CX CY RX RY COLOUR [POWER [add]]");
            FillHalo(img, xf_, E(l, 1), E(l, 2), E(l, 3), E(l, 4), C(l, 5), power, add);
        } else if (c == "sun") {
            // sun BEARING [ELEVATION [AMBIENT DIFFUSE]]: where balls are lit from.
            if (l.words.size() != 2 && l.words.size() != 3 && l.words.size() != 5)
                Fail(l.Where(), "sun BEARING [ELEVATION [AMBIENT DIFFUSE]]");
            // Values left out keep what an earlier 'sun' set, and the setting holds until the next
            // 'sun' or the next frame. Ambient and diffuse come as a pair, which is why four words
            // are refused.
            sun_.bearing = E(l, 1);
            if (l.words.size() > 2) sun_.elevation = std::clamp(E(l, 2), 0.0, 90.0);
            if (l.words.size() > 4) sun_.ambient = E(l, 3), sun_.diffuse = E(l, 4);
        } else if (c == "wrapx") {
            Need(l, 2, 2);
            int period = int(E(l, 1));
            if (period < 1) Fail(l.Where(), "wrapx needs a period of at least 1");
            WrapX(img, period);
        } else if (c == "copy") {
            // copy X Y W H TOX TOY: a part of the picture repeated elsewhere.
            Need(l, 7, 7);
            int x = int(std::lround(E(l, 1))), y = int(std::lround(E(l, 2)));
            int w = int(std::lround(E(l, 3))), h = int(std::lround(E(l, 4)));
            int tx = int(std::lround(E(l, 5))), ty = int(std::lround(E(l, 6)));
            // Taken out before anything is written, so source and target may overlap without
            // copying pixels that were just replaced. Pixels lying outside the picture on either
            // side are skipped.
            Image part = img.Crop(x, y, w, h);
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i)
                    if (img.Inside(tx + i, ty + j) && img.Inside(x + i, y + j)) img.At(tx + i, ty + j) = part.At(i, j);
        } else if (c == "gradient") {
            Need(l, 7, 8);
            const Ramp& r = pal_.GetRamp(l, l.words[1]);
            double x, y, w, h;
            // Works on the upright box round the transformed area, so under a turned block the
            // direction still refers to the picture and not to the block.
            BoxD(E(l, 2), E(l, 3), E(l, 4), E(l, 5), x, y, w, h);
            const std::string& dir = l.words[6];
            if (dir != "down" && dir != "up" && dir != "right" && dir != "left" && dir != "radial")
                Fail(l.Where(), "gradient direction: down, up, right, left or radial");
            bool dither = l.words.size() > 7;
            if (dither && l.words[7] != "dither") Fail(l.Where(), "gradient RAMP X Y W H DIRECTION [dither]");
            int n = int(r.colours.size());
            for (int j = std::max(0, int(y)); j < std::min(img.height, int(std::ceil(y + h))); ++j)
                for (int i = std::max(0, int(x)); i < std::min(img.width, int(std::ceil(x + w))); ++i) {
                    // Position of the pixel's centre within the box, 0 to 1. t then picks the ramp
                    // entry, 0 being the darkest: 'down' begins dark at the top, and 'radial' is
                    // lightest in the middle and reaches 0 at half the box's width or height.
                    double fx = (i + 0.5 - x) / w, fy = (j + 0.5 - y) / h, t = 0;
                    if (dir == "down") t = fy;
                    else if (dir == "up") t = 1 - fy;
                    else if (dir == "right") t = fx;
                    else if (dir == "left") t = 1 - fx;
                    else t = 1 - std::min(1.0, std::sqrt((fx - 0.5) * (fx - 0.5) + (fy - 0.5) * (fy - 0.5)) * 2);
                    double p = std::clamp(t, 0.0, 1.0) * (n - 1);
                    // With 5 entries and t = 0.4, p is 1.6. Plain rounding takes entry 2;
                    // dithering takes 2 where the pattern's threshold is below 0.6 and entry 1
                    // elsewhere, so the bands blend into each other.
                    int k = dither ? int(std::floor(p)) + ((p - std::floor(p)) > Bayer4(i, j) ? 1 : 0) : int(std::lround(p));
                    Rgba col = r.colours[std::size_t(std::clamp(k, 0, n - 1))];
                    col.a = std::uint8_t(std::lround(255 * std::clamp(alpha_, 0.0f, 1.0f)));
                    img.Blend(i, j, Rgba{col.r, col.g, col.b, 255}, col.a / 255.0f);
                }
        } else if (c == "noise") {
            Need(l, 8, 9);
            const Ramp& r = pal_.GetRamp(l, l.words[1]);
            double x, y, w, h;
            BoxD(E(l, 2), E(l, 3), E(l, 4), E(l, 5), x, y, w, h);
            // Held to at least one pixel, so a strongly reduced block cannot bring the divisor
            // below down to zero.
            double cell = std::max(1.0, E(l, 6) * xf_.Scale());
            std::uint32_t seed = std::uint32_t(E(l, 7));
            bool dither = l.words.size() > 8;
            int n = int(r.colours.size());
            for (int j = std::max(0, int(y)); j < std::min(img.height, int(std::ceil(y + h))); ++j)
                for (int i = std::max(0, int(x)); i < std::min(img.width, int(std::ceil(x + w))); ++i) {
                    auto L = [&](int a, int b) { return Hash01(std::uint32_t(a + 100000), std::uint32_t(b + 100000), seed); };
                    // Smooth noise: hashed values at the four surrounding lattice points, mixed
                    // across and then down. The fx * fx * (3 - 2 * fx) curve flattens the mix near
                    // the points, 0.25 becoming 0.156, so the lattice does not show as creases.
                    auto V = [&](double px, double py) {
                        int a = int(std::floor(px)), b = int(std::floor(py));
                        double fx = px - a, fy = py - b;
                        fx = fx * fx * (3 - 2 * fx), fy = fy * fy * (3 - 2 * fy);
                        double t0 = L(a, b) + (L(a + 1, b) - L(a, b)) * fx, t1 = L(a, b + 1) + (L(a + 1, b + 1) - L(a, b + 1)) * fx;
                        return t0 + (t1 - t0) * fy;
                    };
                    // A coarse pattern at 0.7 plus one 2.3 times finer at 0.3, shifted so that the
                    // two do not line up at the origin. It is sampled by picture coordinates, not
                    // from the box's corner, so adjoining areas with the same cell and seed
                    // continue without a seam.
                    double v = V(i / cell, j / cell) * 0.7 + V(i / cell * 2.3 + 17, j / cell * 2.3 + 5) * 0.3;
                    // Gives every entry an equal share of the value range: with 4 entries, 0.25 up
                    // to 0.5 becomes 0.5 up to 1.5 and rounds to entry 1. Values near 0 land on
                    // -1, which the clamp below brings back to 0.
                    double p = std::clamp(v, 0.0, 0.9999) * n - 0.5;
                    int k = dither ? int(std::floor(p)) + ((p - std::floor(p)) > Bayer4(i, j) ? 1 : 0) : int(std::lround(p));
                    Rgba col = r.colours[std::size_t(std::clamp(k, 0, n - 1))];
                    img.Blend(i, j, col, std::clamp(alpha_, 0.0f, 1.0f));
                }
        } else if (c == "image" || c == "sprite") {
            if (l.words.size() != 4 && l.words.size() != 7) Fail(l.Where(), c + " PATH X Y [CELLW CELLH FRAME]");
            const Image& src = Picture(l, l.words[1]);
            double fx, fy;
            xf_.Apply(E(l, 2), E(l, 3), fx, fy);
            // The transform moves only the placing point; the picture's pixels are drawn one to
            // one, neither scaled nor turned.
            int x = int(std::lround(fx)), y = int(std::lround(fy));
            if (l.words.size() == 7) {
                int cw = int(E(l, 4)), ch = int(E(l, 5)), fr = int(std::floor(E(l, 6)));
                if (cw < 1 || ch < 1 || cw > src.width || ch > src.height)
                    Fail(l.Where(), "the cell size does not fit the picture");
                // Cells are numbered along each row and then down. In a 48 x 32 picture with 16 x
                // 16 cells there are 3 in a row and 6 in all, so frame -1 wraps to 5 and is read
                // from 32, 16.
                int per_row = src.width / cw, count = per_row * (src.height / ch);
                fr = ((fr % count) + count) % count;  // frame numbers wrap around the strip
                BlitAlpha(src, x, y, (fr % per_row) * cw, (fr / per_row) * ch, cw, ch);
            } else {
                BlitAlpha(src, x, y, 0, 0, src.width, src.height);
            }
        } else if (c == "curve") {
            Need(l, 12, 12);
            double p[8];
            // Words 4 to 11 are four points, each taken through the transform. Words 2 and 3 are
            // the two widths, which are scaled to match.
            for (int k = 0; k < 8; k += 2) xf_.Apply(E(l, std::size_t(4 + k)), E(l, std::size_t(5 + k)), p[k], p[k + 1]);
            StrokeCurve(img, p, E(l, 2) * xf_.Scale(), E(l, 3) * xf_.Scale(), C(l, 1));
        } else if (c == "light") {
            // light RAMP LX LY RADIUS [BIAS [CONTRAST]] [dither]
            if (l.words.size() < 5 || l.words.size() > 8) Fail(l.Where(), "light RAMP LX LY RADIUS [BIAS [CONTRAST]] [dither]");
            LightSettings ls;
            ls.ramp = pal_.GetRamp(l, l.words[1]).colours;
            ls.lx = E(l, 2), ls.ly = E(l, 3), ls.radius = E(l, 4);
            std::size_t last = l.words.size();
            // A trailing 'dither' is taken off the count first, so the optional numbers can be
            // told by position: in 'light R 0 0 5 dither' the word is not read as the bias. Eight
            // words without it are refused below.
            if (l.words.back() == "dither") ls.dither = true, --last;
            if (last > 5) ls.bias = E(l, 5);
            if (last > 6) ls.contrast = E(l, 6);
            if (last > 7) Fail(l.Where(), "light RAMP LX LY RADIUS [BIAS [CONTRAST]] [dither]");
            // Like rim, glow, blur, warp, tonemap and dissolve, this reworks the whole current
            // canvas. Inside a layer it touches only what the layer has drawn so far.
            LightInk(img, ls);
        } else if (c == "rim") {
            Need(l, 5, 5);
            RimInk(img, E(l, 2), E(l, 3), E(l, 4), C(l, 1));
        } else if (c == "glow") {
            Need(l, 3, 4);
            GlowInk(img, C(l, 1), E(l, 2), l.words.size() > 3 ? E(l, 3) : 1.0);
        } else if (c == "blur") {
            Need(l, 2, 2);
            int r = int(std::lround(E(l, 1)));
            if (r < 0 || r > 64) Fail(l.Where(), "blur radius 0 to 64");
            BlurImage(img, r);
        } else if (c == "warp") {
            Need(l, 5, 6);
            double cell = E(l, 3);
            if (cell <= 0) Fail(l.Where(), "warp needs a cell size above 0");
            WarpImage(img, E(l, 1), E(l, 2), cell, unsigned(std::lround(E(l, 4))), l.words.size() > 5 ? E(l, 5) : 0.0);
        } else if (c == "tonemap") {
            // tonemap RAMP [LO HI] [dither]
            std::size_t last = l.words.size();
            // Looks for the word only past the ramp, so a ramp that is itself called 'dither' can
            // still be named.
            bool dither = last > 2 && l.words.back() == "dither";
            if (dither) --last;
            if (last != 2 && last != 4) Fail(l.Where(), "tonemap RAMP [LO HI] [dither]");
            ToneMap(img, pal_.GetRamp(l, l.words[1]).colours, last == 4 ? E(l, 2) : 0.0, last == 4 ? E(l, 3) : 1.0, dither);
        } else if (c == "scaled") {
            // scaled PATH X Y SCALE [CELLW CELLH FRAME | SX SY SW SH]
            if (l.words.size() != 5 && l.words.size() != 8 && l.words.size() != 9)
                Fail(l.Where(), "scaled PATH X Y SCALE [CELLW CELLH FRAME | SX SY SW SH]");
            const Image& src = Picture(l, l.words[1]);
            double sc = E(l, 4);
            if (sc <= 0 || sc > 16) Fail(l.Where(), "a scale above 0 and at most 16");
            int sx = 0, sy = 0, cw = src.width, ch = src.height;
            // The number of words decides the form: 8 means a cell size and a frame number,
            // wrapped as for 'image', and 9 means a free region, which must lie wholly inside the
            // picture. With 5 the whole picture is used.
            if (l.words.size() == 8) {
                cw = int(E(l, 5)), ch = int(E(l, 6));
                if (cw < 1 || ch < 1 || cw > src.width || ch > src.height) Fail(l.Where(), "the cell size does not fit the picture");
                int per_row = src.width / cw, count = per_row * (src.height / ch);
                int fr = int(std::floor(E(l, 7)));
                fr = ((fr % count) + count) % count;
                sx = (fr % per_row) * cw, sy = (fr / per_row) * ch;
            } else if (l.words.size() == 9) {
                // A region of the picture (a miniature of part of a scene).
                sx = int(E(l, 5)), sy = int(E(l, 6)), cw = int(E(l, 7)), ch = int(E(l, 8));
                if (sx < 0 || sy < 0 || cw < 1 || ch < 1 || sx + cw > src.width || sy + ch > src.height)
                    Fail(l.Where(), "the region does not fit the picture");
            }
            DrawScaled(img, src, sx, sy, cw, ch, E(l, 2), E(l, 3), sc, std::clamp(alpha_, 0.0f, 1.0f));
        } else if (c == "dissolve") {
            Need(l, 4, 4);
            double cell = E(l, 1);
            if (cell <= 0) Fail(l.Where(), "dissolve needs a cell size above 0");
            DissolveImage(img, cell, unsigned(std::lround(E(l, 2))), E(l, 3));
        } else if (c == "outline") {
            Need(l, 2, 2);
            Rgba col = C(l, 1);
            // Ink is looked up in an untouched copy. Testing the picture being changed would count
            // fresh outline pixels as ink and let the line spread across it.
            Image copy = img;
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) {
                    if (copy.At(x, y).a >= 128) continue;
                    auto ink = [&](int a, int b) { return copy.Inside(a, b) && copy.At(a, b).a >= 128; };
                    // Only the four direct neighbours count, so the outline is one pixel wide and
                    // is not drawn at a pixel that touches ink just by a corner. Faint pixels
                    // below 128 are overwritten, not blended.
                    if (ink(x + 1, y) || ink(x - 1, y) || ink(x, y + 1) || ink(x, y - 1)) img.At(x, y) = col;
                }
        } else if (c == "quantise") {
            std::vector<Rgba> cols;
            // With no ramps named, the whole palette is the choice.
            if (l.words.size() == 1) cols = pal_.AllColours();
            for (std::size_t k = 1; k < l.words.size(); ++k)
                for (Rgba q : pal_.GetRamp(l, l.words[k]).colours) cols.push_back(q);
            if (cols.empty()) Fail(l.Where(), "nothing to quantise to");
            for (auto& p : img.px) {
                if (p.a == 0) continue;
                int best = 0;
                long bd = -1;
                for (std::size_t k = 0; k < cols.size(); ++k) {
                    long dr = p.r - cols[k].r, dg = p.g - cols[k].g, db = p.b - cols[k].b;
                    // Squared distance with green weighing most and blue least: 10 off in red
                    // costs 300, 9 off in green 324, so the red miss is nearer. On a tie the
                    // earlier colour stays. Opacity takes no part and is put back afterwards.
                    long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                    if (bd < 0 || d < bd) bd = d, best = int(k);
                }
                std::uint8_t a = p.a;
                p = cols[std::size_t(best)];
                p.a = a;
            }
        } else if (c == "harden") {
            Need(l, 1, 2);
            int th = l.words.size() > 1 ? int(E(l, 1)) : 128;
            // Leaves every pixel either fully opaque or empty, then wipes the colour of the empty
            // ones. A threshold of 0 or less makes the whole picture opaque.
            for (auto& p : img.px) p.a = p.a >= th ? 255 : 0;
            for (auto& p : img.px)
                if (p.a == 0) p = kClear;
        } else if (c == "flipx") {
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width / 2; ++x) std::swap(img.At(x, y), img.At(img.width - 1 - x, y));
        } else if (c == "tile") {
            // tile CHAR PATH auto [GROUP] | frame EXPR | belt [GROUP]
            if (l.words.size() < 4 || l.words[1].size() != 1) Fail(l.Where(), "tile CHAR PATH auto|frame EXPR|belt");
            TileRule r;
            r.path = l.words[2];
            // A full copy, because the line at hand may be a temporary one with its $ names filled
            // in, while the rule is used later by a map.
            r.where = l;
            // A tile joins its own kind by default; GROUP adds further characters that count as
            // joined.
            r.group = l.words[1];
            const std::string& mode = l.words[3];
            if (mode == "auto") r.mode = TileRule::Auto;
            else if (mode == "belt") r.mode = TileRule::Belt;
            else if (mode == "frame") {
                Need(l, 5, 5);
                r.mode = TileRule::Frame;
                r.frame = l.words[4];
            } else Fail(l.Where(), "tile mode: auto, frame EXPR or belt");
            if (r.mode != TileRule::Frame && l.words.size() > 4) r.group += l.words[4];
            // A later rule for the same character replaces the earlier one, and a rule must have
            // run before the map that uses it.
            tiles_[l.words[1][0]] = r;
        }
    }

    // A local box under the transform as a screen box (the box around it).
    void BoxD(double x, double y, double w, double h, double& bx, double& by, double& bw, double& bh) const {
        // Without a transform the values pass through untouched, so a negative width stays
        // negative. Otherwise the box is rebuilt from its four corners: x = 1 and w = 3 mirrored
        // about 0 gives corners at -1 and -4, hence bx = -4 and bw = 3.
        if (xf_.Identity()) {
            bx = x, by = y, bw = w, bh = h;
            return;
        }
        double xs[4], ys[4];
        xf_.Apply(x, y, xs[0], ys[0]);
        xf_.Apply(x + w, y, xs[1], ys[1]);
        xf_.Apply(x, y + h, xs[2], ys[2]);
        xf_.Apply(x + w, y + h, xs[3], ys[3]);
        bx = *std::min_element(xs, xs + 4), by = *std::min_element(ys, ys + 4);
        bw = *std::max_element(xs, xs + 4) - bx, bh = *std::max_element(ys, ys + 4) - by;
    }
    void Box(double x, double y, double w, double h, int& x0, int& y0, int& x1, int& y1) const {
        double bx, by, bw, bh;
        BoxD(x, y, w, h, bx, by, bw, bh);
        // Rounds the edges rather than the size, so two boxes sharing an edge meet at the same
        // pixel, with neither gap nor overlap.
        x0 = int(std::lround(bx)), y0 = int(std::lround(by));
        x1 = int(std::lround(bx + bw)), y1 = int(std::lround(by + bh));
    }

    // globe CX CY R MAPW MAPH LON TILT [pixel P] [glow RAMP]... [shadow COLOUR] [rim] [flat]
    // The block draws the flat map on a picture of MAPW x MAPH (w and h
    // name its size inside), which is then wrapped round the sphere.
    void DrawGlobe(std::size_t head) {
        const Line& l = lines_[head];
        if (l.words.size() < 8) Fail(l.Where(), "globe CX CY R MAPW MAPH LON TILT [pixel P] [glow RAMP]... [shadow COLOUR] [rim] [flat]");
        GlobeView view;
        view.cx = E(l, 1), view.cy = E(l, 2), view.r = E(l, 3);
        const int mw = int(E(l, 4)), mh = int(E(l, 5));
        view.lon = E(l, 6), view.tilt = E(l, 7);
        if (view.r <= 0) Fail(l.Where(), "a globe's radius is above 0");
        if (mw < 2 || mh < 2 || mw > 4096 || mh > 4096) Fail(l.Where(), "a globe's map is 2 to 4096 pixels a side");
        GlobeShades shades(pal_);
        // An option that takes a value steps k over it. If its value is missing, the option falls
        // through to the error at the end of the chain.
        for (std::size_t k = 8; k < l.words.size(); ++k) {
            const std::string& o = l.words[k];
            if (o == "pixel" && k + 1 < l.words.size()) {
                view.pixel = int(E(l, ++k));
                if (view.pixel < 1 || view.pixel > 16) Fail(l.Where(), "a globe's pixel is 1 to 16");
            } else if (o == "glow" && k + 1 < l.words.size()) {
                shades.SetGlow(pal_.GetRamp(l, l.words[++k]));
            } else if (o == "shadow" && k + 1 < l.words.size()) {
                view.shadow = true;
                view.shadow_colour = C(l, ++k);
            } else if (o == "rim") {
                view.rim = true;
            } else if (o == "flat") {
                view.flat = true;
            } else {
                Fail(l.Where(), "unknown globe option '" + o + "'");
            }
        }
        Image below = std::move(canvas_);
        // Layers, masks and clips size their pictures by w_ and h_, so these must follow the map's
        // size along with the script's w and h. All four are evaluated against or restored around
        // the block, never mixed with the outer canvas.
        const int saved_w = w_, saved_h = h_;
        const double saved_vw = vars_["w"], saved_vh = vars_["h"];
        const float saved_alpha = alpha_;
        canvas_ = Image(mw, mh);
        w_ = mw, h_ = mh;
        vars_["w"] = mw, vars_["h"] = mh;
        Run(head + 1, match_[head]);
        Image flat_map = std::move(canvas_);
        // The outer canvas, size and opacity are back in place before projecting, because the
        // finished map is drawn onto that canvas at the opacity in force outside the block.
        canvas_ = std::move(below);
        w_ = saved_w, h_ = saved_h;
        vars_["w"] = saved_vw, vars_["h"] = saved_vh;
        alpha_ = saved_alpha;
        ProjectGlobe(flat_map, canvas_, view, shades, std::clamp(alpha_, 0.0f, 1.0f));
    }

    // Draws part of a picture pixel for pixel at the current opacity. Parts of the cell that lie
    // beyond the source are skipped, so a picture smaller than the cell leaves the rest untouched.
    void BlitAlpha(const Image& src, int dx, int dy, int sx, int sy, int sw, int sh) {
        for (int j = 0; j < sh; ++j)
            for (int i = 0; i < sw; ++i) {
                if (!src.Inside(sx + i, sy + j)) continue;
                canvas_.Blend(dx + i, dy + j, src.At(sx + i, sy + j), std::clamp(alpha_, 0.0f, 1.0f));
            }
    }

    // A grid of 16 x 16 cells drawn from characters: walls autotiled, belts
    // joined, animated items showing the frame the expression gives.
    void DrawMap(std::size_t head) {
        const Line& l = lines_[head];
        Need(l, 3, 3);
        const MapBlock& mb = maps_[head];
        double fx, fy;
        xf_.Apply(E(l, 1), E(l, 2), fx, fy);
        int ox = int(std::lround(fx)), oy = int(std::lround(fy));
        int rows = int(mb.rows.size());
        // Cells off the map and past the end of a short row read as blank, so neighbour tests need
        // no checks of their own.
        auto at = [&](int c, int r) -> char {
            if (r < 0 || r >= rows || c < 0 || c >= int(mb.rows[r].size())) return ' ';
            return mb.rows[r][c];
        };
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < int(mb.rows[r].size()); ++c) {
                char ch = at(c, r);
                auto it = tiles_.find(ch);
                // A character without a rule leaves its cell as it was.
                if (it == tiles_.end()) continue;
                const TileRule& t = it->second;
                // Whether the neighbour belongs to this tile's group. Blanks are excluded even if
                // the group lists one, so the edge of the map does not count as joined.
                auto same = [&](int dc, int dr) { return t.group.find(at(c + dc, r + dr)) != std::string::npos && at(c + dc, r + dr) != ' '; };
                int x = ox + 16 * c, y = oy + 16 * r;
                if (t.mode == TileRule::Auto) {
                    // The neighbours go clockwise from the one above: up, up-right, right and so
                    // on to up-left. AutotileFrame takes them by position, so the order matters.
                    int fr = AutotileFrame(same(0, -1), same(1, -1), same(1, 0), same(1, 1), same(0, 1), same(-1, 1), same(-1, 0), same(-1, -1));
                    BlitAlpha(Picture(t.where, t.path), x, y, fr * 16, 0, 16, 16);
                } else if (t.mode == TileRule::Frame) {
                    const Image& img = Picture(t.where, t.path);
                    // At least 1, so that a picture narrower than a cell does not lead to a
                    // division by zero.
                    int count = std::max(1, img.width / 16);
                    // Evaluated now and not when the 'tile' line ran, so the tile follows the
                    // current variables. The result wraps round the strip: with 4 frames, 5 shows
                    // 1 and -1 shows 3.
                    int fr = ((int(std::floor(Eval(t.where, t.frame, vars_))) % count) + count) % count;
                    BlitAlpha(img, x, y, fr * 16, 0, 16, 16);
                } else {
                    bool left = same(-1, 0), right = same(1, 0);
                    // The suffix names the piece's place in the run: a belt joined only on its
                    // right is the left end and takes '_left'. One joined on both sides uses the
                    // plain name, so the prefix 'belt' reads 'belt.png'.
                    std::string suffix = !left && !right ? "_one" : (right && !left) ? "_left" : (left && !right) ? "_right" : "";
                    const Image& img = Picture(t.where, t.path + suffix + ".png");
                    int count = std::max(1, img.width / 16);
                    // Belts take their frame from the script's 'anim' variable, and stay on the
                    // first frame if the scene does not set it.
                    int fr = int(vars_.count("anim") ? vars_["anim"] : 0) % count;
                    BlitAlpha(img, x, y, fr * 16, 0, 16, 16);
                }
            }
    }

    std::string path_;
    std::vector<std::string> search_;
    std::vector<std::pair<std::string, double>> defines_;
    // Fixed after Prepare. match_, maps_ and defs_ hold indices into it, and Run keeps references
    // to its lines while they execute.
    std::vector<Line> lines_;
    Palette pal_;
    // The size of the picture being drawn at the moment: the scene's own, except inside a globe
    // block, where it is the map's.
    int w_ = 0, h_ = 0, frames_ = 1;
    std::size_t body_begin_ = 0;
    // Opening line to closing line, for 'def' and 'map' as well as the drawing blocks.
    std::map<std::size_t, std::size_t> match_;
    std::map<std::size_t, MapBlock> maps_;
    std::map<char, TileRule> tiles_;
    std::map<std::string, Image> cache_;
    std::map<std::string, std::size_t> defs_;            // definition name -> its 'def' line
    // One entry per call in progress, the innermost last; empty outside definitions, which tells
    // Run to leave $ signs alone.
    std::vector<std::map<std::string, std::string>> texts_;  // argument texts of the calls running
    Image canvas_;
    float alpha_ = 1.0f;
    Sun sun_;
    Transform xf_;
    Vars vars_;
};

}  // namespace

// Parses and renders in one go with a Scene that lives only for this call, so no pictures or rules
// are shared between scenes. Errors in the script leave as exceptions, and no partial strip is
// returned.
Image MakeScene(const std::string& path, const std::vector<std::string>& search,
                const std::vector<std::pair<std::string, double>>& defines) {
    Scene s(path, search, defines);
    return s.Render();
}

}  // namespace kwtools::art
