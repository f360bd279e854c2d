#pragma once
/// Builds scene objects from a glTF 2.0 model (.gltf with its buffers, or .glb): one
/// object per node with its pose, a MeshRenderer per primitive of a plain mesh and a
/// SkinnedMeshRenderer, bound to the joint objects, per primitive of a skinned one. Base
/// colour factors and textures become material values; primitives that differ only in
/// colour become one mesh coloured per vertex where the shader allows (see BuildUnder). A
/// file that cannot be read gives an error naming it, and no objects.

#include <cstdint>
#include <memory>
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
};

struct ParsedModel;
class Material;

/// A glTF model in an asset bundle. The file is read once, on first use; its meshes and
/// textures are then shared by every set of objects built from it.
class REFLECTED ModelAsset : public Asset {
public:
    HIDDEN ModelAsset(std::vector<std::uint8_t> bytes, std::string origin, bool binary);
    ~ModelAsset() override;
    /// A new root named after the file with the model's nodes under it (under parent when
    /// given), or an empty handle with the error logged.
    Handle<Object> Instantiate(Handle<Object> parent = {}, const std::string &shaderName = "Standard") const;
    /// Whether the model can be built: false, with the reason, for a file that is not
    /// glTF, a node tree that lists a node twice or names a missing one, or a mesh, skin or
    /// accessor that cannot be read.
    HIDDEN bool Check(std::string &why) const;
    /// Builds the model's top nodes, with their subtrees, as the last children of object.
    /// Each of the model's materials becomes a copy of `material` with the model's base
    /// colour ("_Color") and base texture, or a material of the "Standard" shader when
    /// `material` is null. Throws eng::Error "<origin>: <problem>" when it cannot be built.
    ///
    /// A node whose primitives differ only in their base colour (one texture or none, no
    /// vertex colours), built with a shader that tints by the vertex colour wherever it
    /// reads "_Color", gets one renderer of one mesh whose vertices carry the colours, with
    /// the first primitive's material made white: a draw a pass instead of one a part.
    HIDDEN void BuildUnder(Handle<Object> object, std::shared_ptr<Material> material) const;

private:
    ParsedModel &Parsed() const;
    std::vector<std::uint8_t> bytes_;
    std::string origin_;
    bool binary_;
    mutable std::shared_ptr<ParsedModel> parsed_;
    mutable bool checked_ = false;
};

}  // namespace eng
