#pragma once
/// Typed data assets: ".asset" files holding one JSON object whose "type" names a data
/// class and whose other keys are its fields. A class registered here reads its own
/// fields; for any other type name the installed reader (the type registry's) makes the
/// object. An unknown type is a load error that names the file.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"

namespace eng {

class DataAsset : public Asset {
public:
    /// The "type" the asset was stored with.
    const std::string &type_name() const { return type_name_; }
    void set_type_name(std::string type) { type_name_ = std::move(type); }

    /// Reads the stored fields (the JSON object without "type"). Throws eng::Error for
    /// a field it cannot take.
    virtual void Read(const nlohmann::ordered_json &fields);

private:
    std::string type_name_;
};

using DataAssetFactory = std::function<std::shared_ptr<DataAsset>()>;
/// Makes and fills the object for a type name no factory knows; null when it does not
/// know the type either.
using DataAssetReader = std::function<std::shared_ptr<DataAsset>(
    std::string_view type, const nlohmann::ordered_json &fields, std::string_view origin)>;

void RegisterDataAssetType(std::string type, DataAssetFactory factory);
template <class T>
void RegisterDataAssetType(std::string type) {
    RegisterDataAssetType(std::move(type), [] { return std::make_shared<T>(); });
}
void SetDataAssetReader(DataAssetReader reader);

/// Decodes an ".asset" file's bytes. Throws eng::Error naming `origin` for malformed
/// JSON, a missing or unknown type, or a field the class rejects.
std::shared_ptr<DataAsset> DecodeDataAsset(std::string_view bytes, std::string_view origin);

}  // namespace eng
