#include "presentation/media/cri_mana_player.h"

#include "engine/io/confinement.h"
#include "presentation/media/cri_atom.h"

bool CriManaPlayer::SetFile(CriFsBinder *binder, const std::string &path, SetMode setMode) {
    std::string file = binder ? path : CriAtom::GetCustomMoviePath(path);
    // A name inside a binder is the binder's; a path is looked at now, since the file opens
    // when the movie starts, outside a script's call.
    if (!binder && !file.empty())
        file = eng::ConfinePath(file, eng::FileAccess::Read, "CriManaPlayer.SetFile");
    if (setMode == SetMode::New) {
        moviePath = file;
        return true;
    }
    // The play list takes every file it is given.
    playList.push_back({file, setMode == SetMode::AppendRepeatedly});
    return true;
}
