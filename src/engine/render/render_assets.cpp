/*
 * Turns the bytes of an asset file into a drawing asset. InstallRenderAssetTypes pairs file
 * extensions with readers, and each reader takes an AssetSource and either returns the finished
 * asset or throws Error with the source's origin in front. The two JSON formats share ParseJson
 * for their first checks. A material looks up its shader and loads its textures while it is being
 * read, so reading one file can bring in others.
 */
#include "engine/render/render_assets.h"

#include <nlohmann/json.hpp>

#include "engine/assets/asset_types.h"
#include "engine/assets/resources.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/model_loader.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace eng {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kMaxRenderTextureSide = 8192;

// Parses with exceptions switched off, so bad syntax comes back as a discarded value and leaves
// here as an Error that names the source. Arrays and bare values are refused too, which lets
// callers look up keys at once.
Json ParseJson(const AssetSource &source) {
    Json j = Json::parse(source.bytes.begin(), source.bytes.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw Error(source.origin + ": not a JSON object");
    return j;
}

// With three numbers the fourth stays 1: [1, 0.5, 0] becomes {1, 0.5, 0, 1}, an opaque colour.
// Vectors get the same default.
Vec4 ReadFour(const Json &value, const std::string &origin, const std::string &key) {
    if (!value.is_array() || value.size() < 3 || value.size() > 4)
        throw Error(origin + ": " + key + " needs 3 or 4 numbers");
    float v[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) throw Error(origin + ": " + key + " needs numbers");
        v[i] = value[i].get<float>();
    }
    return {v[0], v[1], v[2], v[3]};
}

std::shared_ptr<Asset> ReadMaterial(const AssetSource &source) {
    Json j = ParseJson(source);
    if (!j.contains("shader") || !j["shader"].is_string())
        throw Error(source.origin + ": no \"shader\" name");
    // A misspelt top-level field stops the load instead of being silently ignored. Keys inside the
    // sections are not checked against a list.
    for (auto &[key, value] : j.items())
        if (key != "shader" && key != "queue" && key != "floats" && key != "colors" && key != "vectors" &&
            key != "textures")
            throw Error(source.origin + ": unknown field " + key);
    auto shader = Shader::Find(j["shader"].get<std::string>());
    if (!shader) throw Error(source.origin + ": no shader named " + j["shader"].get<std::string>());
    auto material = std::make_shared<Material>(shader);
    material->set_name(source.name);
    if (j.contains("queue")) {
        if (!j["queue"].is_number_integer()) throw Error(source.origin + ": queue is not an integer");
        material->renderQueue(j["queue"].get<int>());
    }
    auto section = [&](const char *name) -> const Json & {
        static const Json empty = Json::object();
        if (!j.contains(name)) return empty;
        if (!j[name].is_object()) throw Error(source.origin + ": " + name + " is not an object");
        return j[name];
    };
    for (auto &[key, value] : section("floats").items()) {
        if (!value.is_number()) throw Error(source.origin + ": " + key + " is not a number");
        material->SetFloat(key, value.get<float>());
    }
    for (auto &[key, value] : section("colors").items()) {
        Vec4 v = ReadFour(value, source.origin, key);
        material->SetColor(key, {v.x, v.y, v.z, v.w});
    }
    for (auto &[key, value] : section("vectors").items())
        material->SetVector(key, ReadFour(value, source.origin, key));
    for (auto &[key, value] : section("textures").items()) {
        if (!value.is_string()) throw Error(source.origin + ": " + key + " is not a texture path");
        auto texture = Resources::Load<Texture>(value.get<std::string>());
        // A missing texture is logged but does not fail the material: the property is set to null
        // and reading goes on.
        if (!texture) LogError(source.origin + ": texture " + value.get<std::string>() + " not found");
        material->SetTexture(key, texture);
    }
    return material;
}

std::shared_ptr<Asset> ReadRenderTexture(const AssetSource &source) {
    Json j = ParseJson(source);
    // Accepts 1 to 8192 inclusive, so 0 and 8193 both throw, and so does a missing or fractional
    // side.
    auto side = [&](const char *key) {
        if (!j.contains(key) || !j[key].is_number_integer())
            throw Error(source.origin + ": no integer " + key);
        int v = j[key].get<int>();
        if (v < 1 || v > kMaxRenderTextureSide) throw Error(source.origin + ": " + key + " out of range");
        return v;
    };
    // Unlike the sides, depth is optional: when absent or not an integer it becomes 24.
    int depth = j.contains("depth") && j["depth"].is_number_integer() ? j["depth"].get<int>() : 24;
    auto texture = std::make_shared<RenderTexture>(side("width"), side("height"), depth);
    texture->set_name(source.name);
    return texture;
}

}  // namespace

void InstallRenderAssetTypes() {
    // Makes a second call do nothing, so each type is registered once.
    static bool installed = false;
    if (installed) return;
    installed = true;
    AssetTypes::Register<Texture2D>({".png", ".jpg", ".jpeg", ".tga"}, [](const AssetSource &source) {
        Image image = Image::Decode(source.bytes, source.origin);
        if (image.empty()) throw Error(source.origin + ": not an image");
        auto texture = Texture2D::FromImage(std::move(image), source.name);
        return std::shared_ptr<Asset>(texture);
    });
    AssetTypes::Register<Shader>({".shader"}, [](const AssetSource &source) {
        std::string text(source.bytes.begin(), source.bytes.end());
        auto shader = Shader::Load(source.name, text, source.origin);
        // Shader::Load has already logged the detailed reason and returned null; throwing turns
        // that into a failed asset.
        if (!shader) throw Error(source.origin + ": not a shader");
        return std::shared_ptr<Asset>(shader);
    });
    AssetTypes::Register<Material>({".mat"}, &ReadMaterial);
    AssetTypes::Register<RenderTexture>({".rendertexture"}, &ReadRenderTexture);
    AssetTypes::Register<ModelAsset>({".glb", ".gltf"}, [](const AssetSource &source) {
        // The last argument is true for ".glb", the binary form, and false for ".gltf"; the
        // extension decides, not the content.
        auto model = std::make_shared<ModelAsset>(source.bytes, source.origin, source.extension == ".glb");
        model->set_name(source.name);
        return std::shared_ptr<Asset>(model);
    });
}

}  // namespace eng
