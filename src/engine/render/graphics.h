#pragma once
/// Drawing outside cameras: full-screen blits with a material and pass, and the last
/// frame as a picture.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/reflect_marks.h"

namespace eng {

class Material;
class RenderTexture;
class Texture;
struct Image;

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
    /// calls it after its Render phase.
    HIDDEN static void EndFrame();
    /// Drawn into the window after every camera and before the frame is kept (the UI's
    /// screen canvases).
    HIDDEN static void afterCameras(std::function<void()> draw);
};

}  // namespace eng
