#pragma once
/// Draws the canvases' batches with GL. A canvas of a scene camera draws in that camera's
/// pass (into its target, sorted with the renderers by order number); after every camera,
/// canvases of cameras made of fixed matrices draw into the window, then the overlay
/// canvases in screen pixels, topmost last. Each font's
/// atlas has one texture, sent again when the atlas changed.

#include <memory>
#include <vector>

namespace eng {

class Camera;
class Font;
class FrameKey;
class Texture;
struct CameraPassDraw;

/// The texture of a font's atlas, current with its glyphs.
std::shared_ptr<Texture> FontTexture(const std::shared_ptr<Font> &font);
/// Draws every enabled canvas into the bound target of the given pixel size.
void DrawCanvases(int width, int height);
/// The pass draws of the canvases that this camera draws.
void AddCameraCanvases(const Camera &camera, std::vector<CameraPassDraw> &draws);
/// Adds what the canvases' pictures depend on to a frame's key: their order, builds,
/// cameras, and each batch's material with its values and texture.
void AddCanvasFrameKey(FrameKey &key);
/// Makes the drawing run at the end of every frame; done once.
void EnsureCanvasDrawing();

}  // namespace eng
