/*
 * Turns PNG or JPEG bytes into RGBA pixels with stb_image, reading the size first and decoding
 * only when it fits the caller's limits. The pixels are copied into the texture, which owns them
 * from then on.
 */
#include "resources/http/image_texture.h"

#include <limits>

// The decoder is compiled here with internal linkage, so it cannot clash with another copy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#pragma GCC diagnostic pop

std::shared_ptr<ImageTexture> ImageTexture::Decode(const std::vector<std::uint8_t> &bytes, std::string *error,
                                                   int maxWidth, int maxHeight) {
    int width = 0, height = 0, channels = 0;
    // stb_image takes the length as an int, so a longer buffer is refused before the cast could
    // cut it.
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max()) ||
        !stbi_info_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels)) {
        if (error) *error = std::string("not an image: ") + stbi_failure_reason();
        return nullptr;
    }
    if (width > maxWidth || height > maxHeight) {
        if (error)
            *error = "the image is " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels, larger than the " + std::to_string(maxWidth) + " x " +
                     std::to_string(maxHeight) + " asked for";
        return nullptr;
    }
    // The final 4 forces four channels, so grey and RGB files also fill four bytes a pixel;
    // `channels` only tells what the file had.
    stbi_uc *pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        if (error) *error = std::string("not an image: ") + stbi_failure_reason();
        return nullptr;
    }
    auto texture = std::make_shared<ImageTexture>();
    texture->width = width;
    texture->height = height;
    // Widening before multiplying matters for large limits: 32768 x 32768 x 4 is 4294967296, too
    // much for an int.
    texture->rgba.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(pixels);
    return texture;
}
