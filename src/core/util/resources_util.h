#pragma once
/// The resource loader's fallback for resources inside the application package: the
/// first resource at a path, of whatever type (the extension and type arguments are the
/// resource loader's and are not used here).

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Asset;
}

class ResourcesUtil {
public:
    static std::shared_ptr<eng::Asset> Load(const std::string &path, const std::string &ext = "");
    /// Starts a load; the callback receives the resource, or null, when it completes.
    static void LoadAsync(const std::string &path, const std::string &ext,
                          std::function<void(std::shared_ptr<eng::Asset>)> callback);
    static std::vector<std::shared_ptr<eng::Asset>> LoadAll(const std::string &path);
};
