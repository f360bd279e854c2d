#pragma once
/// The audio and movie middleware's file layer: where its global configuration file, its
/// cue sheets and its movies are read from. With hot-updated resources a file is taken
/// from the downloaded resources when it is there and from the copy the package ships
/// under "LocalRes/" otherwise. The sheet registry itself (by name, with the data of its
/// file pair) is the middleware's own, kept here in the least form its callers need.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/reflect_marks.h"

/// A source of middleware files other than the folders; the client passes none.
class CriFsBinder {};

/// The loaded data of one cue sheet: where its two files were read and their bytes.
class CriAtomExAcb {
public:
    std::string acbPath;
    std::string awbPath;
    std::string acbBytes;
    std::optional<std::string> awbBytes;  ///< Absent when the wave bank is missing.
};

/// One registered cue sheet.
class CriAtomCueSheet {
public:
    std::string name;
    std::string acbFile;
    std::string awbFile;
    /// Null when the cue-sheet file could not be read.
    std::shared_ptr<CriAtomExAcb> acb;
};

class REFLECTED CriAtom {
public:
    /// Resources come from hot-update bundles.
    static inline bool updateMode = false;
    /// The folder of downloaded resources: the persistent resource folder + "Assets/".
    static inline std::string localPath;
    /// The folder above the persistent resource folder: its "../".
    static inline std::string localRootPath;
    /// The streaming-assets folder; in update mode its "LocalRes/".
    static inline std::string streamingAssetPath;
    /// The quality level of movie playback.
    static inline std::int32_t movieQuality = 0;

    /// Fixes the folders; once at start-up, before the middleware's set-up object.
    static void InitCustomConfig(bool updateMode, const std::string &localPath);
    /// Registers the global configuration file found by the lookup; false when unreadable.
    static bool CustomLoadAcfFile(const std::string &acfFile);
    /// Loads one sheet's file pair, each file looked up on its own; null when the cue-sheet
    /// file cannot be read.
    HIDDEN static std::shared_ptr<CriAtomExAcb> CustomLoadAcbFile(const std::string &acbFile,
                                                                  const std::string &awbFile,
                                                                  CriFsBinder *binder);
    static std::string GetCustomMoviePath(const std::string &path);

    // ---- The middleware's sheet registry ----

    /// Registers the sheet under its name (replacing one of that name), then loads its data.
    HIDDEN static std::shared_ptr<CriAtomCueSheet> AddCueSheet(const std::string &name,
                                                               const std::string &acbFile,
                                                               const std::string &awbFile,
                                                               CriFsBinder *binder);
    static void RemoveCueSheet(const std::string &name);
    HIDDEN static std::shared_ptr<CriAtomCueSheet> GetCueSheet(const std::string &name);
    /// The path of the registered global configuration file; "" before one.
    static const std::string &RegisteredAcfPath() { return registeredAcf_; }

private:
    static inline std::string registeredAcf_;
    static inline std::map<std::string, std::shared_ptr<CriAtomCueSheet>> cueSheets_;
};
