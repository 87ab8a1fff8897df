#include "apps/common/CommandLine.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <vector>

namespace ludo::cli {
namespace {

std::string Shown(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

void Prepare(CLI::App& app, const std::string& name) {
    app.name(name);
    app.option_defaults()->always_capture_default();
    app.get_formatter()->column_width(34);
}

std::optional<int> Parse(CLI::App& app, int argc, const char* const* argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        return Fail(app, e.what());
    }
    return std::nullopt;
}

int Fail(const CLI::App& app, const std::string& message) {
    std::cerr << app.get_name() << ": " << message << "; see " << app.get_name() << " --help\n";
    return kBadCommandLine;
}

CLI::Validator NumberIn(double low, double high) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            double v = 0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, v);
            if (text.empty() || ec != std::errc() || ptr != end)
                return "must be a number from " + Shown(low) + " to " + Shown(high) + ", got '" + text + "'";
            if (v < low || v > high) return "must be from " + Shown(low) + " to " + Shown(high) + ", got " + text;
            return {};
        },
        "");
}

CLI::Validator WholeNumberIn(long long low, long long high) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            long long v = 0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, v);
            const std::string range = std::to_string(low) + " to " + std::to_string(high);
            if (text.empty() || ec != std::errc() || ptr != end)
                return "must be a whole number from " + range + ", got '" + text + "'";
            if (v < low || v > high) return "must be from " + range + ", got " + text;
            return {};
        },
        "");
}

CLI::Validator OneOf(std::initializer_list<const char*> words) {
    std::vector<std::string> list(words.begin(), words.end());
    std::string choices;
    for (std::size_t i = 0; i < list.size(); ++i)
        choices += (i == 0 ? "" : i + 1 == list.size() ? " or " : ", ") + list[i];
    return CLI::Validator(
        [list, choices](std::string& text) -> std::string {
            for (const std::string& w : list)
                if (text == w) return {};
            return "must be " + choices + ", got '" + text + "'";
        },
        "");
}

}  // namespace ludo::cli
