#include "presentation/media/cri_mana_player.h"

#include "presentation/media/cri_atom.h"

bool CriManaPlayer::SetFile(CriFsBinder *binder, const std::string &path, SetMode setMode) {
    std::string file = binder ? path : CriAtom::GetCustomMoviePath(path);
    if (setMode == SetMode::New) {
        moviePath = file;
        return true;
    }
    // The play list takes every file it is given.
    playList.push_back({file, setMode == SetMode::AppendRepeatedly});
    return true;
}
