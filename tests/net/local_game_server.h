#pragma once
// The local game server's TCP side, started for a test and stopped with it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace net_test {

/// The local game server's TCP side on a free loopback port, stopped with the fixture.
class LocalGameServer {
public:
    explicit LocalGameServer(bool trickle) {
        keys_ = (support::DataDir() / "server_keys").string();
        record_ = (support::DataDir() / (trickle ? "trickle.jsonl" : "frames.jsonl")).string();
        int from_child[2];
        if (pipe(from_child) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(from_child[1], 1);
            close(from_child[0]);
            std::string script = (support::SourceDir() / "sample/server/tcp_server.py").string();
            execl("/usr/bin/python3", "python3", script.c_str(), "--descriptors", CLIENT_PROTOCOL_DESCRIPTORS,
                  "--keys", keys_.c_str(), "--record", record_.c_str(), trickle ? "--trickle" : nullptr,
                  nullptr);
            _exit(127);
        }
        close(from_child[1]);
        FILE *out = fdopen(from_child[0], "r");
        if (out && std::fscanf(out, "%d", &port_) != 1) port_ = 0;
        if (out) std::fclose(out);
    }
    ~LocalGameServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    int port() const { return port_; }
    std::string PublicKey() const {
        std::ifstream in(keys_ + "/public_key.txt");
        std::string text;
        in >> text;
        return text;
    }
    /// The recorded frames, one JSON object a line.
    std::vector<std::string> Frames() const {
        std::ifstream in(record_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string keys_, record_;
};

}  // namespace net_test
