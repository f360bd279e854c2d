#pragma once
/// The middleware's movie player as far as its file goes: the file it plays and its play
/// list. The set-file step applies the movie path lookup of the file layer (cri_atom.h)
/// when no binder is given.

#include <string>
#include <vector>

#include "engine/core/reflect_marks.h"

class CriFsBinder;

class REFLECTED CriManaPlayer {
public:
    enum class REFLECTED SetMode { New = 0, Append = 1, AppendRepeatedly = 2 };

    struct REFLECTED PlayListEntry {
        std::string path;
        bool repeat = false;
    };

    /// The file that plays now.
    std::string moviePath;
    /// Files added after it, in order.
    std::vector<PlayListEntry> playList;

    /// New replaces the file; Append adds it to the play list once, AppendRepeatedly to
    /// repeat. True when the file was taken.
    HIDDEN bool SetFile(CriFsBinder *binder, const std::string &path, SetMode setMode);
    bool SetFile(const std::string &path, SetMode setMode) { return SetFile(nullptr, path, setMode); }
};
