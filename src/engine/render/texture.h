#pragma once
/// Textures: images read from PNG (Texture2D), and render textures that cameras and blits
/// draw into, made directly, shared as assets or borrowed from a temporary pool. Read-back
/// gives an Image, which can be written as PNG. Pixel rows count from the bottom, as
/// screen points do.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"

namespace eng {

/// RGBA8 pixels in memory, rows from the bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    /// The pixel at (x, y) as a colour in [0, 1]; outside the image, clear.
    Color GetPixel(int x, int y) const;
    /// Writes a PNG; false, with an error logged, on failure.
    bool SavePng(const std::string &path) const;
    /// Reads a PNG (or another format stb reads) from memory; an empty image, with an
    /// error naming file, when the bytes are not an image. Rows run from the bottom, as
    /// textures count them, or from the top with topRowFirst (as glTF's texture
    /// coordinates count them); a TGA stored right to left reads as it is shown.
    static Image Decode(const std::vector<std::uint8_t> &bytes, const std::string &file,
                        bool topRowFirst = false);
};

enum class REFLECTED FilterMode { Point, Bilinear };
enum class REFLECTED TextureWrapMode { Repeat, Clamp };

class REFLECTED Texture : public Asset {
public:
    ~Texture() override;
    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode() const { return filter_; }
    void filterMode(FilterMode mode);
    TextureWrapMode wrapMode() const { return wrap_; }
    void wrapMode(TextureWrapMode mode);
    /// The GL texture, made on first use; 0 without a context.
    HIDDEN virtual unsigned Bind();

    /// A 1x1 white texture, for materials with no texture set.
    HIDDEN static std::shared_ptr<Texture> White();

protected:
    void ApplySampler();
    int width_ = 0;
    int height_ = 0;
    unsigned id_ = 0;
    FilterMode filter_ = FilterMode::Bilinear;
    TextureWrapMode wrap_ = TextureWrapMode::Repeat;
};

class REFLECTED Texture2D : public Texture {
public:
    Texture2D() = default;
    Texture2D(int width, int height);
    /// Reads a PNG file; null, with an error naming the file, when it cannot.
    HIDDEN static std::shared_ptr<Texture2D> Load(const std::string &path);
    HIDDEN static std::shared_ptr<Texture2D> FromImage(Image image, std::string name);
    Color GetPixel(int x, int y) const { return image_.GetPixel(x, y); }
    void SetPixel(int x, int y, Color color);
    /// Sends changed pixels to the GPU.
    void Apply();
    /// Replaces every pixel, and the size with them; sent at the next bind.
    HIDDEN void SetImage(Image image);
    HIDDEN unsigned Bind() override;

private:
    Image image_;
    bool dirty_ = true;
};

class REFLECTED RenderTexture : public Texture {
public:
    /// depthBits 0 or 24.
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture() override;

    int depth() const { return depth_bits_; }
    /// The framebuffer, made on first use; 0 without a context.
    HIDDEN unsigned Framebuffer();
    HIDDEN unsigned Bind() override;
    /// The depth buffer as a texture to sample (0 near to 1 far, not linear); null when
    /// the texture has no depth.
    std::shared_ptr<Texture> depthTexture();
    /// A multisampled framebuffer of the texture's size to draw into instead (2 or 4
    /// samples, fewer when the device has fewer); ResolveMultisample then brings its picture
    /// into the texture. It does not start with the texture's picture, so only a drawing
    /// that clears it first uses it. 0 without a context or multisampling.
    HIDDEN unsigned MultisampleFramebuffer(int samples);
    /// Brings the multisampled colour into the texture. The depth follows only when it is
    /// needed (ResolveDepth): resolving it costs as much again, and most pictures are
    /// only shown.
    HIDDEN void ResolveMultisample();
    /// Brings the depth of the last multisampled drawing into the texture's own depth,
    /// for whatever reads it or draws on without clearing it; nothing when it is there.
    HIDDEN void ResolveDepth();
    /// The pixels now in the texture; empty without a context.
    HIDDEN Image ReadPixels();
    /// Writes the texture as PNG.
    bool SavePng(const std::string &path);
    /// Frees the GPU copy; it is made again, cleared, on next use.
    void Release();

    /// A texture of that size from the pool; give it back with ReleaseTemporary.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture> &texture);
    /// How many pooled textures are lent out (tests and leak checks).
    static int temporaryInUse();

private:
    int depth_bits_ = 24;
    unsigned framebuffer_ = 0;
    unsigned depth_buffer_ = 0;
    unsigned ms_framebuffer_ = 0;
    unsigned ms_color_ = 0, ms_depth_ = 0;
    int ms_samples_ = 0;
    bool depth_pending_ = false;  ///< The multisampled depth is newer than the texture's.
    std::shared_ptr<Texture> depth_view_;
};

}  // namespace eng
