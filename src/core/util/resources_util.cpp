/*
 * Forwards loads to the engine's resource loader as plain assets: one at once, one through a
 * callback, or all at a path.
 */
#include "core/util/resources_util.h"

#include "engine/assets/resources.h"

std::shared_ptr<eng::Asset> ResourcesUtil::Load(const std::string &path, const std::string &) {
    return eng::Resources::Load<eng::Asset>(path);
}

void ResourcesUtil::LoadAsync(const std::string &path, const std::string &,
                              std::function<void(std::shared_ptr<eng::Asset>)> callback) {
    auto request = eng::Resources::LoadAsync<eng::Asset>(path);
    request->OnCompleted([callback](eng::AsyncOperation &operation) {
        // An operation that is not an asset request gives the callback null; an empty callback is
        // skipped.
        auto *done = dynamic_cast<eng::AssetRequest *>(&operation);
        if (callback) callback(done ? done->asset() : nullptr);
    });
}

std::vector<std::shared_ptr<eng::Asset>> ResourcesUtil::LoadAll(const std::string &path) {
    return eng::Resources::LoadAll<eng::Asset>(path);
}
