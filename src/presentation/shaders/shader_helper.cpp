#include "presentation/shaders/shader_helper.h"

#include "core/settings/cfg.h"
#include "engine/assets/bundle.h"
#include "engine/assets/resources.h"
#include "engine/render/shader.h"
#include "presentation/shaders/shader_variant_collection.h"

namespace {

constexpr const char *kPackageFolder = "Shader/";

constexpr const char *kShaderExtension = ".shader";

/// A bundle entry's shader name: its path without the shaders' folder and the extension
/// ("UI/Gray" for "Shader/UI/Gray.shader").
std::string ShaderName(std::string entry) {
    if (entry.rfind(kPackageFolder, 0) == 0) entry.erase(0, std::string_view(kPackageFolder).size());
    auto dot = entry.rfind('.');
    auto slash = entry.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) entry.resize(dot);
    return entry;
}

/// The bundle's shader of a name: its entry under the shaders' folder, else an entry the
/// bundle finds by that name.
std::shared_ptr<eng::Shader> LoadFromBundle(eng::Bundle &bundle, const std::string &name) {
    if (auto shader = bundle.LoadAsset<eng::Shader>(kPackageFolder + name + kShaderExtension)) return shader;
    return bundle.LoadAsset<eng::Shader>(name);
}

}  // namespace

void ShaderHelper::SetShaderBundle(std::shared_ptr<eng::Bundle> bundle) { shaderBundle = std::move(bundle); }

std::shared_ptr<eng::Shader> ShaderHelper::Find(const std::string &name) {
    std::shared_ptr<eng::Shader> found;
    if (CFG::assetBundleMode) {
        if (auto hit = allShaders.find(name); hit != allShaders.end()) {
            found = hit->second;
        } else if (shaderBundle) {
            // Loaded from the bundle on every miss; the map keeps only the warm-up's.
            found = LoadFromBundle(*shaderBundle, name);
        }
    }
    if (found) return found;
    return eng::Shader::Find(name);
}

std::shared_ptr<eng::Shader> ShaderHelper::FindInResources(const std::string &name) {
    if (auto hit = tmpShaders.find(name); hit != tmpShaders.end()) return hit->second;
    auto shader = eng::Shader::Find(name);
    tmpShaders[name] = shader;
    return shader;
}

void ShaderHelper::WarmUp() {
    std::shared_ptr<ShaderVariantCollection> collection;
    bool fromBundle = false;
    if (CFG::assetBundleMode && shaderBundle && !shaderBundle->closed()) {
        fromBundle = true;
        allShaders.clear();
        for (const auto &entry : shaderBundle->AssetNames())
            if (auto shader = shaderBundle->LoadAsset<eng::Shader>(entry))
                allShaders.try_emplace(ShaderName(entry), shader);
        collection = shaderBundle->LoadAsset<ShaderVariantCollection>(shaderCollectionPath);
    }
    if (!fromBundle) {
        // Without the shader bundle the package's shaders are the engine's own: loaded once
        // here, the engine's lookup knows them by name, as materials and Find ask for them.
        eng::Resources::LoadAll<eng::Shader>("Shader");
        collection = LoadLocalShaderCollection();
    }
    if (!collection) return;
    collection->WarmUp();
    baseCollection = collection;
}

std::shared_ptr<ShaderVariantCollection> ShaderHelper::LoadLocalShaderCollection() {
    return std::dynamic_pointer_cast<ShaderVariantCollection>(
        eng::Resources::Load<eng::DataAsset>(kPackageFolder + shaderCollectionPath));
}
