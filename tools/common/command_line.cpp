/*
 * Holds the command line as one shrinking list of words plus the index where options end. Flag,
 * Value, Values and Number search the list by option name and erase what they take, so a later
 * call sees only the rest. Command therefore finds a subcommand only once the options before it
 * are taken, and Operands comes last, since it throws on an option still left. RunTool wraps a
 * tool's body and turns the exceptions thrown there into messages and exit statuses.
 */
#include "tools/common/command_line.h"

#include <cstdio>
#include <cstdlib>

#include "tools/common/source_error.h"

namespace kwtools {

// With argc 0, argv + 1 would lie past argv + argc, so the range is built only when there are
// words.
CommandLine::CommandLine(int argc, char** argv)
    : CommandLine(argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>()) {}

// words_ is declared before end_of_options_, so its size is read after the move into it. Only the
// first "--" counts; a later one is an operand.
CommandLine::CommandLine(std::vector<std::string> words) : words_(std::move(words)), end_of_options_(words_.size()) {
    for (std::size_t i = 0; i < words_.size(); ++i)
        if (words_[i] == "--") {
            end_of_options_ = i;
            break;
        }
}

bool CommandLine::IsOption(std::size_t i) const {
    if (i >= end_of_options_) return false;
    const std::string& w = words_[i];
    // "-" alone and negative numbers are operands.
    return w.size() > 1 && w[0] == '-' && !(w[1] >= '0' && w[1] <= '9') && w[1] != '.';
}

int CommandLine::Find(const std::string& name, std::size_t from) const {
    for (std::size_t i = from; i < end_of_options_; ++i) {
        const std::string& w = words_[i];
        // The '=' check keeps "--zoom" from matching "--zoomed".
        if (w == name || (w.size() > name.size() && w.compare(0, name.size(), name) == 0 && w[name.size()] == '='))
            return int(i);
    }
    return -1;
}

bool CommandLine::Flag(const std::string& name) {
    bool found = false;
    for (int i; (i = Find(name, 0)) >= 0;) {
        if (words_[std::size_t(i)] != name) throw UsageError(name + " takes no value");
        words_.erase(words_.begin() + i);
        // Keeps the index on "--": for {"-v", "a", "--"} it goes from 2 to 1 as "-v" is erased.
        --end_of_options_;
        found = true;
    }
    return found;
}

std::vector<std::string> CommandLine::Values(const std::string& name) {
    std::vector<std::string> values;
    for (int i; (i = Find(name, 0)) >= 0;) {
        const std::size_t at = std::size_t(i);
        const std::string& w = words_[at];
        std::size_t taken = 1;
        if (w.size() > name.size()) {
            // "--zoom=" gives an empty value, not an error.
            values.push_back(w.substr(name.size() + 1));
        } else {
            // The value must stand before "--", but it may itself begin with a dash.
            if (at + 1 >= end_of_options_) throw UsageError(name + " needs a value");
            values.push_back(words_[at + 1]);
            taken = 2;
        }
        words_.erase(words_.begin() + long(at), words_.begin() + long(at + taken));
        end_of_options_ -= taken;
    }
    return values;
}

std::string CommandLine::Value(const std::string& name, const std::string& fallback) {
    std::vector<std::string> values = Values(name);
    return values.empty() ? fallback : values.back();
}

int CommandLine::Number(const std::string& name, int fallback, int lo, int hi) {
    std::vector<std::string> values = Values(name);
    return values.empty() ? fallback : ParseNumber(values.back(), lo, hi, name);
}

std::string CommandLine::Command() {
    if (words_.empty() || IsOption(0) || end_of_options_ == 0) return "";
    std::string first = words_.front();
    words_.erase(words_.begin());
    --end_of_options_;
    return first;
}

std::vector<std::string> CommandLine::Operands() {
    std::vector<std::string> left;
    for (std::size_t i = 0; i < words_.size(); ++i) {
        if (i == end_of_options_) continue;
        if (IsOption(i)) throw UsageError("unknown option " + words_[i]);
        left.push_back(words_[i]);
    }
    return left;
}

int ParseNumber(const std::string& text, int lo, int hi, const std::string& what) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it can't use, so "3x" fails on *end; empty text would
    // otherwise pass as 0.
    if (text.empty() || *end != 0 || v < lo || v > hi)
        throw UsageError(what + " '" + text + "' is not a number from " + std::to_string(lo) + " to " +
                         std::to_string(hi));
    return int(v);
}

int RunTool(const char* tool, const char* usage, const std::function<int()>& body) {
    try {
        return body();
    } catch (const UsageError& e) {
        // UsageError must be caught before std::exception, its base, or the usage would not be
        // printed.
        if (*e.what()) std::fprintf(stderr, "%s: %s\n", tool, e.what());
        std::fputs(usage, stderr);
        return 2;
    } catch (const SourceError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", tool, e.what());
        return 1;
    }
}

}  // namespace kwtools
