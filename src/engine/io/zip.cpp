/*
 * Reads and writes ZIP archives through libzip. A ZipReader lists the entry names when it opens
 * and unpacks an entry into memory on request. A ZipWriter just gathers entries; Finish builds the
 * whole archive in memory, and WriteTo puts that on disk. Unzip goes over the names before it
 * writes anything, then confines, creates and fills each place in turn. Errors in opening or
 * reading an archive come back as text, while Finish throws.
 */
#include "engine/io/zip.h"

#include <zip.h>

#include <algorithm>
#include <system_error>

#include "engine/core/error.h"
#include "engine/io/confinement.h"

namespace eng {
namespace {

// An entry that claims 3000000 bytes gets 1048576 reserved at first.
constexpr zip_uint64_t kMostReserved = 1 << 20;

std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // Copied into a string first, because the message belongs to the error object released on the
    // next line.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string ZipErrorText(zip_error_t *error) { return zip_error_strerror(error); }

/// True when the entry name stays inside the folder it is unpacked into.
bool IsContainedName(std::string_view name) {
    // Backslashes are refused outright, since some systems take them as folder separators and
    // others as part of a name.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    // Resolves the dots without looking at the disk: "a/../b" becomes "b" and passes, while
    // "a/../../b" becomes "../b" and is refused for its first part.
    std::filesystem::path normal = std::filesystem::path(name).lexically_normal();
    auto first = normal.begin();
    return first == normal.end() || (*first != ".." && !normal.is_absolute());
}

}  // namespace

// Owns the libzip handle. Discarding closes it without writing, which suits an archive that is
// only read.
struct ZipReader::Archive {
    zip_t *zip = nullptr;
    ~Archive() {
        if (zip) zip_discard(zip);
    }
};

ZipReader::ZipReader(std::unique_ptr<Archive> archive, std::string label)
    : archive_(std::move(archive)), label_(std::move(label)) {
    zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(archive_->zip, zip_uint64_t(i), 0);
        // A name that libzip cannot give is kept as "", so positions in names_ match the archive's
        // indexes.
        names_.emplace_back(name ? name : "");
    }
}

ZipReader::~ZipReader() = default;

// Opens the archive that fills the file from offset to its end, so data may stand in front of it.
// On failure it returns null and, when error is given, a text that starts with the path.
std::unique_ptr<ZipReader> ZipReader::OpenFile(const std::filesystem::path &path, std::uint64_t offset,
                                               std::string *error) {
    auto fail = [&](const std::string &why) -> std::unique_ptr<ZipReader> {
        if (error) *error = path.string() + ": " + why;
        return nullptr;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return fail("no such file");
    std::uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) return fail(ec.message());
    // Also keeps the subtraction below from wrapping. A file of 1000 bytes with offset 400 leaves
    // an archive of 600.
    if (size <= offset) return fail("the file ends before its archive (" + std::to_string(size) + " bytes)");
    zip_error_t zip_error;
    zip_error_init(&zip_error);
    zip_source_t *source =
        zip_source_file_create(path.c_str(), offset, zip_int64_t(size - offset), &zip_error);
    if (!source) {
        std::string why = ZipErrorText(&zip_error);
        zip_error_fini(&zip_error);
        return fail(why);
    }
    auto archive = std::make_unique<Archive>();
    // On success the archive takes over the source. On failure the source still belongs to this
    // function, hence the release below. ZIP_CHECKCONS asks for stricter consistency checks on
    // opening.
    archive->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zip_error);
    if (!archive->zip) {
        zip_source_free(source);
        std::string why = ZipErrorText(&zip_error);
        zip_error_fini(&zip_error);
        return fail(why);
    }
    zip_error_fini(&zip_error);
    return std::unique_ptr<ZipReader>(new ZipReader(std::move(archive), path.string()));
}

bool ZipReader::Contains(std::string_view name) const {
    // The copy supplies the terminating zero that libzip needs and a string_view need not have.
    return zip_name_locate(archive_->zip, std::string(name).c_str(), 0) >= 0;
}

void ZipReader::SetPassword(const std::string &password) {
    // Null takes the default password away again, so an empty text means no password.
    zip_set_default_password(archive_->zip, password.empty() ? nullptr : password.c_str());
}

// Unpacks one entry completely into memory. Whichever step fails, the result is nullopt and the
// bytes read so far are dropped.
std::optional<Bytes> ZipReader::Read(std::string_view name, std::string *error) const {
    std::string entry(name);
    auto fail = [&](const std::string &why) -> std::optional<Bytes> {
        if (error) *error = label_ + ": entry " + entry + ": " + why;
        return std::nullopt;
    };
    zip_int64_t index = zip_name_locate(archive_->zip, entry.c_str(), 0);
    if (index < 0) return fail("no such entry");
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_->zip, zip_uint64_t(index), 0, &stat) != 0)
        return fail(ZipErrorText(zip_get_error(archive_->zip)));
    zip_file_t *file = zip_fopen_index(archive_->zip, zip_uint64_t(index), 0);
    if (!file) return fail(ZipErrorText(zip_get_error(archive_->zip)));
    Bytes bytes;
    // The stored size is only a claim until the bytes are read: room is made for at most
    // kMostReserved up front, and a larger entry grows as it arrives.
    if (stat.valid & ZIP_STAT_SIZE)
        bytes.reserve(std::size_t(std::min<zip_uint64_t>(stat.size, kMostReserved)));
    std::uint8_t chunk[1 << 16];
    for (;;) {
        // A negative count is an error, 0 the end of the entry, and anything else the number of
        // bytes now in chunk.
        zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
        if (n < 0) {
            // The message belongs to the open file, so it is copied before the file is closed.
            std::string why = ZipErrorText(zip_file_get_error(file));
            zip_fclose(file);
            return fail(why);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // Closing checks the CRC of what was read.
    int closed = zip_fclose(file);
    // The bytes are complete by now, yet a failed check still discards them.
    if (closed != 0) return fail(ZipErrorText(closed));
    return bytes;
}

ZipWriter::ZipWriter() = default;
ZipWriter::~ZipWriter() = default;

// Adding a name again replaces its bytes and keeps its place in the order. The search goes through
// the whole list, so its cost grows with the number of entries.
void ZipWriter::Add(std::string_view name, std::string_view bytes) {
    for (auto &entry : entries_) {
        if (entry.name == name) {
            entry.bytes = std::string(bytes);
            entry.folder = false;
            return;
        }
    }
    entries_.push_back({std::string(name), std::string(bytes), false});
}

void ZipWriter::AddFolder(std::string_view name) {
    std::string folder(name);
    // The trailing slash marks a folder in a ZIP archive: "docs" and "docs/" are both stored as
    // "docs/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    entries_.push_back({folder, {}, true});
}

// Builds the archive from the gathered entries and leaves them in place. Throws Error when a step
// fails.
Bytes ZipWriter::Finish() {
    zip_error_t zip_error;
    zip_error_init(&zip_error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &zip_error);
    if (!buffer) throw Error("zip: " + ZipErrorText(&zip_error));
    // Opening hands one reference to the archive, which closing gives up. This second one keeps
    // the buffer alive so that it can be read back afterwards.
    zip_source_keep(buffer);
    zip_t *zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &zip_error);
    if (!zip) {
        // The failed open took no reference, so both are released here: the one from creation and
        // the one from zip_source_keep.
        zip_source_free(buffer);
        zip_source_free(buffer);
        std::string why = ZipErrorText(&zip_error);
        zip_error_fini(&zip_error);
        throw Error("zip: " + why);
    }
    zip_error_fini(&zip_error);
    // Always throws, so nothing after a call to it runs. Callers build the message first, because
    // its text belongs to the archive discarded here.
    auto abandon = [&](const std::string &why) {
        zip_discard(zip);
        zip_source_free(buffer);
        throw Error("zip: " + why);
    };
    for (auto &entry : entries_) {
        if (entry.folder) {
            if (zip_dir_add(zip, entry.name.c_str(), ZIP_FL_ENC_UTF_8) < 0)
                abandon(entry.name + ": " + ZipErrorText(zip_get_error(zip)));
            continue;
        }
        // The buffer source copies nothing: the entry's bytes live until zip_close.
        zip_source_t *data = zip_source_buffer(zip, entry.bytes.data(), entry.bytes.size(), 0);
        if (!data || zip_file_add(zip, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            // The archive owns the data source only once the entry has been added; until then it
            // has to be released here.
            if (data) zip_source_free(data);
            abandon(entry.name + ": " + ZipErrorText(zip_get_error(zip)));
        }
    }
    // The entries are read and compressed here, so errors in them can surface this late. A failed
    // close leaves the archive open, which is why abandon may still discard it.
    if (zip_close(zip) != 0) abandon(ZipErrorText(zip_get_error(zip)));
    Bytes out;
    zip_stat_t stat;
    zip_stat_init(&stat);
    bool readable = zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0;
    if (readable) {
        out.resize(std::size_t(stat.size));
        zip_int64_t n = out.empty() ? 0 : zip_source_read(buffer, out.data(), out.size());
        // A short read counts as a failure, so a cut-off archive is not returned.
        readable = n == zip_int64_t(out.size());
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    if (!readable) throw Error("zip: cannot read the written archive back");
    return out;
}

IoResult ZipWriter::WriteTo(const std::filesystem::path &path) {
    // Built completely before the file is touched: if this throws, whatever stood at the path
    // remains.
    Bytes bytes = Finish();
    return WriteFileAtomically(path, bytes);
}

// Unpacks in archive order and stops at the first failure; files written before it stay in the
// folder.
IoResult Unzip(const std::filesystem::path &archive, const std::filesystem::path &folder,
               const std::string &password, bool overwrite) {
    std::string error;
    const std::string file = ConfinePath(archive.string(), FileAccess::Read, "Unzip");
    auto reader = ZipReader::OpenFile(file, 0, &error);
    if (!reader) return IoResult::Fail(error);
    reader->SetPassword(password);
    // A pass of its own ahead of the writing, so one bad name leaves the folder untouched.
    for (const auto &name : reader->names())
        if (!IsContainedName(name))
            return IoResult::Fail(archive.string() + ": entry " + name + " would land outside the folder");
    std::filesystem::path target = folder.empty() ? std::filesystem::current_path() : folder;
    for (const auto &name : reader->names()) {
        // Each place on its own: a link already in the folder may lead elsewhere.
        const std::filesystem::path place = ConfinePath(
            (target / std::filesystem::path(name).lexically_normal()).string(), FileAccess::Write, "Unzip");
        // The name cannot be empty here, because IsContainedName refused empty names above.
        if (name.back() == '/') {
            if (IoResult made = CreateFolders(place); !made) return made;
            continue;
        }
        // An archive need not list its folders, so the parent is made for each file.
        if (IoResult made = CreateFolders(place.parent_path()); !made) return made;
        // Skipped before reading, so an existing file costs no unpacking and a damaged entry
        // behind it goes unnoticed.
        if (!overwrite && FileExists(place)) continue;
        auto bytes = reader->Read(name, &error);
        if (!bytes) return IoResult::Fail(error);
        if (IoResult written = WriteFileAtomically(place, *bytes); !written) return written;
    }
    return {};
}

}  // namespace eng
