/*
 * Checks outgoing frames and the two ciphers behind them in memory, without a socket. The frame
 * cases build records through NetFrames::BuildRecord, with or without a BlowFish object, and
 * compare sizes and bytes; the cipher cases go on to the starting vector, key decoding and a known
 * result. The last case wraps a key text with RSAHelper and unwraps it again. Cases make their own
 * cipher objects, because the starting vector stays with the object.
 */
#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "net/cipher/blow_fish.h"
#include "net/cipher/rsa_helper.h"
#include "net/frames/frame_layout.h"
#include "net/records/byte_buffer.h"
#include "net/records/socket_data.h"

using CryptoUtility::BlowFish;
using CryptoUtility::RSAHelper;

namespace {

constexpr std::string_view kKey = "0123456789abcdef";
const std::array<std::uint8_t, 8> kStamp = {0xE8, 0x03, 0, 0, 0, 0, 0, 0};

}  // namespace

// protobufLen counts the 8 stamp bytes plus the body, and a plain record adds an 8-byte header: a
// body of 9 gives 17 and 25. Enciphering rounds the 17 up to 24 and puts an 8-byte vector in
// front, so the record takes 8 + 8 + 24 = 40 while protobufLen stays 17.
TEST(OutgoingFrames, HaveTheAgreedSizesPlainAndEnciphered) {
    const struct {
        std::size_t body;
        bool ciphered;
        std::uint16_t recordLength;  // the frame on the wire
        std::uint16_t protobufLen;
    } cases[] = {
        {0, false, 16, 8}, {0, true, 24, 8}, {8, true, 32, 16}, {9, true, 40, 17}, {9, false, 25, 17}};
    for (auto c : cases) {
        BlowFish cipher(kKey);
        std::vector<std::uint8_t> body(c.body, 0x5A);
        auto record = NetFrames::BuildRecord(42, body, kStamp, c.ciphered ? &cipher : nullptr);
        EXPECT_EQ(record->header.length, c.recordLength) << c.body << (c.ciphered ? " ciphered" : " plain");
        EXPECT_EQ(record->header.protobufLen, c.protobufLen) << c.body;
        std::uint8_t header[8];
        NetFrames::WriteHeader(header, *record);
        // The length written to the wire is two less than the record length, so a 40-byte record
        // writes 38.
        EXPECT_EQ(NetFrames::ReadU16(header), c.recordLength - 2);
        EXPECT_EQ(NetFrames::ReadU32(header + 4), 42u);
    }
}

// A whole record may take 8192 bytes. Plain, 8176 + 16 reaches that exactly. Enciphered, 8168 + 8
// is already a multiple of 8 and needs 16 more, again 8192; one more body byte opens a new block
// and would make 8200.
TEST(OutgoingFrames, RefuseBodiesThatDoNotFitTheRecord) {
    BlowFish cipher(kKey);
    EXPECT_NO_THROW(NetFrames::BuildRecord(1, std::vector<std::uint8_t>(8176), kStamp, nullptr));
    EXPECT_THROW(NetFrames::BuildRecord(1, std::vector<std::uint8_t>(8177), kStamp, nullptr), eng::Error);
    EXPECT_NO_THROW(NetFrames::BuildRecord(1, std::vector<std::uint8_t>(8168), kStamp, &cipher));
    EXPECT_THROW(NetFrames::BuildRecord(1, std::vector<std::uint8_t>(8169), kStamp, &cipher), eng::Error);
}

TEST(BlowFishCipher, SentBytesDecipherToStampBodyAndFill) {
    BlowFish sender(kKey);
    std::vector<std::uint8_t> body = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto record = NetFrames::BuildRecord(5, body, kStamp, &sender);
    // What the writer sends of the data: all but the last 8 bytes.
    std::span<const std::uint8_t> sent(record->data.data(), record->header.length - 8u);
    // The receiver is given the key alone and takes the vector from the first 8 of the 32 bytes
    // sent. The other 24 open to 8 stamp bytes, 9 body bytes and 7 zeros.
    BlowFish receiver(kKey);
    auto plain = receiver.Decrypt_CBC_BTM(sent);
    ASSERT_EQ(plain.size(), 24u);
    EXPECT_TRUE(std::equal(kStamp.begin(), kStamp.end(), plain.begin()));
    EXPECT_TRUE(std::equal(body.begin(), body.end(), plain.begin() + 8));
    EXPECT_TRUE(std::all_of(plain.begin() + 17, plain.end(), [](auto b) { return b == 0; }));
    EXPECT_TRUE(std::equal(sender.IV().begin(), sender.IV().end(), sent.begin()));
}

// The vector leads the record's data, so comparing the first 8 bytes compares vectors. It stays
// the same across records of one object, whatever their size, yet differs for a second object with
// the same key, so it cannot be derived from the key alone.
TEST(BlowFishCipher, KeepsOneVectorPerKey) {
    BlowFish first(kKey);
    auto a = NetFrames::BuildRecord(1, std::vector<std::uint8_t>(3), kStamp, &first);
    auto b = NetFrames::BuildRecord(1, std::vector<std::uint8_t>(20), kStamp, &first);
    EXPECT_TRUE(std::equal(a->data.begin(), a->data.begin() + 8, b->data.begin()));
    BlowFish second(kKey);
    auto c = NetFrames::BuildRecord(1, std::vector<std::uint8_t>(3), kStamp, &second);
    EXPECT_FALSE(std::equal(a->data.begin(), a->data.begin() + 8, c->data.begin()));
}

// Two digits make one key byte, up to 56 bytes. An odd last digit is dropped: "abc" gives only
// 0xAB, and "a" gives no byte at all and is refused like the empty text. A character that is no
// digit counts as zero, so "!A" reads as 10.
TEST(BlowFishCipher, ReadsKeyTextsAsThePeerWritesThem) {
    EXPECT_EQ(BlowFish(std::string(112, 'f')).key().size(), 56u);
    EXPECT_THROW(BlowFish(std::string(114, 'f')), eng::Error);
    EXPECT_EQ(BlowFish("abc").key(), std::vector<std::uint8_t>{0xAB});
    EXPECT_THROW(BlowFish(""), eng::Error);
    EXPECT_THROW(BlowFish("a"), eng::Error);
    // Digits beyond "f" count on: "g" is 16 and "z" 35, each taken modulo 256 with its pair.
    EXPECT_EQ(BlowFish::DecodeKey("g0zz!A"), (std::vector<std::uint8_t>{0x00, (16 * 35 + 35) % 256, 10}));
    BlowFish cipher(kKey);
    // A vector of the wrong size is refused and leaves the cipher without one.
    EXPECT_THROW(cipher.IV(std::vector<std::uint8_t>(7)), eng::Error);
    EXPECT_FALSE(cipher.IVSet());
    cipher.IV(std::vector<std::uint8_t>(8, 1));
    EXPECT_TRUE(cipher.IVSet());
}

TEST(BlowFishCipher, MatchesThePublishedTestVector) {
    // Key 0123456789ABCDEFF0E1D2C3B4A59687 in CBC, from the cipher's published vectors.
    BlowFish cipher("0123456789ABCDEFF0E1D2C3B4A59687");
    // Setting the vector by hand makes the output repeatable. It comes back as the first 8 of the
    // 40 bytes, so the expected block is compared from offset 8.
    cipher.IV(std::vector<std::uint8_t>{0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10});
    std::string text = "7654321 Now is the time for ";
    text.resize(32, '\0');
    auto out = cipher.Encrypt_CBC_BTM({reinterpret_cast<const std::uint8_t *>(text.data()), text.size()});
    const std::uint8_t expected[] = {0x6B, 0x77, 0xB4, 0xD6, 0x30, 0x06, 0xDE, 0xE6, 0x05, 0xB1, 0x56,
                                     0xE2, 0x74, 0x03, 0x97, 0x93, 0x58, 0xDE, 0xB9, 0xE7, 0x15, 0x46,
                                     0x16, 0xD9, 0x59, 0xF1, 0x65, 0x2B, 0xD5, 0xFF, 0x92, 0xCC};
    ASSERT_EQ(out->Length, 40);
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), out->GetByteArr() + 8));
    NetWork::ByteBufferPool::Recycle(out);
}

// The key roles are fixed: the private key wraps and the public key unwraps.
TEST(RsaKeyWrap, UnwrapsWhatThePrivateKeyWrapped) {
    auto keys = RSAHelper::GetRASKey();
    std::string secret = "00112233445566778899aabbccddeeff";
    std::string wrapped = RSAHelper::EncryptString(secret, keys.PrivateKey);
    // A failed wrap returns its input, so this difference is what shows that wrapping took place.
    EXPECT_NE(wrapped, secret);
    EXPECT_EQ(wrapped.find_first_of("abcdef"), std::string::npos) << "upper-case digits";
    EXPECT_EQ(RSAHelper::DecryptString(wrapped, keys.PublicKey), secret);
    // "@@" separates wrapped pieces, whose texts are joined in order, and blanks around a piece
    // are ignored.
    EXPECT_EQ(RSAHelper::DecryptString(" " + wrapped + " @@" + wrapped, keys.PublicKey), secret + secret);
    EXPECT_EQ(RSAHelper::DecryptString("@@", keys.PublicKey), "");
    EXPECT_THROW(BlowFish(RSAHelper::DecryptString("@@", keys.PublicKey)), eng::Error);
    // Failures hand the input back unchanged.
    EXPECT_EQ(RSAHelper::DecryptString("xyz", keys.PublicKey), "xyz");
    EXPECT_EQ(RSAHelper::DecryptString(wrapped, "not base64!"), wrapped);
    EXPECT_EQ(RSAHelper::DecryptString(wrapped, "AQ=="), wrapped);
    std::string tooLong(118, 'a');
    EXPECT_FALSE(RSAHelper::CheckSourceValidate(tooLong));
    EXPECT_EQ(RSAHelper::EncryptString(tooLong, keys.PrivateKey), tooLong);
}
