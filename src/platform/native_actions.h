#pragma once
/// Native actions handed to the scripts as functions, such as the confirm and cancel
/// actions of a tips window. The actions of one group are kept by number until one of
/// them runs; then the whole group is forgotten, so each group runs at most once.

#include <functional>
#include <map>
#include <vector>

#include "engine/core/reflect_marks.h"
#include "engine/lua/lua_ref.h"

namespace eng {
class LuaState;
}

class REFLECTED NativeActions {
public:
    /// One script function for each action, in order, all of one group.
    HIDDEN static std::vector<eng::LuaFunction> ToScript(eng::LuaState &state,
                                                         std::vector<std::function<void()>> actions);
    /// Runs action `index` of group `group` and forgets the group; an unknown one does nothing.
    static void Run(int group, int index);
    /// Groups made and not yet run.
    static int pendingGroups() { return int(groups_.size()); }

private:
    static inline std::map<int, std::vector<std::function<void()>>> groups_;
    static inline int next_ = 0;
};
