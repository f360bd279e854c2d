#pragma once
/// Binding a shader pass with its uniforms and render state; shared by cameras and blits.

#include <span>

#include "engine/render/material.h"
#include "engine/render/shader.h"

namespace eng {

class Camera;

struct FrameUniforms {
    Mat4 objectToWorld;
    Mat4 view;
    Mat4 viewProjection;
    Vec3 cameraPosition;
    const Camera *camera = nullptr;
    /// A skinned draw's palette, mesh space to world per bind pose; empty for a plain draw,
    /// which uses the pass's plain program.
    std::span<const Mat4> bones;
};

/// Makes pass current with its render state and every active uniform set: engine values,
/// then block over material values; samplers without a texture get white. mirrored flips
/// which winding faces front. False when the pass cannot draw.
bool BindPass(Shader &shader, int pass, const PropertySet &material, const PropertySet *block,
              const FrameUniforms &frame, bool mirrored);

/// False when the pass's "when" value is set, by block or material, to 0 or less; a value
/// set by neither leaves the pass on (the uniform keeps what the last draw gave it).
bool PassIsOn(const Shader &shader, int pass, const PropertySet &material, const PropertySet *block);

/// Forgets what the draws left bound (program, render state, textures, vertex array), so
/// that the next draw binds all of it again. Called by whatever binds or deletes GL
/// objects outside a draw: texture uploads, mesh uploads, deleted programs and contexts.
void ForgetDrawState();

/// Whether the window's depth and stencil still hold what the last clear of them left: set
/// by that clear (WindowDepthCleared), lost by the first draw into the window whose render
/// state may write depth or stencil. Lets a camera or overlay that would clear them again
/// within the same frame leave the clear out.
void WindowDepthCleared();
bool WindowDepthClean();
/// The window's depth is no longer known to be clear (a new surface, a shown frame).
void ForgetWindowDepth();
/// Called for every draw call: a draw into the window that may write depth or stencil ends
/// WindowDepthClean.
void NoteDraw();

/// Binds vao unless the last draw left it bound.
void BindVertexArray(unsigned vao);

/// The 3x3 determinant of the upper-left of m (negative: the transform mirrors).
float Determinant3x3(const Mat4 &m);

}  // namespace eng
