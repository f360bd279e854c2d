/*
 * Turns pack options into one shell command line for the packer script and runs it. Texts and
 * paths are quoted as they are added, while numbers go in bare. The default content and the script
 * are found from the source folder, so the working directory matters.
 */
#include "support/sample_pack.h"

#include <cstdlib>

#include "support/test_env.h"

namespace support {
namespace {

/// One shell word: the text in single quotes, its own quotes escaped.
std::string Quoted(const std::string &text) {
    std::string out = "'";
    // A quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

std::string PackCommand(const PackOptions &options) {
    const auto content = options.content.empty() ? SourceDir() / "sample/content" : options.content;
    std::string command =
        Quoted(CLIENT_PYTHON_PROGRAM) + " " + Quoted((SourceDir() / "tools/pack/pack.py").string()) + " " +
        Quoted(content.string()) + " --package " + Quoted(options.package.string()) + " --server " +
        Quoted(options.server.string()) + " --settings " + Quoted(options.settings.string()) +
        " --descriptors " + Quoted(CLIENT_PROTOCOL_DESCRIPTORS);
    if (!options.baseUrl.empty()) command += " --base-url " + Quoted(options.baseUrl);
    if (options.gamePort) command += " --game-port " + std::to_string(*options.gamePort);
    if (options.loose) command += " --loose";
    // With settings at out/client.json the default key is out/publisher/content-signing-key.pem.
    const auto key = options.signingKey.empty()
                         ? options.settings.parent_path() / "publisher" / "content-signing-key.pem"
                         : options.signingKey;
    command += " --signing-key " + Quoted(key.string());
    if (options.contentVersion) command += " --content-version " + std::to_string(*options.contentVersion);
    return command + " > /dev/null 2>&1";
}

bool PackContent(const PackOptions &options, std::string *command) {
    const std::string line = PackCommand(options);
    // Stored before the run, so the caller has it on failure too.
    if (command) *command = line;
    // Zero means the shell ran and the packer exited with 0; a failed start gives another value.
    return std::system(line.c_str()) == 0;
}

}  // namespace support
