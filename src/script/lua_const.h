#pragma once
/// The script host's switches and folders. They are copied from the client switches the
/// first time the host touches them (Touch) and are not read again; only OpenLuaSocket
/// changes one afterwards.

#include <string>

#include "engine/core/reflect_marks.h"

class REFLECTED LuaConst {
public:
    static inline std::string luaDir;    ///< Package + "/Lua"; not used by the client.
    static inline std::string toluaDir;  ///< The binding layer's own scripts; not used.
    static inline std::string osDir = "Android";
    static inline std::string luaResDir;  ///< Persistent data + "/Android/Lua".
    static inline bool openLuaSocket = false;
    static inline bool openLuaDebugger = false;
    static inline bool LuaByteMode = true;    ///< Exported to the scripts as "_LuaEncode".
    static inline bool LuaBundleMode = true;  ///< Scripts come from the script bundle.
    static inline bool DebugMode = false;     ///< With bundle mode off: the resource loader.
    static inline std::string LuaProfilerPath;

    /// Sets the fields from the client switches and folders, once per process.
    static void Touch();
    /// Sets them again (tests change the switches between cases).
    HIDDEN static void Reset();
};
