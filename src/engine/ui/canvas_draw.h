#pragma once
/// Draws the canvases' batches with GL after the cameras: camera canvases with their
/// camera's matrices, then overlay canvases in screen pixels, topmost last. Each font's
/// atlas has one texture, sent again when the atlas changed.

#include <memory>

namespace eng {

class Font;
class Texture;

/// The texture of a font's atlas, current with its glyphs.
std::shared_ptr<Texture> FontTexture(const std::shared_ptr<Font> &font);
/// Draws every enabled canvas into the bound target of the given pixel size.
void DrawCanvases(int width, int height);
/// Makes the drawing run at the end of every frame; done once.
void EnsureCanvasDrawing();

}  // namespace eng
