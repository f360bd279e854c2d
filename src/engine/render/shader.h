#pragma once
/// A shader found by name: one or more passes of GLSL ES 3.0, each with its render state.
///
/// A shader file holds its passes one after another:
///
///     #pass Forward cull=back zwrite=on ztest=lequal blend=off queue=2000 when=_Width
///     #vertex
///     ... vertex stage (the "#version 300 es" line and float precision are added) ...
///     #fragment
///     ... fragment stage ...
///
/// Vertex attributes are at fixed locations: 0 position, 1 normal, 2 uv, 3 colour. The
/// engine sets the uniforms `eng_ObjectToWorld`, `eng_MatrixV`, `eng_MatrixVP`,
/// `eng_Time` (seconds) and `eng_Ambient`, plus `eng_LightDir` and `eng_LightColor` of the
/// brightest directional light and the arrays `eng_PointLightPos[4]` (xyz, w = range) and
/// `eng_PointLightColor[4]` of the point lights nearest the object; the rest come from the material and the
/// property block by their uniform names ("_Color", "_MainTex"). Programs compile on first use or at warm-up;
/// a compile error is logged with the file name and the pass does not draw. A pass with
/// "when=NAME" is skipped, draw call and all, where the material and block give NAME a value
/// of 0 or less (a stage that draws nothing then, such as an outline of no width).
///
/// Every pass also has a skinned program, made from the same text on first use by a skinned
/// mesh: its vertex stage receives `a_position` and `a_normal` already moved into world space
/// by up to four bones of the palette `eng_Bones` (bone indices and weights are attributes 4
/// and 5), and `eng_ObjectToWorld` is the identity, so a pass written for plain meshes draws
/// skinned ones unchanged.

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/reflect_marks.h"

namespace eng {

enum class CullMode { Off, Back, Front };
enum class BlendMode { Off, Alpha, Additive };

struct ShaderPass {
    std::string name;
    std::string vertex, fragment;
    CullMode cull = CullMode::Back;
    BlendMode blend = BlendMode::Off;
    bool zwrite = true;
    bool ztest = true;  ///< Less-or-equal against the depth buffer.
    /// Writes each pixel at most once until the target's stencil is cleared ("stencil=once"):
    /// a translucent projected shadow darkens the ground once where its parts overlap.
    bool stencilOnce = false;
    std::string when;  ///< The value that must be above 0 for the pass to draw; empty: always.
    unsigned program = 0;
    bool failed = false;          ///< Compiled once and failed: it will not be tried again.
    unsigned skinnedProgram = 0;  ///< The same pass skinned on the GPU from a bone palette.
    bool skinnedFailed = false;
};

/// Bones a skinned program takes at most; a mesh with more is posed on the CPU. 48 palette
/// matrices take 192 of the 256 vertex uniform vectors that every GLES 3.0 device has,
/// leaving the rest to the pass's own uniforms.
constexpr int kMaxGpuBones = 48;

class REFLECTED Shader : public Asset {
public:
    /// The shader of that name: loaded ones first, then the built-in ones; null, with an
    /// error logged, when none has it.
    static std::shared_ptr<Shader> Find(const std::string &name);
    /// Parses a shader file's text and registers it under name. file names the source in
    /// errors. Null, with an error logged, when the text has no valid pass.
    HIDDEN static std::shared_ptr<Shader> Load(const std::string &name, const std::string &text,
                                               const std::string &file);
    /// Reads a shader file from disk and registers it under name.
    HIDDEN static std::shared_ptr<Shader> LoadFile(const std::string &name, const std::string &path);
    /// Compiles every registered shader's passes now, so none stalls its first draw.
    static void WarmupAllShaders();
    /// Drops GL programs (the context is going away); they compile again on next use.
    HIDDEN static void ReleasePrograms();

    std::string file;  ///< Where it was read from, for errors.
    int renderQueue = 2000;
    HIDDEN std::vector<ShaderPass> passes;

    int passCount() const { return int(passes.size()); }
    /// Index of the pass of that name, or -1.
    int FindPass(const std::string &passName) const;
    /// Compiles the pass if needed; false when it cannot draw.
    HIDDEN bool Prepare(int pass);
    /// The pass's program, plain or skinned, compiled if needed; 0 when it cannot draw.
    HIDDEN unsigned Program(int pass, bool skinned);
    /// True once every pass has compiled.
    bool isSupported();
};

}  // namespace eng
