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
    /// `options` are further command-line options of the server ("--queue", "2").
    explicit LocalGameServer(bool trickle, std::vector<std::string> options = {}) {
        keys_ = (support::DataDir() / "server_keys").string();
        record_ = (support::DataDir() / (trickle ? "trickle.jsonl" : "frames.jsonl")).string();
        int from_child[2];
        if (pipe(from_child) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(from_child[1], 1);
            close(from_child[0]);
            std::string script = (support::SourceDir() / "sample/server/tcp_server.py").string();
            std::vector<std::string> args = {"python3", script, "--descriptors", CLIENT_PROTOCOL_DESCRIPTORS,
                                             "--keys",  keys_,  "--record",      record_};
            if (trickle) args.push_back("--trickle");
            args.insert(args.end(), options.begin(), options.end());
            std::vector<char *> argv;
            for (auto &arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv("/usr/bin/python3", argv.data());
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
