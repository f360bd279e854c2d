#pragma once
/// Running counts of the GL work done since the program started: frames presented, draw
/// calls, and vertex buffers and textures filled. A test or benchmark reads them before
/// and after some frames and compares the difference.

#include <cstdint>

namespace eng {

struct RenderCounts {
    std::uint64_t frames = 0;          ///< Frames presented.
    std::uint64_t drawCalls = 0;       ///< Indexed draws sent to GL.
    std::uint64_t bufferUploads = 0;   ///< Meshes whose vertex and index buffers were filled.
    std::uint64_t textureUploads = 0;  ///< Textures whose pixels were sent.

    RenderCounts operator-(const RenderCounts &since) const {
        return {frames - since.frames, drawCalls - since.drawCalls, bufferUploads - since.bufferUploads,
                textureUploads - since.textureUploads};
    }
};

/// The counts so far; the drawing code adds to them.
RenderCounts &RenderCounters();

}  // namespace eng
