#pragma once
/// A loaded scene: a name, a path, a build index and its root objects in order.

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"

namespace eng {

class Object;

class REFLECTED Scene final : public Entity {
public:
    std::string name() const { return name_; }
    /// The bundle path or file it came from; "" for a scene made in code.
    std::string path() const { return path_; }
    /// Its place in the package's scene list, or -1.
    int buildIndex() const { return build_index_; }
    bool isLoaded() const { return loaded_; }
    int rootCount() const { return int(roots_.size()); }
    std::vector<Handle<Object>> GetRootObjects() const;

    HIDDEN const std::vector<Object *> &roots() const { return roots_; }
    HIDDEN Scene(std::string name, std::string path, int buildIndex);

private:
    friend struct SceneWorld;
    friend class SceneManager;
    void Kill() { Invalidate(); }
    std::string name_;
    std::string path_;
    int build_index_;
    bool loaded_ = false;
    bool unloading_ = false;
    std::vector<Object *> roots_;
};

}  // namespace eng
