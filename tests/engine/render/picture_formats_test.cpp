// Pictures read as their formats give them: a TGA shows the same whichever corner its
// pixels are stored from.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/texture.h"

namespace {

using eng::Color;

struct Rgb {
    std::uint8_t r, g, b;
};

/// A 2 x 2 TGA of true colour, plain or run-length coded, whose image descriptor names
/// the corner its first stored pixel is in; pixels are given in stored order.
std::vector<std::uint8_t> Tga(std::uint8_t descriptor, bool runLength, std::vector<Rgb> stored) {
    std::vector<std::uint8_t> out = {
        0, 0, std::uint8_t(runLength ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, descriptor};
    // One raw packet of all four pixels.
    if (runLength) out.push_back(std::uint8_t(stored.size() - 1));
    for (const Rgb &p : stored) out.insert(out.end(), {p.b, p.g, p.r});
    return out;
}

TEST(PictureFormats, ATgaReadsTheSameFromEveryStoredCorner) {
    // Seen: red and green on top, blue and white below.
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    const struct {
        const char *origin;
        std::uint8_t descriptor;
        std::vector<Rgb> stored;
    } cases[] = {
        {"bottom left", 0x00, {blue, white, red, green}},
        {"bottom right", 0x10, {white, blue, green, red}},
        {"top left", 0x20, {red, green, blue, white}},
        {"top right", 0x30, {green, red, white, blue}},
    };
    for (const auto &c : cases)
        for (bool runLength : {false, true}) {
            const eng::Image image = eng::Image::Decode(Tga(c.descriptor, runLength, c.stored), "corner.tga");
            ASSERT_EQ(image.width, 2) << c.origin;
            // Rows from the bottom.
            EXPECT_EQ(image.GetPixel(0, 1), Color::red()) << c.origin << (runLength ? ", run-length" : "");
            EXPECT_EQ(image.GetPixel(1, 1), Color::green()) << c.origin << (runLength ? ", run-length" : "");
            EXPECT_EQ(image.GetPixel(0, 0), Color::blue()) << c.origin << (runLength ? ", run-length" : "");
            EXPECT_EQ(image.GetPixel(1, 0), Color::white()) << c.origin << (runLength ? ", run-length" : "");
            // With the top row first, as a model's pictures are read.
            const eng::Image top =
                eng::Image::Decode(Tga(c.descriptor, runLength, c.stored), "corner.tga", true);
            EXPECT_EQ(top.GetPixel(0, 0), Color::red()) << c.origin;
            EXPECT_EQ(top.GetPixel(1, 1), Color::white()) << c.origin;
        }
}

}  // namespace
