#pragma once
/// File extensions of resources, and the extension that a resource type is stored under.

#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

class ResExt {
public:
    static constexpr std::string_view ANIM_CLIP = ".anim";
    static constexpr std::string_view ANIM_CONTROLLER = ".controller";
    static constexpr std::string_view MATERIAL = ".mat";
    static constexpr std::string_view PREFAB = ".prefab";
    static constexpr std::string_view TEXTURE_PNG = ".png";
    static constexpr std::string_view SPRITE_ATLAS = ".spriteatlas";
    static constexpr std::string_view SHADER = ".shader";
    static constexpr std::string_view SHADER_VAR = ".shadervariants";
    static constexpr std::string_view TEXT = ".txt";
    static constexpr std::string_view TEXT_XML = ".xml";
    static constexpr std::string_view TEXT_BYTES = ".bytes";
    static constexpr std::string_view TEXT_CSV = ".csv";
    static constexpr std::string_view SERILIZER_OBJECT = ".asset";
    static constexpr std::string_view AUDIO_CLIP = ".ogg";
    static constexpr std::string_view PLAYABLE = ".playable";
    static constexpr std::string_view RENDERTEXTURE = ".renderTexture";

    /// The extension of the exact type (not of a base), or none with a logged error: text
    /// assets need an explicit extension, and other types have none.
    static std::optional<std::string> GetExtByType(const std::type_info &type);
    /// Enters an engine resource type under one of the extensions above. The scene
    /// template, data and text asset types are entered from the start; the engine parts
    /// that define clips, controllers, materials, textures, atlases, shaders, fonts,
    /// tiles, timelines and render textures enter theirs when they are set up.
    static void AddType(const std::type_info &type, std::string_view extension);
};
