#pragma once
// The local game server's TCP side, started for a test and stopped with it.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/tables/data_list_manager.h"
#include "support/child_server.h"
#include "support/test_env.h"

namespace net_test {

/// The local game server's TCP side on a free loopback port, stopped with the fixture.
class LocalGameServer {
public:
    /// `options` are further command-line options of the server ("--queue", "2").
    explicit LocalGameServer(bool trickle, std::vector<std::string> options = {})
        : keys_((support::DataDir() / "server_keys").string()),
          record_(FreshRecord(trickle ? "trickle.jsonl" : "frames.jsonl")),
          process_(support::SourceDir() / "sample/server/tcp_server.py", Args(trickle, std::move(options))) {
        // The server prints the port it listens on as its first line.
        auto line = process_.Announcement();
        if (!line || std::sscanf(line->c_str(), "%d", &port_) != 1) port_ = 0;
    }
    int port() const { return port_; }
    std::string PublicKey() const {
        std::ifstream in(keys_ + "/public_key.txt");
        std::string text;
        in >> text;
        return text;
    }
    /// Makes this server the one entry of the client's server list, "Local" with id 1.
    void ListAsOnlyServer() const {
        DataProperty::DataListManager::Inst().Parse(
            "",
            "<idspace id=\"ServerList\">\n\t<class id=\"1\" ServerId=\"1\" ServerName=\"Local\" "
            "IP=\"127.0.0.1\" Port=\"" +
                std::to_string(port_) + "\"/>\n</idspace>\n");
    }
    /// The recorded frames, one JSON object a line.
    std::vector<std::string> Frames() const {
        std::ifstream in(record_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    /// The server appends to its record; each server of a test run starts with an empty one,
    /// so that it holds only the frames this server received.
    static std::string FreshRecord(const char *name) {
        auto path = support::DataDir() / name;
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return path.string();
    }
    std::vector<std::string> Args(bool trickle, std::vector<std::string> options) const {
        std::vector<std::string> args = {
            "--descriptors", CLIENT_PROTOCOL_DESCRIPTORS, "--keys", keys_, "--record", record_};
        if (trickle) args.push_back("--trickle");
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }

    std::string keys_, record_;
    support::ChildServer process_;
    int port_ = 0;
};

}  // namespace net_test
