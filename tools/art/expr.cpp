/*
 * Evaluates an expression while reading it, without building a tree. Each precedence level is a
 * method that calls the next tighter one, from Compare through Sum, Product, Power and Unary to
 * Atom, which goes back to Compare for parentheses and arguments. They all advance the same read
 * position, and errors leave through Bad with the line's location. Eval wraps one run and refuses
 * a result that is not finite.
 */
#include "expr.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace kwtools::art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Smooth value noise 0..1 on a lattice of whole numbers; with a period the
// lattice repeats every `period` cells across (x only).
double LatticeNoise(double x, double y, std::uint32_t seed, int period) {
    // Floor, not a cast, keeps the fraction in 0..1 left of zero as well: x = -0.25 lies in cell
    // -1 with tx = 0.75.
    double fx = std::floor(x), fy = std::floor(y);
    long long ix = (long long)fx, iy = (long long)fy;
    double tx = x - fx, ty = y - fy;
    // This easing has zero slope at both ends, so neighbouring cells join without a crease; 0.25
    // becomes 0.15625.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto L = [&](long long a, long long b) {
        // The second remainder brings negative columns into range: with period 4, column -1
        // becomes 3. Column 4 becomes 0, so the last cell blends back into the first.
        if (period > 0) a = ((a % period) + period) % period;
        return Hash01(std::uint32_t(a + 1000003), std::uint32_t(b + 1000033), seed + 911);
    };
    double t0 = L(ix, iy) + (L(ix + 1, iy) - L(ix, iy)) * tx;
    double t1 = L(ix, iy + 1) + (L(ix + 1, iy + 1) - L(ix, iy + 1)) * tx;
    return t0 + (t1 - t0) * ty;
}

// Serves for a single Run, since the position is not reset. It keeps references, so the line, text
// and variables must outlive it.
class Parser {
public:
    Parser(const Line& line, const std::string& s, const Vars& v) : line_(line), s_(s), vars_(v) {}
    double Run() {
        double v = Compare();
        // A complete expression may still leave text behind: "1e5" reads as 1 and stops here at
        // 'e5', as exponents are not part of the number syntax.
        if (pos_ != s_.size()) Bad("unexpected '" + s_.substr(pos_) + "'");
        return v;
    }

private:
    [[noreturn]] void Bad(const std::string& what) {
        std::string shown = s_.size() > 60 ? s_.substr(0, 57) + "..." : s_;
        Fail(line_.Where(), "in expression '" + shown + "': " + what);
    }
    // Moves on only when the character matches, so callers can try one operator after another at
    // the same place.
    bool Eat(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Comparisons give 1 or 0: < > <= >= == !=
    double Compare() {
        double v = Sum();
        for (;;) {
            // Chains run left to right on the result so far: 3>2>1 becomes 1>1, which is 0. A
            // range test therefore needs two comparisons multiplied together.
            if (Eat('<')) v = Eat('=') ? (v <= Sum()) : (v < Sum());
            else if (Eat('>')) v = Eat('=') ? (v >= Sum()) : (v > Sum());
            else if (Eat('=')) {
                if (!Eat('=')) Bad("'=' is written '=='");
                v = v == Sum();
            } else if (Eat('!')) {
                if (!Eat('=')) Bad("'!' is written '!='");
                v = v != Sum();
            } else return v;
        }
    }
    double Sum() {
        double v = Product();
        for (;;) {
            if (Eat('+')) v += Product();
            else if (Eat('-')) v -= Product();
            else return v;
        }
    }
    double Product() {
        double v = Power();
        for (;;) {
            if (Eat('*')) v *= Power();
            else if (Eat('/')) {
                double d = Power();
                if (d == 0) Bad("division by zero");
                v /= d;
            } else if (Eat('%')) {
                double d = Power();
                if (d == 0) Bad("remainder by zero");
                // The remainder takes the sign of the divisor, unlike fmod: -1%4 gives -1 - 4 *
                // (-1) = 3, which suits wrapping a frame number.
                v = v - d * std::floor(v / d);
            } else return v;
        }
    }
    double Power() {
        double v = Unary();
        // The recursion groups from the right, so 2^3^2 is 2^9 = 512. A sign is read by Unary
        // before this, so -2^2 is (-2)^2 = 4.
        if (Eat('^')) v = std::pow(v, Power());
        return v;
    }
    double Unary() {
        // Parentheses, arguments and repeated signs all nest through here, so this count limits
        // how deep they can drive the recursion.
        if (++depth_ > 200) Bad("nested too deeply");
        double v;
        if (Eat('-')) v = -Unary();
        else if (Eat('+')) v = Unary();
        else v = Atom();
        --depth_;
        return v;
    }
    double Atom() {
        if (Eat('(')) {
            double v = Compare();
            if (!Eat(')')) Bad("missing ')'");
            return v;
        }
        if (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) {
            std::size_t start = pos_;
            while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) ++pos_;
            std::string num = s_.substr(start, pos_ - start);
            if (num == "." || std::count(num.begin(), num.end(), '.') > 1) Bad("bad number '" + num + "'");
            return std::stod(num);
        }
        if (pos_ < s_.size() && (std::isalpha(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) {
            std::size_t start = pos_;
            while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
            std::string name = s_.substr(start, pos_ - start);
            // The call is tested first, so a variable may share a function's name. After that pi
            // wins over a variable called pi.
            if (Eat('(')) {
                std::vector<double> args;
                if (!Eat(')')) {
                    do args.push_back(Compare());
                    while (Eat(','));
                    if (!Eat(')')) Bad("missing ')' after the arguments of " + name);
                }
                return Call(name, args);
            }
            if (name == "pi") return kPi;
            auto it = vars_.find(name);
            if (it == vars_.end()) Bad("unknown name '" + name + "'");
            return it->second;
        }
        Bad(pos_ < s_.size() ? "unexpected '" + std::string(1, s_[pos_]) + "'" : "it ends too early");
    }
    double Call(const std::string& name, const std::vector<double>& a) {
        // Must run before any a[i] is read; the comma operators below guarantee that order.
        auto need = [&](std::size_t lo, std::size_t hi) {
            if (a.size() < lo || a.size() > hi)
                Bad(name + " takes " + std::to_string(lo) + (lo == hi ? "" : " to " + std::to_string(hi)) + " arguments");
        };
        if (name == "sin") return need(1, 1), std::sin(a[0] * kPi / 180);
        if (name == "cos") return need(1, 1), std::cos(a[0] * kPi / 180);
        if (name == "abs") return need(1, 1), std::fabs(a[0]);
        if (name == "floor") return need(1, 1), std::floor(a[0]);
        if (name == "round") return need(1, 1), std::round(a[0]);
        // A negative argument counts as 0 instead of giving NaN.
        if (name == "sqrt") return need(1, 1), std::sqrt(std::max(0.0, a[0]));
        if (name == "min") return need(2, 2), std::min(a[0], a[1]);
        if (name == "max") return need(2, 2), std::max(a[0], a[1]);
        // The bounds are sorted because std::clamp requires low before high; clamp(5,10,0) gives
        // 5.
        if (name == "clamp") return need(3, 3), std::clamp(a[0], std::min(a[1], a[2]), std::max(a[1], a[2]));
        if (name == "pingpong") {
            need(1, 1);
            // Only the fraction counts, so the wave repeats for every whole step: 1.25 and 1.75
            // both give 0.5.
            double x = a[0] - std::floor(a[0]);
            return x < 0.5 ? x * 2 : 2 - x * 2;
        }
        if (name == "noise" || name == "fbm") {
            need(1, 3);
            double y = a.size() > 1 ? a[1] : 0;
            std::uint32_t seed = a.size() > 2 ? std::uint32_t(std::llround(a[2])) : 0;
            if (name == "noise") return LatticeNoise(a[0], y, seed, 0);
            // Sums four layers weighted 1, 0.5, 0.25 and 0.125, each finer and with its own offset
            // and seed. Dividing by their total, 1.875, brings the sum back to the range of a
            // single layer.
            double sum = 0, amp = 1, total = 0, f = 1;
            for (int o = 0; o < 4; ++o, amp *= 0.5, f *= 2.03) {
                sum += amp * LatticeNoise(a[0] * f + o * 17.3, y * f + o * 5.9, seed + std::uint32_t(o) * 101, 0);
                total += amp;
            }
            return sum / total;
        }
        if (name == "pnoise") {
            need(2, 3);
            // The period is rounded to whole lattice cells. pnoise(t*4,4) has the same value at t
            // = 0 and t = 1, so an animation closes its loop.
            int period = int(std::llround(a[1]));
            if (period < 1) Bad("pnoise needs a period of at least 1");
            std::uint32_t seed = a.size() > 2 ? std::uint32_t(std::llround(a[2])) : 0;
            return LatticeNoise(a[0], 0, seed, period);
        }
        if (name == "rnd") {
            need(1, 2);
            // Scaling before rounding lets fractional arguments differ: 0.25 and 0.5 become 1980
            // and 3960, where plain rounding would merge many inputs.
            return Hash01(std::uint32_t(std::llround(a[0] * 7919)),
                          a.size() > 1 ? std::uint32_t(std::llround(a[1] * 104729)) : 0, 77);
        }
        Bad("unknown function '" + name + "'");
    }

    const Line& line_;
    const std::string& s_;
    const Vars& vars_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

double Eval(const Line& line, const std::string& text, const Vars& vars) {
    Parser p(line, text, vars);
    double v = p.Run();
    // Only the final value is tested. (-1)^0.5 is NaN and fails here, while an infinity used up
    // inside a comparison passes as 1 or 0.
    if (!std::isfinite(v)) Fail(line.Where(), "expression '" + text + "' is not a finite number");
    return v;
}

}  // namespace kwtools::art
