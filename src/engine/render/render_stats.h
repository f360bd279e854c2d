#pragma once
/// Counts of the GL work the engine asks for, since the last reset: draw calls, passes
/// bound, and vertex buffers and textures filled. Benchmarks and tests read them to see
/// that an unchanged scene fills nothing again and how many draws a character costs.

namespace eng {

struct RenderStats {
    long drawCalls = 0;
    long passBinds = 0;       ///< Shader passes made current, each with its program and values.
    long meshUploads = 0;     ///< Vertex and index buffers filled.
    long textureUploads = 0;  ///< Texture images sent.

    /// The counts since the last Reset.
    static RenderStats &Current();
    static void Reset() { Current() = {}; }
};

}  // namespace eng
