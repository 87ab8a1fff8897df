#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

namespace ludo::test {

// A ludo-server child process on 127.0.0.1 with a port the system picked, for tests, benchmarks
// and tools that need the real program. The process is killed when the object goes.
class ServerProcess {
public:
    // `binary` is the path of ludo-server; `args` come after "--listen 127.0.0.1:PORT" (0: the
    // system picks one; a fixed one brings a stopped server back where its clients look).
    ServerProcess(const std::string& binary, const std::vector<std::string>& args, std::uint16_t port = 0);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Sends `sig`, waits for the end and returns the exit status (128 + signal when killed).
    int Signal(int sig);
    // The resident memory of the process in bytes (from /proc), 0 when unknown.
    std::int64_t ResidentBytes() const;

private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace ludo::test
