#pragma once
/// Layer names by number (0 to 31). "Default" is 0 and "UI" 5 unless content renames them.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect_marks.h"

namespace eng {

class REFLECTED Layers {
public:
    /// The layer's number, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// The layer's name, or "" when it has none.
    static std::string LayerToName(int layer);
    /// Names a layer; an empty name clears it. Numbers outside 0-31 are ignored.
    static void Define(int layer, std::string name);
    /// The bit mask of the named layers; unknown names add nothing.
    static int GetMask(const std::vector<std::string> &names);
    /// Back to the engine's own names, as content that defined its layers is unloaded.
    HIDDEN static void Reset();
    /// Counts the changes to the names, so a cache of layer numbers knows when to look again.
    HIDDEN static int revision();
};

}  // namespace eng
