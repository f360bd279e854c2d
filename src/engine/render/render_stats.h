#pragma once
/// Running counts of the GL work done since the program started: frames presented and
/// shown again, draw calls, shader passes bound, vertex buffers and textures filled,
/// clears and resolves, and the changes that a picture depends on. A test or benchmark
/// reads them before and after some frames and compares the difference; the frame's end
/// compares them to learn whether the last picture still stands.

#include <cstdint>

namespace eng {

struct RenderCounts {
    std::uint64_t frames = 0;      ///< Frames presented.
    std::uint64_t framesKept = 0;  ///< Frames whose picture was the last one, not drawn again.
    std::uint64_t drawCalls = 0;   ///< Indexed draws sent to GL.
    std::uint64_t passBinds = 0;   ///< Shader passes made current, each with its program and values.
    /// Of those, the binds that switched GL to another program, texture or vertex array
    /// (a draw in the state the last one left binds none of them again).
    std::uint64_t programSwitches = 0;
    std::uint64_t textureSwitches = 0;
    std::uint64_t meshSwitches = 0;
    std::uint64_t bufferUploads = 0;   ///< Meshes whose vertex and index buffers were filled.
    std::uint64_t textureUploads = 0;  ///< Textures whose pixels were sent.
    std::uint64_t meshChanges = 0;     ///< Meshes marked changed.
    std::uint64_t textureChanges = 0;  ///< Textures given new pixels or sampling.
    /// Draws whose picture may change on its own from frame to frame: scene renderers,
    /// projectors, screen effects, and shaders that read the time.
    std::uint64_t liveDraws = 0;
    /// Clears of a target's buffers (colour, depth and stencil, or some of them), and
    /// multisampled pictures resolved into their textures (colour, or depth and stencil):
    /// each a pass over every pixel of its target.
    std::uint64_t clears = 0;
    std::uint64_t resolves = 0;

    RenderCounts operator-(const RenderCounts &since) const {
        return {frames - since.frames,
                framesKept - since.framesKept,
                drawCalls - since.drawCalls,
                passBinds - since.passBinds,
                programSwitches - since.programSwitches,
                textureSwitches - since.textureSwitches,
                meshSwitches - since.meshSwitches,
                bufferUploads - since.bufferUploads,
                textureUploads - since.textureUploads,
                meshChanges - since.meshChanges,
                textureChanges - since.textureChanges,
                liveDraws - since.liveDraws,
                clears - since.clears,
                resolves - since.resolves};
    }
    /// The same work and changes, frames kept aside.
    bool SameWork(const RenderCounts &other) const {
        return frames == other.frames && drawCalls == other.drawCalls &&
               bufferUploads == other.bufferUploads && textureUploads == other.textureUploads &&
               meshChanges == other.meshChanges && textureChanges == other.textureChanges &&
               liveDraws == other.liveDraws;
    }
};

/// The counts so far; the drawing code adds to them.
RenderCounts &RenderCounters();

}  // namespace eng
