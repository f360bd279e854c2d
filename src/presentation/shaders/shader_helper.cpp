#include "presentation/shaders/shader_helper.h"

#include "core/settings/cfg.h"
#include "engine/assets/bundle.h"
#include "engine/assets/resources.h"
#include "engine/render/shader.h"
#include "presentation/shaders/shader_variant_collection.h"

namespace {

constexpr const char *kPackageFolder = "Shader/";

std::string ShaderName(const std::string &entry) {
    auto dot = entry.rfind('.');
    auto slash = entry.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return entry;
    return entry.substr(0, dot);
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
            found = shaderBundle->LoadAsset<eng::Shader>(name);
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
        // A shader's name is its path in the bundle ("UI/Gray" for "UI/Gray.shader").
        for (const auto &entry : shaderBundle->AssetNames())
            if (auto shader = shaderBundle->LoadAsset<eng::Shader>(entry))
                allShaders.try_emplace(ShaderName(entry), shader);
        collection = shaderBundle->LoadAsset<ShaderVariantCollection>(shaderCollectionPath);
    }
    if (!fromBundle) collection = LoadLocalShaderCollection();
    if (!collection) return;
    collection->WarmUp();
    baseCollection = collection;
}

std::shared_ptr<ShaderVariantCollection> ShaderHelper::LoadLocalShaderCollection() {
    return std::dynamic_pointer_cast<ShaderVariantCollection>(
        eng::Resources::Load<eng::DataAsset>(kPackageFolder + shaderCollectionPath));
}
