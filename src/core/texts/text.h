#pragma once
/// The client's fixed texts in the current language: labels ("String_UI"), messages
/// ("String_Message") and floating tips ("String_Floating"), by row name or id. BindTable
/// copies them out of the tables, so a lookup never touches a table that may expire.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/reflect_marks.h"

class REFLECTED TEXT {
public:
    static inline std::unordered_map<std::string, std::string> labelmap_string;
    static inline std::unordered_map<std::int32_t, std::string> labelmap_int;
    static inline std::unordered_map<std::string, std::string> messagemap_string;
    static inline std::unordered_map<std::int32_t, std::string> messagemap_int;
    static inline std::unordered_map<std::string, std::string> floatmap_string;
    static inline std::unordered_map<std::int32_t, std::string> floatmap_int;

    /// Rebuilds the six maps from the tables. A row name met twice, or a row without a
    /// name, throws eng::Error; the texts bound before it stay.
    static void BindTable();

    static std::string LABEL(std::int32_t id);
    static std::string LABEL(const std::string &name);
    static std::string MESSAGE(std::int32_t id);
    static std::string MESSAGE(const std::string &name);
    static std::string FLOAT(std::int32_t id);
    static std::string FLOAT(const std::string &name);
};
