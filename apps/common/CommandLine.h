#pragma once

// One command-line look for every program of the project: --help lists each option with its
// default, and a bad command line is answered with one line that names the argument at fault
// ("ludo-sim: --seats: must be 2 to 4, got 5; see ludo-sim --help") and exit status 2.
#include <CLI/CLI.hpp>

#include <initializer_list>
#include <optional>
#include <string>

namespace ludo::cli {

inline constexpr int kBadCommandLine = 2;

// An App whose options show their defaults in --help; `name` is the program's name in messages.
void Prepare(CLI::App& app, const std::string& name);

// Parses. Returns the status to exit with when the program should stop here (0 after --help,
// kBadCommandLine after a bad argument, reported on stderr), or nothing to go on.
std::optional<int> Parse(CLI::App& app, int argc, const char* const* argv);

// Reports a bad combination found after parsing in the same one-line form; returns kBadCommandLine.
int Fail(const CLI::App& app, const std::string& message);

// Validators whose messages say what was expected and what was given (the option's description
// says the range in --help).
CLI::Validator NumberIn(double low, double high);          // any decimal number in [low, high]
CLI::Validator WholeNumberIn(long long low, long long high);  // an integer in [low, high]
CLI::Validator OneOf(std::initializer_list<const char*> words);

}  // namespace ludo::cli
