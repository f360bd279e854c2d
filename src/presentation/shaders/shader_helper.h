#pragma once
/// The one place that turns a shader name into a shader: from the name map that the
/// warm-up fills from the shader bundle, else from the shader bundle itself, else from the
/// engine's own lookup. The warm-up also compiles the variant collection of the bundle, or
/// outside bundle mode the one among the package's resources.

#include <map>
#include <memory>
#include <string>

#include "engine/core/reflect_marks.h"

namespace eng {
class Bundle;
class Shader;
}  // namespace eng
class ShaderVariantCollection;

class REFLECTED ShaderHelper {
public:
    /// The opened "shader/shader_model.ab"; never set outside bundle mode.
    HIDDEN static inline std::shared_ptr<eng::Bundle> shaderBundle;
    /// The collection that WarmUp warmed; null before, and when none was found.
    HIDDEN static inline std::shared_ptr<ShaderVariantCollection> baseCollection;
    /// The collection's asset name in the bundle, and behind "Shader/" its package path.
    static inline std::string shaderCollectionPath = "ShaderVariantCollection_Android";
    /// The bundle's shaders by name, their path below "Shader/" ("UI/Gray"); filled by
    /// WarmUp in bundle mode.
    HIDDEN static inline std::map<std::string, std::shared_ptr<eng::Shader>> allShaders;
    /// FindInResources answers by name, misses included.
    HIDDEN static inline std::map<std::string, std::shared_ptr<eng::Shader>> tmpShaders;

    HIDDEN static void SetShaderBundle(std::shared_ptr<eng::Bundle> bundle);
    /// Null when neither the bundle nor the engine knows the name.
    static std::shared_ptr<eng::Shader> Find(const std::string &name);
    /// The engine's shader of the name, remembered per name.
    static std::shared_ptr<eng::Shader> FindInResources(const std::string &name);
    /// Fills the name map and warms the variant collection; once, at start-up.
    static void WarmUp();
    /// "Shader/ShaderVariantCollection_Android" among the package's resources, when it is
    /// a variant collection.
    HIDDEN static std::shared_ptr<ShaderVariantCollection> LoadLocalShaderCollection();
};
