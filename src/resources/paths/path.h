#pragma once
/// The scripts' view of the client's folders and file names. PATH gives the folders (the
/// package, its streaming files, persistent data, the cache, the downloaded resources) and
/// the parts of a path; ResPath tells where a resource is read from: the downloaded copy
/// when there is one, else the package's.

#include <string>

#include "engine/core/reflect_marks.h"

class REFLECTED PATH {
public:
    /// The application package folder.
    static std::string dataPath();
    static std::string streamingAssetsPath();
    static std::string persistentDataPath();
    static std::string temporaryCachePath();
    /// The package's built-in resources.
    static std::string resourcesPath();
    /// Where downloaded resources are kept.
    static std::string downloadPath();

    /// `a` and `b` joined by one "/".
    static std::string Combine(const std::string &a, const std::string &b);
    static std::string GetFileName(const std::string &path);
    static std::string GetFileNameWithoutExtension(const std::string &path);
    /// The extension with its dot, "" when there is none.
    static std::string GetExtension(const std::string &path);
    static std::string GetDirectoryName(const std::string &path);
    static bool FileExists(const std::string &path);
};

class REFLECTED ResPath {
public:
    /// The file of a resource ("UI/Panel_Login.ab"): the downloaded one when it exists,
    /// else the package's local resources ("LocalRes/").
    static std::string GetLocalPath(const std::string &resName);
    static bool IsDownloaded(const std::string &resName);
    /// The downloaded copy's file, whether or not it exists.
    static std::string GetDownloadPath(const std::string &resName);
    /// The package's copy's file.
    static std::string GetPackagePath(const std::string &resName);
    /// The bundle that holds a resource path of the version list.
    static std::string GetBundlePath(const std::string &resPath);
};
