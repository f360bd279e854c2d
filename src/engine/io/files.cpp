/*
 * Reads, writes and deletes whole files through POSIX calls, reporting failures as values instead
 * of exceptions. A write goes through a fixed chain: the parent folders are made, the bytes go to
 * a temporary sibling and on to the disk, the sibling is renamed over the target, and the folder
 * is synced last. No state is kept between calls, and the existence and time queries treat a
 * failed lookup as absence.
 */
#include "engine/io/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace eng {
namespace {

std::string Reason(const std::filesystem::path &path, std::string_view what, int err) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

/// Writes all bytes, resuming after short writes and interrupted calls.
bool WriteAll(int fd, const void *data, std::size_t size) {
    const char *at = static_cast<const char *>(data);
    // A short write moves on by what was taken: of 100000 bytes with 65536 accepted, 34464 remain
    // for the next round. A size of 0 succeeds without a call, which leaves an empty file.
    while (size > 0) {
        ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= std::size_t(n);
    }
    return true;
}

// A rename lives in the folder's own data, so the folder needs its own fsync to survive a power
// cut. This is best effort, since the new content is already in place. An empty path stands for
// the working folder.
void SyncFolder(const std::filesystem::path &folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::optional<Bytes> ReadFile(const std::filesystem::path &path, std::string *error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = Reason(path, "cannot read", errno);
        return std::nullopt;
    }
    // Asking the open descriptor, not the path, describes the very file that is read below, even
    // if the name is replaced meanwhile.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        if (error) *error = Reason(path, "cannot read", EISDIR);
        return std::nullopt;
    }
    Bytes bytes;
    // The size is only a hint for the allocation. The loop reads until read() returns 0, so a file
    // that grows or shrinks meanwhile still comes out as far as its end.
    bytes.reserve(std::size_t(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Kept before close(), which may overwrite errno.
            int read_error = errno;
            ::close(fd);
            if (error) *error = Reason(path, "cannot read", read_error);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

std::optional<std::string> ReadTextFile(const std::filesystem::path &path, std::string *error) {
    auto bytes = ReadFile(path, error);
    if (!bytes) return std::nullopt;
    // The bytes are taken over as they are, with no conversion of line ends or encoding.
    return std::string(bytes->begin(), bytes->end());
}

IoResult WriteFileAtomically(const std::filesystem::path &path, const void *data, std::size_t size) {
    std::filesystem::path folder = path.parent_path();
    if (!folder.empty()) {
        IoResult made = CreateFolders(folder);
        if (!made) return made;
    }
    // The temporary name is unique per process, so two processes never share one.
    std::filesystem::path temp = path;
    // For process 4321, "save.json" is written as "save.json.tmp-4321". It stays in the target's
    // folder because rename() cannot cross file systems.
    temp += ".tmp-" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return IoResult::Fail(Reason(path, "cannot write", errno));
    // The flush has to come before the rename, or a crash could leave the final name pointing at
    // content that never reached the disk.
    bool written = WriteAll(fd, data, size) && ::fsync(fd) == 0;
    int write_error = errno;
    // close() can report a late write error. It counts only when the earlier steps succeeded, so
    // the first failure is the one reported.
    if (::close(fd) != 0 && written) {
        written = false;
        write_error = errno;
    }
    if (!written) {
        ::unlink(temp.c_str());
        return IoResult::Fail(Reason(path, "cannot write", write_error));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int rename_error = errno;
        ::unlink(temp.c_str());
        return IoResult::Fail(Reason(path, "cannot replace", rename_error));
    }
    SyncFolder(folder);
    return {};
}

IoResult DeleteFile(const std::filesystem::path &path) {
    if (::unlink(path.c_str()) != 0) return IoResult::Fail(Reason(path, "cannot delete", errno));
    return {};
}

IoResult CreateFolders(const std::filesystem::path &path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) return IoResult::Fail("cannot create folder " + path.string() + ": " + ec.message());
    // Checked apart from the creation, so success means that a folder stands at the path, whether
    // new or old.
    if (!std::filesystem::is_directory(path, ec))
        return IoResult::Fail("cannot create folder " + path.string() + ": a file stands there");
    return {};
}

bool FileExists(const std::filesystem::path &path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool FolderExists(const std::filesystem::path &path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

std::optional<std::time_t> LastWriteTime(const std::filesystem::path &path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    // Whole seconds only: two writes within the same second give the same time.
    return info.st_mtime;
}

}  // namespace eng
