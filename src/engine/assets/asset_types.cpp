/*
 * Keeps a process-wide table from lower-case file extension to decoders, and runs them over an
 * asset's bytes. Add appends to the table; Decode asks For for the candidates in order and takes
 * the first result the filter accepts. The table fills itself with the engine's own decoders on
 * first use, ahead of later registrations. The helpers at the end split names and lower their
 * case, so that lookups agree on one form.
 */
#include "engine/assets/asset_types.h"

#include <algorithm>
#include <unordered_map>

#include "engine/assets/bundle_manifest.h"
#include "engine/assets/data_asset.h"
#include "engine/core/error.h"

namespace eng {
namespace {

struct Registry {
    std::unordered_map<std::string, std::vector<AssetTypes::Decoder>> by_extension;
    int next_id = 1;
};

std::string_view AsText(const std::vector<std::uint8_t> &bytes) {
    return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

void AddBuiltIns(Registry &registry);

// The built-ins go in through AddTo, not AssetTypes::Add, which would call State again while
// built_in is still being initialised.
Registry &State() {
    static Registry registry;
    static bool built_in = (AddBuiltIns(registry), true);
    (void)built_in;
    return registry;
}

void AddTo(Registry &registry, std::vector<std::string> extensions, const std::type_info &produces,
           AssetDecoder decode, bool fallback) {
    // One id covers the whole registration: the text decoder has the same id under ".txt" and
    // ".lua".
    int id = registry.next_id++;
    for (auto &extension : extensions)
        registry.by_extension[AsciiLower(extension)].push_back({id, &produces, decode, fallback});
}

// Registered inside the registry's own start, so that no static initialiser of a library
// object file is needed (the linker may drop those).
void AddBuiltIns(Registry &registry) {
    AddTo(
        registry, {".txt", ".xml", ".csv", ".bytes", ".json", ".lua"}, typeid(TextAsset),
        [](const AssetSource &source) { return std::make_shared<TextAsset>(source.name, source.bytes); },
        true);
    AddTo(
        registry, {".asset"}, typeid(DataAsset),
        [](const AssetSource &source) -> std::shared_ptr<Asset> {
            auto asset = DecodeDataAsset(AsText(source.bytes), source.origin);
            asset->set_name(source.name);
            return asset;
        },
        false);
    AddTo(
        registry, {".manifest"}, typeid(BundleManifest),
        [](const AssetSource &source) -> std::shared_ptr<Asset> {
            auto manifest = BundleManifest::Parse(AsText(source.bytes), source.origin);
            manifest->set_name(source.name);
            return manifest;
        },
        false);
}

}  // namespace

void AssetTypes::Add(std::vector<std::string> extensions, const std::type_info &produces, AssetDecoder decode,
                     bool fallback) {
    AddTo(State(), std::move(extensions), produces, std::move(decode), fallback);
}

// The pointers lead into the registry's own vectors, so they hold only until another decoder is
// added for that extension.
std::vector<const AssetTypes::Decoder *> AssetTypes::For(std::string_view extension,
                                                         const std::type_info &wanted) {
    std::vector<const Decoder *> exact, others, fallbacks;
    auto found = State().by_extension.find(AsciiLower(extension));
    if (found == State().by_extension.end()) return {};
    // Later registrations of the same extension come first among equals.
    for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) {
        // The produced type is tested before the fallback flag: asked for TextAsset under ".json",
        // the text decoder counts as exact although it is a fallback.
        if (*it->produces == wanted)
            exact.push_back(&*it);
        else if (it->fallback)
            fallbacks.push_back(&*it);
        else
            others.push_back(&*it);
    }
    exact.insert(exact.end(), others.begin(), others.end());
    exact.insert(exact.end(), fallbacks.begin(), fallbacks.end());
    return exact;
}

bool AssetTypes::Known(std::string_view extension) {
    return State().by_extension.count(AsciiLower(extension)) != 0;
}

std::shared_ptr<Asset> AssetTypes::Decode(const AssetSource &source, const std::type_info &wanted,
                                          AssetFilter filter, int *decoder_id) {
    // An asset that refers back to itself, directly or through others, would never end.
    static std::vector<std::string> decoding;
    // Sources are told apart by their origin text alone, so two different files must not share
    // one.
    if (std::find(decoding.begin(), decoding.end(), source.origin) != decoding.end())
        throw Error(source.origin + " refers back to itself");
    decoding.push_back(source.origin);
    // Pops on every way out, a decoder's throw included. Otherwise the origin would stay listed
    // and the next decode of that file would be refused as circular.
    struct Pop {
        ~Pop() { decoding.pop_back(); }
    } pop;
    for (const Decoder *decoder : For(source.extension, wanted)) {
        std::shared_ptr<Asset> asset = decoder->decode(source);
        // A null or an asset of the wrong type passes the turn to the next decoder; a thrown error
        // ends the search.
        if (asset && filter(*asset)) {
            if (asset->name().empty()) asset->set_name(source.name);
            if (decoder_id) *decoder_id = decoder->id;
            return asset;
        }
    }
    return nullptr;
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    // Only A to Z change, whatever the locale, so the bytes of multi-byte UTF-8 letters pass
    // through as they are.
    for (char &c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// The result is a view into the argument and lives no longer than that text.
std::string_view AssetFileName(std::string_view name) {
    std::size_t slash = name.find_last_of('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::string AssetExtension(std::string_view file_name) {
    std::string_view base = AssetFileName(file_name);
    std::size_t dot = base.find_last_of('.');
    // A leading dot belongs to the name: ".bytes" has no extension, while "a.b.TXT" gives ".txt".
    if (dot == std::string_view::npos || dot == 0) return {};
    return AsciiLower(base.substr(dot));
}

std::string AssetStem(std::string_view file_name) {
    std::string_view base = AssetFileName(file_name);
    std::size_t dot = base.find_last_of('.');
    // The same test as in AssetExtension, so a name without an extension is its own stem.
    if (dot == std::string_view::npos || dot == 0) return std::string(base);
    return std::string(base.substr(0, dot));
}

}  // namespace eng
