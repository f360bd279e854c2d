/*
 * Runs address strings through the resolver and checks which kind each gives and, for a local one,
 * which file it names. A table covers the accepted and refused forms; a second test builds an
 * address from the configured package folder and resolves it back to the same file.
 */
#include <gtest/gtest.h>

#include "engine/io/address.h"
#include "engine/io/folders.h"

namespace {

using Kind = eng::ResolvedAddress::Kind;

TEST(Address, ResolvesLocalAndNetworkForms) {
    const struct {
        const char *address;
        Kind kind;
        // Compared for LocalFile rows only. In a jar address the text after '!' is joined to the
        // package path, with or without a leading slash: /pkg!assets/x and /pkg!/assets/x both
        // give /pkg/assets/x.
        const char *file;
    } cases[] = {
        {"file:///data/Res/Video/a.png", Kind::LocalFile, "/data/Res/Video/a.png"},
        {"jar:file:///pkg!assets/LocalRes/x.ab", Kind::LocalFile, "/pkg/assets/LocalRes/x.ab"},
        {"jar:file:///pkg!/assets/Res.xml", Kind::LocalFile, "/pkg/assets/Res.xml"},
        {"/data/Res/Assets/x.ab", Kind::LocalFile, "/data/Res/Assets/x.ab"},
        {"https://cdn.example/Res.xml", Kind::Network, ""},
        {"HTTP://cdn.example/Res.xml", Kind::Network, ""},
        {"jar:file:///pkg!assets/../../etc/passwd", Kind::Invalid, ""},
        {"jar:file:///pkg/assets/x.ab", Kind::Invalid, ""},
        {"ftp://host/x", Kind::Invalid, ""},
        {"", Kind::Invalid, ""},
    };
    for (const auto &c : cases) {
        eng::ResolvedAddress resolved = eng::ResolveAddress(c.address);
        EXPECT_EQ(resolved.kind, c.kind) << c.address;
        if (c.kind == Kind::LocalFile) {
            EXPECT_EQ(resolved.file, c.file) << c.address;
        }
        if (c.kind == Kind::Invalid) {
            EXPECT_FALSE(resolved.error.empty()) << c.address;
        }
    }
}

TEST(Address, StreamingFolderAddressLeadsIntoThePackage) {
    // Must come before StreamingFolderAddress, whose result starts with the package folder set
    // here.
    eng::Folders::Configure({.package = "/opt/game", .data = {}, .cache = {}});
    std::string address = eng::StreamingFolderAddress() + "LocalRes/abc.ab";
    EXPECT_EQ(address, "jar:file:///opt/game!assets/LocalRes/abc.ab");
    EXPECT_EQ(eng::ResolveAddress(address).file, eng::Folders::streaming() / "LocalRes/abc.ab");
}

}  // namespace
