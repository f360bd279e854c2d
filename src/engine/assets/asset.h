#pragma once
/// Loaded assets. Every asset is held by std::shared_ptr and stays valid for as long as
/// someone holds it, also after the bundle it came from is closed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect_marks.h"

namespace eng {

class REFLECTED Asset {
public:
    virtual ~Asset() = default;
    /// The file name without folder and extension.
    const std::string &name() const { return name_; }
    HIDDEN void set_name(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

/// A text or binary file taken as it is: configuration tables, scripts, lists.
class REFLECTED TextAsset : public Asset {
public:
    TextAsset() = default;
    TextAsset(std::string name, std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
        set_name(std::move(name));
    }
    const std::vector<std::uint8_t> &bytes() const { return bytes_; }
    /// The bytes as UTF-8 text (a byte-order mark in front is dropped).
    std::string text() const;

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace eng
