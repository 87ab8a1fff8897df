#pragma once

// Runs one of the project's programs as a user would, through the shell, and keeps what it said.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace ludo::testing {

struct ProgramRun {
    int status = -1;     // the exit status; -1 when the program did not exit normally
    std::string output;  // stdout and stderr together

    int lines() const {
        int n = 0;
        for (char c : output) n += c == '\n';
        return n;
    }
    bool says(const std::string& text) const { return output.find(text) != std::string::npos; }
};

// Runs `command` with the shell in `folder`.
inline ProgramRun RunProgram(const std::string& command, const std::filesystem::path& folder = std::filesystem::current_path()) {
    const std::string line = "cd '" + folder.string() + "' && " + command + " 2>&1";
    FILE* pipe = popen(line.c_str(), "r");
    ProgramRun run;
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace ludo::testing
