/*
 * Keeps typed values in memory and carries them to and from a JSON file. The constructor loads the
 * file once and takes over the cells that pass the type and range checks. Setters and deletions
 * change the map and mark it dirty; Save writes the whole map and clears the mark after a
 * successful write. The shared store hooks Save to the application's quitting and to process exit.
 */
#include "engine/io/preferences.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/io/folders.h"

namespace eng {
namespace {

// Each value is stored as a one-key object whose key tells the type.
constexpr const char *kInt = "int";
constexpr const char *kFloat = "float";
constexpr const char *kText = "text";

// May run twice in one process. The second run costs nothing when nothing changed in between,
// because Save returns early on a clean store.
void SaveSharedAtExit() {
    IoResult saved = Preferences::Shared().Save();
    if (!saved) LogError("preferences: " + saved.error);
}

}  // namespace

Preferences &Preferences::Shared() {
    // Must be constructed before the atexit call below: exit work runs in reverse order, so the
    // save then comes before this object's destructor.
    static Preferences shared(Folders::persistent_data() / "preferences.json");
    // Saved when the application quits in order, and again at exit for any later change.
    static bool hooked = (std::atexit(SaveSharedAtExit), Application::AddQuitting(&SaveSharedAtExit), true);
    (void)hooked;
    return shared;
}

// Loading does not mark the store dirty, so a store that is only read is not written back.
Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void Preferences::Load() {
    if (!FileExists(file_)) return;
    std::string error;
    auto text = ReadTextFile(file_, &error);
    if (!text) {
        LogError("preferences: " + error);
        return;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so ends in the branch below.
    nlohmann::ordered_json root = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (!root.is_object()) {
        LogError("preferences: " + file_.string() + " is damaged; starting empty");
        return;
    }
    for (auto &[key, cell] : root.items()) {
        // A skipped cell stays in the file until the next Save that writes, which puts down just
        // what the map holds.
        if (!cell.is_object() || cell.size() != 1) continue;
        // The type is tested along with the key: {"int": 1.5} matches no branch and is dropped,
        // while {"float": 2} is taken as 2.0.
        if (auto it = cell.find(kInt); it != cell.end() && it->is_number_integer()) {
            // A value edited out of range is dropped rather than wrapped.
            std::int64_t value = it->is_number_unsigned() && it->get<std::uint64_t>() > INT32_MAX
                                     ? std::int64_t(INT32_MAX) + 1
                                     : it->get<std::int64_t>();
            // 18446744073709551615 read as a signed number would be -1 and pass; replaced by
            // 2147483648 above, it fails here.
            if (value >= INT32_MIN && value <= INT32_MAX)
                values_.insert_or_assign(key, Entry(std::int32_t(value)));
        } else if (auto f = cell.find(kFloat); f != cell.end() && f->is_number()) {
            double value = f->get<double>();
            // Tested before narrowing, since a double such as 1e39 has no float to become.
            if (std::isfinite(value) && std::fabs(value) <= double(std::numeric_limits<float>::max()))
                values_.insert_or_assign(key, Entry(float(value)));
        } else if (auto t = cell.find(kText); t != cell.end() && t->is_string()) {
            values_.insert_or_assign(key, Entry(t->get<std::string>()));
        }
    }
}

void Preferences::SetInt(std::string_view key, std::int32_t value) {
    values_.insert_or_assign(std::string(key), Entry(value));
    dirty_ = true;
}

void Preferences::SetFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), Entry(value));
    dirty_ = true;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Entry(std::string(value)));
    dirty_ = true;
}

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t fallback) const {
    const Entry *entry = values_.get(std::string(key));
    // get_if gives null for another type and nothing is converted: a stored float 3.0 read through
    // GetInt gives the fallback.
    const auto *value = entry ? std::get_if<std::int32_t>(entry) : nullptr;
    return value ? *value : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
    const Entry *entry = values_.get(std::string(key));
    const auto *value = entry ? std::get_if<float>(entry) : nullptr;
    return value ? *value : fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    const Entry *entry = values_.get(std::string(key));
    const auto *value = entry ? std::get_if<std::string>(entry) : nullptr;
    return value ? *value : std::string(fallback);
}

bool Preferences::HasKey(std::string_view key) const { return values_.contains(std::string(key)); }

void Preferences::DeleteKey(std::string_view key) {
    // Deleting an absent key changes nothing and so causes no write.
    if (values_.erase(std::string(key))) dirty_ = true;
}

void Preferences::DeleteAll() {
    // Has to be tested before the map is cleared.
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

IoResult Preferences::Save() {
    if (!dirty_) return {};
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    for (const auto &[key, entry] : values_) {
        nlohmann::ordered_json cell = nlohmann::ordered_json::object();
        if (const auto *i = std::get_if<std::int32_t>(&entry))
            cell[kInt] = *i;
        else if (const auto *f = std::get_if<float>(&entry))
            cell[kFloat] = *f;
        else
            cell[kText] = std::get<std::string>(entry);
        root[key] = std::move(cell);
    }
    // The replace handler puts a substitute character where a text is not valid UTF-8; the default
    // handler would throw from dump.
    IoResult written = WriteFileAtomically(
        file_, root.dump(1, '\t', false, nlohmann::ordered_json::error_handler_t::replace));
    // After a failed write the store stays dirty, so a later Save tries again.
    if (written) dirty_ = false;
    return written;
}

}  // namespace eng
