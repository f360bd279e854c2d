#pragma once
/// Which asset types are stored under which file extensions, and how their bytes become
/// objects. The engine registers text assets (".txt", ".xml", ".csv", ".bytes", ".json",
/// ".lua", as a fallback for any other type of the same extension), data assets
/// (".asset") and bundle manifests (".manifest"); other parts add their own types.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/assets/asset.h"

namespace eng {

class Bundle;

/// What a decoder reads: the file's name (no folder, no extension), its extension with
/// the dot, its bytes, where it came from (for error texts), and the bundle that holds
/// it (null for a built-in resource), where the assets it refers to are found.
struct AssetSource {
    std::string name;
    std::string extension;
    const std::vector<std::uint8_t> &bytes;
    std::string origin;
    Bundle *bundle = nullptr;
};

/// Makes the asset from its file. Throws eng::Error (naming `origin`) for malformed data.
using AssetDecoder = std::function<std::shared_ptr<Asset>(const AssetSource &)>;

/// Tells whether a loaded asset is of the requested type.
using AssetFilter = bool (*)(const Asset &);

template <class T>
bool IsAssetOf(const Asset &asset) {
    if constexpr (std::is_base_of_v<T, Asset>) {
        return true;
    } else {
        return dynamic_cast<const T *>(&asset) != nullptr;
    }
}

class AssetTypes {
public:
    struct Decoder {
        int id = 0;
        const std::type_info *produces = nullptr;
        AssetDecoder decode;
        bool fallback = false;  ///< Tried only after the other decoders of its extension.
    };

    /// Registers a decoder making T for the extensions (each with its dot). A fallback
    /// decoder is tried only when no other decoder of the extension gives the type asked.
    template <class T>
    static void Register(std::vector<std::string> extensions, AssetDecoder decode, bool fallback = false) {
        Add(std::move(extensions), typeid(T), std::move(decode), fallback);
    }

    /// The decoders for an extension in the order they are tried for the requested type:
    /// those producing exactly that type, then the others, fallbacks last.
    static std::vector<const Decoder *> For(std::string_view extension, const std::type_info &wanted);
    static bool Known(std::string_view extension);

    /// Decodes the source into an asset that passes the filter, trying the decoders in
    /// order; null when none gives one. `decoder_id` tells which made it (for caches).
    /// A decoder that leads back to the source it is decoding throws eng::Error.
    static std::shared_ptr<Asset> Decode(const AssetSource &source, const std::type_info &wanted,
                                         AssetFilter filter, int *decoder_id = nullptr);

private:
    static void Add(std::vector<std::string> extensions, const std::type_info &produces, AssetDecoder decode,
                    bool fallback);
};

/// The text with ASCII letters in lower case; asset names compare this way.
std::string AsciiLower(std::string_view text);
/// The last "/"-separated part of a name.
std::string_view AssetFileName(std::string_view name);
/// The extension of a file name with its dot, in lower case ("" when none).
std::string AssetExtension(std::string_view file_name);
/// The file name without folder and extension.
std::string AssetStem(std::string_view file_name);

}  // namespace eng
