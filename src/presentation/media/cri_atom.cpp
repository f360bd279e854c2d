/*
 * Decides which file on disk an audio or movie name means and loads cue sheet data from there.
 * InitCustomConfig has to run first, since it sets the mode and the static folders the lookups
 * read. In update mode a downloaded file wins over the package's copy; otherwise names resolve
 * below the streaming folder. Loaded sheets are kept by name until removed or replaced.
 */
#include "presentation/media/cri_atom.h"

#include <filesystem>

#include "engine/io/confinement.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"

namespace {

constexpr const char *kRelicFolder = "/Relic/";

/// The two parts with one separator between them; a rooted second part stands alone.
std::string Combine(const std::string &folder, const std::string &name) {
    // "a" and "b" give "a/b", "a/" and "b" give the same, and "/b" ignores the folder.
    if (folder.empty() || (!name.empty() && name.front() == '/')) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool FileExists(const std::string &path) {
    std::error_code error;
    // The error_code overload reports a failed query as false instead of throwing.
    return std::filesystem::is_regular_file(path, error);
}

std::string StreamingFolder() { return eng::Folders::streaming().string(); }

/// A downloaded file when there is one, else the package's copy.
std::string Downloaded(const std::string &name) {
    // Plain joining works because InitCustomConfig ends both folders with a slash in update mode,
    // the only mode that calls this.
    std::string local = CriAtom::localPath + name;
    return FileExists(local) ? local : CriAtom::streamingAssetPath + name;
}

/// What the middleware reads for a name: itself when rooted, else below its folder.
std::string Resolved(const std::string &path) { return Combine(StreamingFolder(), path); }

std::optional<std::string> ReadWhole(const std::string &given) {
    // The path is confined first, so the existence check and the read both use the result.
    const std::string path = eng::ConfinePath(given, eng::FileAccess::Read, "CriAtom.CustomLoadAcbFile");
    if (!FileExists(path)) return std::nullopt;
    auto bytes = eng::ReadFile(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace

void CriAtom::InitCustomConfig(bool update, const std::string &folder) {
    updateMode = update;
    // The folder must end with a slash, as the parts are simply joined: "/data/" gives
    // "/data/Assets/" and "/data/../".
    localPath = folder + "Assets/";
    localRootPath = folder + "../";
    streamingAssetPath = StreamingFolder();
    if (update) streamingAssetPath = Combine(streamingAssetPath, "LocalRes/");
}

bool CriAtom::CustomLoadAcfFile(const std::string &acfFile) {
    std::string path;
    if (updateMode) {
        std::string local = localPath + acfFile;
        path = FileExists(local) ? local : Combine(streamingAssetPath, acfFile);
    } else {
        path = Combine(StreamingFolder(), acfFile);
    }
    path = eng::ConfinePath(path, eng::FileAccess::Read, "CriAtom.CustomLoadAcfFile");
    // On failure registeredAcf_ keeps the path of the last successful call.
    if (!FileExists(path)) return false;
    registeredAcf_ = path;
    return true;
}

std::shared_ptr<CriAtomExAcb> CriAtom::CustomLoadAcbFile(const std::string &acbFile,
                                                         const std::string &awbFile, CriFsBinder *) {
    auto acb = std::make_shared<CriAtomExAcb>();
    if (updateMode) {
        acb->acbPath = Downloaded(acbFile);
        acb->awbPath = Downloaded(awbFile);
    } else {
        acb->acbPath = Resolved(acbFile);
        acb->awbPath = Resolved(awbFile);
    }
    auto bytes = ReadWhole(acb->acbPath);
    // The ACB is required, and without it there is no result. The AWB is optional: if it cannot be
    // read, awbBytes is left without a value and the ACB is still returned.
    if (!bytes) return nullptr;
    acb->acbBytes = std::move(*bytes);
    acb->awbBytes = ReadWhole(acb->awbPath);
    return acb;
}

std::string CriAtom::GetCustomMoviePath(const std::string &path) {
    if (updateMode) {
        // Downloaded relic videos lie beside the resource folder, not in it. Its "../" is
        // resolved by text, since the resource folder need not exist.
        std::string candidate = path.find(kRelicFolder) != std::string::npos
                                    ? std::filesystem::path(localRootPath + path).lexically_normal().string()
                                    : localPath + path;
        if (FileExists(candidate)) return candidate;
        // The package path is returned without checking that the file exists.
        return Combine(streamingAssetPath, path);
    }
    // Rooted paths, and those with a colon such as a URL, pass through unchanged, as does an empty
    // one.
    bool relative = !path.empty() && path.front() != '/' && path.find(':') == std::string::npos;
    return relative ? Combine(StreamingFolder(), path) : path;
}

std::shared_ptr<CriAtomCueSheet> CriAtom::AddCueSheet(const std::string &name, const std::string &acbFile,
                                                      const std::string &awbFile, CriFsBinder *binder) {
    auto sheet = std::make_shared<CriAtomCueSheet>();
    sheet->name = name;
    sheet->acbFile = acbFile;
    sheet->awbFile = awbFile;
    // The sheet is registered before loading and stays registered if loading fails, so callers
    // must test acb as well as the sheet. A sheet already under this name is replaced.
    cueSheets_[name] = sheet;
    sheet->acb = CustomLoadAcbFile(acbFile, awbFile, binder);
    return sheet;
}

// An unknown name does nothing. Whoever still holds the shared pointer keeps the sheet alive.
void CriAtom::RemoveCueSheet(const std::string &name) { cueSheets_.erase(name); }

std::shared_ptr<CriAtomCueSheet> CriAtom::GetCueSheet(const std::string &name) {
    auto found = cueSheets_.find(name);
    return found == cueSheets_.end() ? nullptr : found->second;
}
