/*
 * Holds pictures in memory and the GL textures and framebuffers that go with them. A Texture2D
 * keeps its pixels on the CPU: edits are marked by Apply or SetImage and uploaded by the next
 * Bind. A RenderTexture makes its GL objects on the first Framebuffer call; multisampled drawing
 * goes to a second framebuffer, whose colour is copied over by ResolveMultisample and whose depth
 * follows only when something asks for it. GL names are created only while the display has a
 * context. Temporary render textures come from a shared pool and go back to it by hand.
 */
#include "engine/render/texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/log.h"
#include "engine/io/confinement.h"
#include "engine/io/files.h"
#include "engine/render/display.h"
#include "engine/render/draw_state.h"
#include "engine/render/gl.h"
#include "engine/render/render_stats.h"

namespace eng {
namespace {

// lent is true from GetTemporary until ReleaseTemporary. The entry itself stays in the pool
// afterwards, keeping the texture alive for the next request.
struct PoolEntry {
    std::shared_ptr<RenderTexture> texture;
    bool lent = false;
};

std::vector<PoolEntry> &Pool() {
    // Allocated once and never deleted, so the pool runs no render texture destructors, and with
    // them no GL calls, while the program exits.
    static auto *pool = new std::vector<PoolEntry>;
    return *pool;
}

// Clamps first, then rounds to nearest: 0.5 gives 127.5, which becomes 128, and 1.7 gives 255.
std::uint8_t ToByte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// Coordinates outside the picture read as clear instead of failing. Pixels are four bytes each,
// row after row: in a picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
Color Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
    const std::uint8_t *p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Image::SavePng(const std::string &path) const {
    if (empty()) {
        LogError("Image.SavePng: nothing to write to " + path);
        return false;
    }
    // The rows in memory start at the bottom, so the writer is given the last row and a negative
    // stride. For a 2 by 3 picture the stride is 8 and the rows are read from bytes 16, 8 and 0.
    const int stride = width * 4;
    // PNG rows run from the top.
    int ok = stbi_write_png(path.c_str(), width, height, 4, rgba.data() + std::size_t(stride) * (height - 1),
                            -stride);
    if (!ok) LogError("Image.SavePng: cannot write " + path);
    return ok != 0;
}

namespace {

/// Offset of a TGA header's image descriptor, and its bit for pixels stored right to left.
constexpr std::size_t kTgaDescriptor = 17;
constexpr std::uint8_t kTgaRightToLeft = 0x10;

// The prefix is compared as unsigned bytes because char may be signed: 0xFF held in a signed char
// is -1 and would never equal the byte 255.
bool StartsWith(const std::vector<std::uint8_t> &bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return std::uint8_t(a) == b; });
}

/// True for a TGA whose pixels run right to left. TGA has no signature: stb takes bytes as
/// one when no other format it reads claims them, so the same is done here.
bool IsRightToLeftTga(const std::vector<std::uint8_t> &bytes) {
    // A TGA header is 18 bytes long; this also keeps the reads of bytes 1, 2 and 17 below in
    // range.
    if (bytes.size() <= kTgaDescriptor) return false;
    for (std::string_view other : {"\x89PNG", "\xFF\xD8", "BM", "GIF8", "8BPS", "\x53\x80\xF6\x34", "P5",
                                   "P6", "#?RADIANCE", "#?RGBE"})
        if (StartsWith(bytes, other)) return false;
    const std::uint8_t colourMap = bytes[1], type = bytes[2];
    // Types 1 to 3 are the uncompressed colour-mapped, true-colour and grey pictures, and 9 to 11
    // the same three run-length encoded.
    const bool tgaType = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    return colourMap <= 1 && tgaType && (bytes[kTgaDescriptor] & kTgaRightToLeft);
}

// Reverses each row in place, four bytes at a time. With a width of 5 it swaps pixels 0 and 4,
// then 1 and 3, and leaves 2. The width must be at least 1, since width - 1 is unsigned.
void MirrorRows(Image &image) {
    const std::size_t width = std::size_t(image.width);
    for (std::size_t y = 0; y < std::size_t(image.height); ++y) {
        std::uint8_t *row = image.rgba.data() + y * width * 4;
        for (std::size_t left = 0, right = width - 1; left < right; ++left, --right)
            std::swap_ranges(row + left * 4, row + left * 4 + 4, row + right * 4);
    }
}

}  // namespace

// On failure it logs and returns an image with no pixels, which callers detect with empty(). With
// topRowFirst false the bottom row comes first, the order that glTexImage2D and SavePng expect.
Image Image::Decode(const std::vector<std::uint8_t> &bytes, const std::string &file, bool topRowFirst) {
    Image image;
    int w = 0, h = 0, channels = 0;
    // stb takes the length as an int, so a longer buffer has to be refused before the cast.
    if (bytes.size() > std::size_t(INT32_MAX)) {
        LogError("Image: " + file + " is too large");
        return image;
    }
    // The flag is the decoding thread's own and set for every picture: the model reader
    // decodes with the same library and wants the other row order.
    stbi_set_flip_vertically_on_load_thread(topRowFirst ? 0 : 1);
    // The final 4 makes stb expand every picture to RGBA whatever the file holds, so the size
    // below is always w * h * 4; channels only reports the file's own count.
    std::uint8_t *pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        LogError("Image: cannot decode " + file + ": " +
                 (stbi_failure_reason() ? stbi_failure_reason() : "?"));
        return image;
    }
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(pixels);
    // stb honours a TGA's top or bottom origin, not its right or left one.
    if (IsRightToLeftTga(bytes)) MirrorRows(image);
    return image;
}

Texture::~Texture() {
    // GL may hand a deleted name out again, so the remembered draw state is dropped with it.
    // Without a context there is nothing to delete from.
    if (id_ && Display::hasContext()) {
        glDeleteTextures(1, &id_);
        ForgetDrawState();
    }
}

// Before the GL texture exists the mode is only stored; ApplySampler puts it into effect when the
// storage is made.
void Texture::filterMode(FilterMode mode) {
    filter_ = mode;
    ++RenderCounters().textureChanges;
    if (id_) ApplySampler();
}

void Texture::wrapMode(TextureWrapMode mode) {
    wrap_ = mode;
    ++RenderCounters().textureChanges;
    if (id_) ApplySampler();
}

// Needs a non-zero id_ and leaves that texture bound on the active unit. The minifying filter has
// to be set: GL's default one reads mipmaps, and as only level 0 is ever filled the texture would
// count as incomplete.
void Texture::ApplySampler() {
    ForgetDrawState();
    glBindTexture(GL_TEXTURE_2D, id_);
    GLint filter = filter_ == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = wrap_ == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Hands back the GL name without binding it to a unit. The overrides first create or refresh what
// the name stands for.
unsigned Texture::Bind() { return id_; }

std::shared_ptr<Texture> Texture::White() {
    static std::shared_ptr<Texture> white = [] {
        auto t = std::make_shared<Texture2D>(1, 1);
        t->set_name("white");
        t->SetPixel(0, 0, Color::white());
        // One texel reads the same however it is filtered; a point sample is one fetch
        // where a bilinear one is four, for every pixel of every untextured draw.
        t->filterMode(FilterMode::Point);
        return t;
    }();
    return white;
}

// Sizes below 1 become 1, and every byte starts at 255, so a new texture is opaque white.
Texture2D::Texture2D(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    image_.width = width_;
    image_.height = height_;
    image_.rgba.assign(std::size_t(width_) * std::size_t(height_) * 4, 255);
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string &path) {
    std::string why;
    auto bytes = ReadFile(path, &why);
    if (!bytes) {
        LogError("Texture2D: cannot read " + path + ": " + why);
        return nullptr;
    }
    Image image = Image::Decode(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), path);
    if (image.empty()) return nullptr;
    return FromImage(std::move(image), path);
}

// Null for an empty image, so Load and other callers never get a texture without pixels from here.
std::shared_ptr<Texture2D> Texture2D::FromImage(Image image, std::string name) {
    if (image.empty()) return nullptr;
    auto t = std::make_shared<Texture2D>();
    t->width_ = image.width;
    t->height_ = image.height;
    t->image_ = std::move(image);
    t->set_name(std::move(name));
    return t;
}

// Changes the CPU copy only; Apply must follow for it to be uploaded, so many pixels can share one
// upload. Coordinates outside the texture are ignored.
void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t *p = &image_.rgba[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Texture2D::Apply() {
    dirty_ = true;
    ++RenderCounters().textureChanges;
}

// The texture takes the size of the new image. The next Bind gives the same GL name fresh storage,
// so the size may differ from before.
void Texture2D::SetImage(Image image) {
    width_ = image.width;
    height_ = image.height;
    image_ = std::move(image);
    dirty_ = true;
    ++RenderCounters().textureChanges;
}

// Returns 0 without a context and leaves dirty_ set, so the upload happens at a later call. A
// clean texture costs no GL call here.
unsigned Texture2D::Bind() {
    if (!Display::hasContext()) return 0;
    if (!id_) glGenTextures(1, &id_);
    if (dirty_) {
        ForgetDrawState();
        glBindTexture(GL_TEXTURE_2D, id_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image_.rgba.data());
        ApplySampler();
        dirty_ = false;
        ++RenderCounters().textureUploads;
    }
    return id_;
}

RenderTexture::RenderTexture(int width, int height, int depthBits) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // Any positive request gets the one depth format used here, 24 bits with 8 of stencil: 16
    // becomes 24, while 0 or less means no depth.
    depth_bits_ = depthBits > 0 ? 24 : 0;
    wrap_ = TextureWrapMode::Clamp;
}

// Release sets id_ to 0, so the base destructor that runs next does not delete the texture a
// second time.
RenderTexture::~RenderTexture() { Release(); }

// The object stays usable: the next Framebuffer call builds everything again, with new contents.
// Without a context the names are just forgotten.
void RenderTexture::Release() {
    if (Display::hasContext()) {
        if (ms_framebuffer_) glDeleteFramebuffers(1, &ms_framebuffer_);
        if (ms_color_) glDeleteRenderbuffers(1, &ms_color_);
        if (ms_depth_) glDeleteRenderbuffers(1, &ms_depth_);
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
        if (depth_buffer_) glDeleteTextures(1, &depth_buffer_);
        if (id_) glDeleteTextures(1, &id_);
        ForgetDrawState();
    }
    framebuffer_ = depth_buffer_ = id_ = 0;
    ms_framebuffer_ = ms_color_ = ms_depth_ = 0;
    ms_samples_ = 0;
    depth_pending_ = false;
}

// Returns 0 where multisampling cannot be had. Framebuffer() is called first because the resolve
// needs a target. Only a newly built framebuffer is left bound; a cached one is returned as it is,
// so the caller has to bind the result.
unsigned RenderTexture::MultisampleFramebuffer(int samples) {
    if (!Display::hasContext() || samples < 2 || !Framebuffer()) return 0;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Clamped before the cache check: where the device allows 4, a request for 8 becomes 4 and
    // matches the framebuffer built last time, instead of rebuilding it on every call.
    samples = std::min(samples, int(most));
    if (samples < 2) return 0;
    if (ms_framebuffer_ && ms_samples_ == samples) return ms_framebuffer_;
    if (ms_framebuffer_) glDeleteFramebuffers(1, &ms_framebuffer_);
    if (ms_color_) glDeleteRenderbuffers(1, &ms_color_);
    if (ms_depth_) glDeleteRenderbuffers(1, &ms_depth_);
    ms_color_ = ms_depth_ = 0;
    glGenFramebuffers(1, &ms_framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, ms_framebuffer_);
    glGenRenderbuffers(1, &ms_color_);
    glBindRenderbuffer(GL_RENDERBUFFER, ms_color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ms_color_);
    // Drawing needs a depth buffer even when the texture keeps none.
    glGenRenderbuffers(1, &ms_depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, ms_depth_);
    // The same format as the depth texture made in Framebuffer(), since GL copies depth and
    // stencil between framebuffers only when their formats match.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, ms_depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        LogError("RenderTexture '" + name() + "': no multisampled framebuffer");
        // Everything is deleted and zeroed, so a later call starts afresh rather than returning a
        // broken framebuffer.
        glDeleteFramebuffers(1, &ms_framebuffer_);
        glDeleteRenderbuffers(1, &ms_color_);
        glDeleteRenderbuffers(1, &ms_depth_);
        ms_framebuffer_ = ms_color_ = ms_depth_ = 0;
        return 0;
    }
    ms_samples_ = samples;
    return ms_framebuffer_;
}

// Copies the colour only and leaves framebuffer 0 bound. Until it runs, Bind and ReadPixels do not
// see what was drawn multisampled.
void RenderTexture::ResolveMultisample() {
    if (!ms_framebuffer_ || !Display::hasContext()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ms_framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    ++RenderCounters().resolves;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Depth is only marked as owed, which saves the copy when nobody reads it. Without a depth
    // texture there is nowhere to copy to, so the flag stays false.
    depth_pending_ = depth_bits_ > 0;
}

// Does the copy at most once after each ResolveMultisample, however many times the depth is then
// bound.
void RenderTexture::ResolveDepth() {
    if (!depth_pending_ || !ms_framebuffer_ || !Display::hasContext()) return;
    depth_pending_ = false;
    // It may be asked for while a draw is being set up: that draw's target stays bound.
    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ms_framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    // GL accepts only GL_NEAREST when depth or stencil is copied, and a multisampled source needs
    // equal rectangles on both sides.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_,
                      GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
    ++RenderCounters().resolves;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
}

// Builds the colour texture, optional depth texture and framebuffer on first use, then returns the
// same name until Release. The first call leaves the new framebuffer bound; later calls change no
// binding.
unsigned RenderTexture::Framebuffer() {
    if (!Display::hasContext()) return 0;
    if (framebuffer_) return framebuffer_;
    ForgetDrawState();
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplySampler();
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id_, 0);
    if (depth_bits_) {
        // A texture rather than a renderbuffer, so screen effects can read the depth.
        glGenTextures(1, &depth_buffer_);
        glBindTexture(GL_TEXTURE_2D, depth_buffer_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width_, height_, 0, GL_DEPTH_STENCIL,
                     GL_UNSIGNED_INT_24_8, nullptr);
        // GLES 3.0 cannot filter depth textures linearly; without GL_NEAREST the depth would not
        // be readable in a shader.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth_buffer_, 0);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        LogError("RenderTexture '" + name() + "': incomplete framebuffer");
    // Storage made from a null pointer has undefined contents, so the first reader would otherwise
    // see garbage.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    ++RenderCounters().clears;
    return framebuffer_;
}

namespace {

/// The depth of a render texture seen as a texture; it does not own the GL object.
class DepthView : public Texture {
public:
    // Keeps a reference to the owner's depth name, not its value, because the name changes when
    // the owner is released and built again.
    DepthView(RenderTexture &owner, unsigned &id) : owner_(owner), id_ref_(id) {
        width_ = owner.width();
        height_ = owner.height();
    }
    ~DepthView() override { id_ = 0; }
    unsigned Bind() override {
        // The order matters: the buffers must exist before depth can be copied into them, and the
        // name is read last, once it is up to date.
        owner_.Framebuffer();
        owner_.ResolveDepth();
        return id_ref_;
    }

private:
    RenderTexture &owner_;
    unsigned &id_ref_;
};

}  // namespace

// Null when the texture was made without depth. One view is made on the first call and shared by
// later ones.
std::shared_ptr<Texture> RenderTexture::depthTexture() {
    if (!depth_bits_) return nullptr;
    ResolveDepth();
    if (!depth_view_) depth_view_ = std::make_shared<DepthView>(*this, depth_buffer_);
    return depth_view_;
}

unsigned RenderTexture::Bind() {
    Framebuffer();
    return id_;
}

// Reads the single-sample framebuffer and leaves it bound. Rows arrive bottom first, as SavePng
// expects. The call waits for the GPU to finish drawing, so it is costly within a frame. Without a
// context the image is empty.
Image RenderTexture::ReadPixels() {
    Image image;
    unsigned fb = Framebuffer();
    if (!fb) return image;
    image.width = width_;
    image.height = height_;
    image.rgba.resize(std::size_t(width_) * std::size_t(height_) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return image;
}

// Without a context ReadPixels gives an empty image, and Image::SavePng then logs an error and
// returns false.
bool RenderTexture::SavePng(const std::string &path) {
    return ReadPixels().SavePng(ConfinePath(path, FileAccess::Write, "eng.RenderTexture.SavePng"));
}

// Lends a free pool entry of the same size and depth, or adds one. The depth is brought to 24 or 0
// first, so a request for 16 finds a texture made for 24. A reused texture still holds its last
// user's pixels, so clear it before relying on its contents.
std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits) {
    int depth = depthBits > 0 ? 24 : 0;
    for (auto &entry : Pool())
        if (!entry.lent && entry.texture->width() == width && entry.texture->height() == height &&
            entry.texture->depth() == depth) {
            entry.lent = true;
            return entry.texture;
        }
    auto texture = std::make_shared<RenderTexture>(width, height, depth);
    texture->set_name("temporary");
    Pool().push_back({texture, true});
    return texture;
}

// Only marks the entry free; its GL memory is kept. The next GetTemporary may lend it to someone
// else, so the caller must stop using it. A texture that is not from the pool, or null, matches no
// entry and is ignored.
void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture> &texture) {
    for (auto &entry : Pool())
        if (entry.texture == texture) entry.lent = false;
}

// A count that keeps growing from frame to frame points to a GetTemporary without its
// ReleaseTemporary.
int RenderTexture::temporaryInUse() {
    return int(std::count_if(Pool().begin(), Pool().end(), [](const PoolEntry &e) { return e.lent; }));
}

}  // namespace eng
