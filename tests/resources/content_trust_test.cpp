// The record of content versions taken, and the signature files' two readers: this
// client's versioned line, and the line that clients from before versions read.
#include <fstream>

#include "engine/crypto/bytes.h"
#include "engine/crypto/signature.h"
#include "engine/device/desktop_device.h"
#include "engine/device/device.h"
#include "resources/update/content_signature.h"
#include "resources/update/content_versions.h"
#include "resources_fixture.h"
#include "support/content_signing.h"

namespace restest {
namespace {

using ResService::ContentSignature;
using ResService::ContentVersions;

std::span<const std::uint8_t> Bytes(const std::string &text) {
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

class ContentTrustTest : public ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        auto device = std::make_unique<eng::DesktopDevice>();
        device->SetValue(ContentSignature::kPublicKeySetting, support::TestSigner().publicKey());
        eng::SetDevice(std::move(device));
    }
    void TearDown() override {
        eng::SetDevice(std::make_unique<eng::DesktopDevice>());
        ResourcesTest::TearDown();
    }
    static bool Take(const std::string &text, std::uint64_t version) {
        return ContentSignature::Check("http://host/route/route.txt", text,
                                       support::TestSigner().Sign("route.txt", text, version));
    }
};

TEST_F(ContentTrustTest, ATakenVersionOnlyGoesForwardPerFileAndSurvivesAnUnreadableRecord) {
    EXPECT_FALSE(ContentVersions::Highest("route.txt"));
    const struct {
        std::uint64_t version;
        bool taken;
        std::uint64_t highest;
    } steps[] = {{3, true, 3}, {3, true, 3}, {2, false, 3}, {0, false, 3}, {7, true, 7}, {6, false, 7}};
    for (const auto &step : steps) {
        EXPECT_EQ(Take("{}", step.version), step.taken) << step.version;
        EXPECT_EQ(ContentVersions::Highest("route.txt"), step.highest) << step.version;
    }
    // Each file keeps its own.
    EXPECT_FALSE(ContentVersions::Highest("Res.xml"));
    EXPECT_TRUE(ContentVersions::Accept("Res.xml", 1));
    EXPECT_EQ(ContentVersions::Highest("route.txt"), 7u);
    // A record that cannot be read counts as none, and the next text taken writes it anew.
    std::ofstream(ContentVersions::Path(), std::ios::trunc) << "not json";
    EXPECT_FALSE(ContentVersions::Highest("route.txt"));
    EXPECT_TRUE(Take("{}", 4));
    EXPECT_EQ(ContentVersions::Highest("route.txt"), 4u);
}

TEST_F(ContentTrustTest, ClientsFromBeforeVersionsStillReadTheFirstLineOfASignatureFile) {
    const std::string text = "{\"resAddr\":\"http://host/res/\"}";
    const std::string file = support::TestSigner().Sign("route.txt", text, 5);
    // Their reader took the whole file as Base64, which stops at the "-" line.
    const auto older = eng::Base64Decode(file);
    ASSERT_TRUE(older);
    const auto key = eng::Base64Decode(support::TestSigner().publicKey());
    ASSERT_TRUE(key);
    std::string olderMessage = "route.txt";
    olderMessage += '\0';
    olderMessage += text;
    EXPECT_TRUE(eng::VerifySignature(*key, Bytes(olderMessage), *older));
    // This client reads the versioned line, and not the older one alone.
    const auto proof = ContentSignature::ParseProof(file);
    ASSERT_TRUE(proof);
    EXPECT_EQ(proof->version, 5u);
    EXPECT_FALSE(ContentSignature::ParseProof(support::TestSigner().SignWithoutVersion("route.txt", text)));
    const char *malformed[] = {
        "",         "-\n5 x", "a\n-\n", "a\n-\n 5 x", "a\n-\n5", "a\n-\nfive x", "a\n-\n9007199254740992 x",
        "a\n+\n5 x"};
    for (const char *text_ : malformed) EXPECT_FALSE(ContentSignature::ParseProof(text_)) << text_;
}

}  // namespace
}  // namespace restest
