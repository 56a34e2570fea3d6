// The command line of an asset tool. Options ("--stats", "--zoom 3",
// "--zoom=3", "-I DIR") may stand anywhere among the words; taking one
// removes it, and what is left must be operands, kept in their order. "--"
// ends the options: every word after it is an operand.
//
//     kwtools::CommandLine line(argc, argv);
//     const bool stats = line.Flag("--stats");
//     const std::string wav = line.Value("--wav");
//     const std::vector<std::string> files = line.Operands();   // throws on "--unknown"
//
// Faults throw UsageError; RunTool prints it with the usage and exits 2.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kwtools {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CommandLine {
public:
    CommandLine(int argc, char** argv);  // argv[0] is the program, not a word
    explicit CommandLine(std::vector<std::string> words);

    // true when the option stands on the line (every copy is taken).
    bool Flag(const std::string& name);
    // The value of the last copy of the option, or `fallback` when it is
    // absent. A copy without a value is a UsageError.
    std::string Value(const std::string& name, const std::string& fallback = "");
    // The values of every copy, in order ("-I A -I B").
    std::vector<std::string> Values(const std::string& name);
    // A whole number from lo to hi, or `fallback` when absent.
    int Number(const std::string& name, int fallback, int lo, int hi);

    // The first word left when it is an operand (a subcommand), taken; "" when none is.
    std::string Command();
    // The words left. An option no one took is a UsageError.
    std::vector<std::string> Operands();

private:
    // Index of the next copy of the option at or after `from`, or -1.
    int Find(const std::string& name, std::size_t from) const;
    bool IsOption(std::size_t i) const;

    std::vector<std::string> words_;
    std::size_t end_of_options_;  // index of "--", or words_.size()
};

// A whole number from lo to hi; `what` names it in the error.
int ParseNumber(const std::string& text, int lo, int hi, const std::string& what);

// Runs a tool's body and answers its exit status. A UsageError prints
// "TOOL: message" (nothing for an empty one) and the usage, and answers 2; a
// SourceError prints its "file:line: message", any other std::exception
// "TOOL: message", and both answer 1.
int RunTool(const char* tool, const char* usage, const std::function<int()>& body);

}  // namespace kwtools
