#pragma once
// A server script run as a child process of a test: its standard output comes back
// through a pipe, on which it announces that it is ready, and it is stopped and waited for
// when its owner goes. It also ends when the test process dies.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace support {

class ChildServer {
public:
    /// Runs Debian's python3 on `script` with `args`.
    ChildServer(const std::filesystem::path &script, std::vector<std::string> args) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            args.insert(args.begin(), {"python3", script.string()});
            std::vector<char *> argv;
            for (auto &arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv("/usr/bin/python3", argv.data());
            _exit(127);
        }
        close(out[1]);
        if (pid_ < 0) {
            close(out[0]);
            return;
        }
        output_ = fdopen(out[0], "r");
    }
    ~ChildServer() {
        if (output_) std::fclose(output_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    ChildServer(const ChildServer &) = delete;
    ChildServer &operator=(const ChildServer &) = delete;

    /// The first line the server prints, without its end; none when its output ends (it
    /// failed) before a line. The pipe is closed after it.
    std::optional<std::string> Announcement() {
        if (!output_) return std::nullopt;
        char line[256] = {};
        bool announced = false;
        for (;;) {
            errno = 0;
            announced = std::fgets(line, sizeof line, output_) != nullptr;
            // A signal to the test process (a child's end) cuts the wait short.
            if (announced || errno != EINTR) break;
            std::clearerr(output_);
        }
        std::fclose(output_);
        output_ = nullptr;
        if (!announced) return std::nullopt;
        std::string text = line;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

private:
    pid_t pid_ = -1;
    FILE *output_ = nullptr;
};

}  // namespace support
