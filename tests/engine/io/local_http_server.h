/*
 * Runs a Python server as a child process and talks to it through two pipes: the child prints its
 * two port numbers, and the parent keeps the child's input open until the end. The constructor
 * waits for the ports, so ready() can be asked straight after it. PollUntilDone then drives
 * requests against the server.
 */
#pragma once
// Starts http_server.py beside the test and stops it when the fixture goes.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/io/http.h"
#include "engine/io/poll.h"
#include "support/test_env.h"

namespace io_test {

class LocalHttpServer {
public:
    LocalHttpServer() {
        int to_child[2], from_child[2];
        if (pipe(to_child) != 0 || pipe(from_child) != 0) return;
        pid_ = fork();
        // The child makes the pipe ends its standard input and output. If exec fails, _exit leaves
        // at once, without running the exit hooks copied from the test program.
        if (pid_ == 0) {
            dup2(to_child[0], 0);
            dup2(from_child[1], 1);
            close(to_child[1]);
            close(from_child[0]);
            std::string script = (support::SourceDir() / "tests/engine/io/http_server.py").string();
            execl("/usr/bin/python3", "python3", script.c_str(), nullptr);
            _exit(127);
        }
        close(to_child[0]);
        // The parent must give up its copy of the write end; otherwise the read below would wait
        // forever when the child dies without printing.
        close(from_child[1]);
        stdin_ = to_child[1];
        FILE *out = fdopen(from_child[0], "r");
        // Blocks until both ports are printed or the output ends. In the latter case both become 0
        // and ready() is false.
        if (out && std::fscanf(out, "%d %d", &http_port_, &https_port_) != 2) http_port_ = https_port_ = 0;
        if (out) std::fclose(out);
    }
    ~LocalHttpServer() {
        if (stdin_ >= 0) close(stdin_);
        // A failed fork leaves -1, and kill with -1 would signal every process the user may
        // signal.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return http_port_ > 0 && https_port_ > 0; }
    std::string Http(const std::string &path) const {
        return "http://127.0.0.1:" + std::to_string(http_port_) + path;
    }
    std::string Https(const std::string &path) const {
        return "https://127.0.0.1:" + std::to_string(https_port_) + path;
    }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int http_port_ = 0, https_port_ = 0;
};

/// Polls frames until the operation is done or the wall-clock bound passes; returns
/// the number of frames polled.
inline int PollUntilDone(const eng::AsyncOperation &operation, double bound_seconds = 20) {
    // The steady clock is not moved by changes to the system time.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound_seconds);
    int frames = 0;
    while (!operation.isDone() && std::chrono::steady_clock::now() < until) {
        eng::PollIo();
        ++frames;
    }
    return frames;
}

}  // namespace io_test
