#pragma once
/// Builds scene objects from a glTF 2.0 model (.gltf with its buffers, or .glb): one
/// object per node with its pose, a MeshRenderer per primitive of a plain mesh and a
/// SkinnedMeshRenderer, bound to the joint objects, per primitive of a skinned one. Base
/// colour factors and textures become material values. A file that cannot be read gives
/// an error naming it, and no objects.

#include <string>

#include "engine/core/reflect_marks.h"
#include "engine/scene/object.h"

namespace eng {

class REFLECTED ModelLoader {
public:
    /// The root of the built objects (under parent when given), or an empty handle.
    /// shaderName is the shader of every material made.
    static Handle<Object> Instantiate(const std::string &path, Handle<Object> parent = {},
                                      const std::string &shaderName = "Standard");
};

}  // namespace eng
