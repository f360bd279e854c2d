#pragma once
/// Drawing outside cameras: full-screen blits with a material and pass, and the last
/// frame as a picture.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/reflect_marks.h"

namespace eng {

class Material;
class RenderTexture;
class Texture;
struct Image;

/// What a frame's picture is made of, as bytes: the cameras and what they see, the
/// canvases and their batches. Two frames with the same key and no change to any mesh or
/// texture between them show the same picture.
class FrameKey {
public:
    void Add(const void *data, std::size_t size) {
        const auto *bytes = static_cast<const std::uint8_t *>(data);
        bytes_.insert(bytes_.end(), bytes, bytes + size);
    }
    /// A value of plain bytes: numbers, pointers, math types.
    template <class T>
    void Add(const T &value) {
        Add(&value, sizeof value);
    }
    void Clear() { bytes_.clear(); }
    bool operator==(const FrameKey &other) const { return bytes_ == other.bytes_; }
    void swap(FrameKey &other) { bytes_.swap(other.bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

class REFLECTED Graphics {
public:
    /// Draws source over all of destination (null: the window) with material's pass (-1:
    /// every pass), source bound as "_MainTex". Without a material it copies.
    static void Blit(std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> destination,
                     std::shared_ptr<Material> material = nullptr, int pass = -1);
    HIDDEN static void Blit(Texture &source, RenderTexture *destination, const Material *material, int pass);

    /// The window's pixels as the last frame left them; empty without a context.
    HIDDEN static Image ReadScreen();
    /// Writes the last frame as PNG; false, with an error logged, when nothing was drawn.
    static bool CaptureScreenshot(const std::string &path);
    /// Keeps a copy of each finished frame, read before it is shown (a shown back buffer
    /// holds nothing defined); the client's --screenshot writes the last one at exit.
    HIDDEN static void keepLastFrame(bool on);
    HIDDEN static const Image &lastFrame();

    /// Draws every camera, keeps the frame when asked, and shows it; the frame loop
    /// calls it after its Render phase. A frame whose key is the last drawn frame's, with
    /// nothing drawn, filled or changed since and nothing in it that changes on its own
    /// (scene renderers, screen effects, shaders that read the time), is not drawn again:
    /// the window keeps showing the last picture.
    HIDDEN static void EndFrame();
    /// Drawn into the window after every camera and before the frame is kept (the UI's
    /// screen canvases).
    HIDDEN static void afterCameras(std::function<void()> draw);
    /// Adds a part of the frame's key; the canvases add theirs.
    HIDDEN static void addFrameKey(std::function<void(FrameKey &)> part);
    /// A frame that only clears the window and shows it: the least that a drawn frame
    /// costs on this GL, which drawn frames are measured against.
    HIDDEN static void PresentCleared();
    /// Waits until GL has drawn everything sent so far (the rasteriser's threads too).
    HIDDEN static void Finish();
};

}  // namespace eng
