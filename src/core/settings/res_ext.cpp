/*
 * Maps engine resource types to file extensions through one table shared by lookup and
 * registration. The table is filled with the built-in pairs on first use, and AddType extends or
 * overrides it. GetExtByType refuses text assets before looking, and logs an error whenever it
 * returns nothing.
 */
#include "core/settings/res_ext.h"

#include <typeindex>
#include <unordered_map>

#include "core/log/log_util.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/timeline.h"
#include "engine/assets/asset.h"
#include "engine/assets/data_asset.h"
#include "engine/audio/audio_clip.h"
#include "engine/content/template.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

// A function-local static, so the table exists by the time the first caller reaches it, even when
// AddType is called during static initialization elsewhere.
std::unordered_map<std::type_index, std::string> &Types() {
    auto entry = [](const std::type_info &type, std::string_view ext) {
        // Copies the extension into an owned string, so a view passed in need not outlive the
        // call.
        return std::pair{std::type_index(type), std::string(ext)};
    };
    static std::unordered_map<std::type_index, std::string> types = {
        entry(typeid(eng::AnimationClip), ResExt::ANIM_CLIP),
        entry(typeid(eng::RuntimeAnimatorController), ResExt::ANIM_CONTROLLER),
        entry(typeid(eng::Material), ResExt::MATERIAL),
        entry(typeid(eng::Object), ResExt::PREFAB),
        entry(typeid(eng::ObjectTree), ResExt::PREFAB),
        entry(typeid(eng::Texture2D), ResExt::TEXTURE_PNG),
        entry(typeid(eng::Texture), ResExt::TEXTURE_PNG),
        entry(typeid(eng::SpriteAtlas), ResExt::SPRITE_ATLAS),
        entry(typeid(eng::Shader), ResExt::SHADER),
        entry(typeid(eng::DataAsset), ResExt::SERILIZER_OBJECT),
        entry(typeid(eng::FontAsset), ResExt::SERILIZER_OBJECT),
        entry(typeid(eng::AudioClip), ResExt::AUDIO_CLIP),
        entry(typeid(eng::TimelineAsset), ResExt::PLAYABLE),
        entry(typeid(eng::RenderTexture), ResExt::RENDERTEXTURE),
    };
    return types;
}

}  // namespace

void ResExt::AddType(const std::type_info &type, std::string_view extension) {
    // Registering a type again replaces its extension, so the last call wins.
    Types().insert_or_assign(std::type_index(type), std::string(extension));
}

std::optional<std::string> ResExt::GetExtByType(const std::type_info &type) {
    // Text can be stored under several extensions, such as ".txt" or ".xml", so the type alone
    // cannot decide. As this test comes first, an entry added for TextAsset through AddType has no
    // effect here.
    if (type == typeid(eng::TextAsset)) {
        BrenicLog::LogUtil::Error("ResExt", "GetExtByType", " 加载TextAsset类型资源需要指定文件扩展名");
        return std::nullopt;
    }
    auto &types = Types();
    if (auto it = types.find(std::type_index(type)); it != types.end()) return it->second;
    BrenicLog::LogUtil::Error("ResExt", "GetExtByType", " 无法获取资源文件扩展名");
    return std::nullopt;
}
