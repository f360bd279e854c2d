#pragma once
/// Builds scene objects from a glTF 2.0 model (.gltf with its buffers, or .glb): one
/// object per node with its pose, a MeshRenderer per primitive of a plain mesh and a
/// SkinnedMeshRenderer, bound to the joint objects, per primitive of a skinned one. Base
/// colour factors and textures become material values. A file that cannot be read gives
/// an error naming it, and no objects.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/object.h"

namespace eng {

class REFLECTED ModelLoader {
public:
    /// The root of the built objects (under parent when given), or an empty handle.
    /// shaderName is the shader of every material made.
    static Handle<Object> Instantiate(const std::string &path, Handle<Object> parent = {},
                                      const std::string &shaderName = "Standard");
    /// The same from a file's bytes (.glb, or .gltf with its buffers inline); origin names
    /// the file in errors and the root object.
    HIDDEN static Handle<Object> InstantiateBytes(const std::vector<std::uint8_t> &bytes,
                                                  const std::string &origin, bool binary,
                                                  Handle<Object> parent, const std::string &shaderName);
};

/// A glTF model in an asset bundle: each Instantiate builds a new set of objects.
class REFLECTED ModelAsset : public Asset {
public:
    HIDDEN ModelAsset(std::vector<std::uint8_t> bytes, std::string origin, bool binary)
        : bytes_(std::move(bytes)), origin_(std::move(origin)), binary_(binary) {}
    Handle<Object> Instantiate(Handle<Object> parent = {}, const std::string &shaderName = "Standard") const {
        return ModelLoader::InstantiateBytes(bytes_, origin_, binary_, parent, shaderName);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::string origin_;
    bool binary_;
};

}  // namespace eng
