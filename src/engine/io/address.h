#pragma once
/// Addresses that the HTTP client and the bundle opener accept. Besides "http://" and
/// "https://" there are local ones:
///   "file://" + path                       a local file (the path as it stands, not encoded)
///   "jar:file://" + package + "!assets/" + name
///                                          a file inside the application package folder
///                                          ("!/assets/" is read the same way)
///   a plain path                           a local file
/// A name inside the package may not climb out of it.

#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

struct ResolvedAddress {
    enum class Kind { LocalFile, Network, Invalid };
    Kind kind = Kind::Invalid;
    std::filesystem::path file;  ///< For LocalFile.
    std::string error;           ///< For Invalid.
};

ResolvedAddress ResolveAddress(std::string_view address);

/// The address of the package's streaming folder, ending with "!assets/".
std::string StreamingFolderAddress();

}  // namespace eng
