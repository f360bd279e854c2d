#pragma once
/// Thin handles over the native XML reader: a loaded document, its elements and their
/// attributes. Each operation forwards to the reader's C function of the same role; a
/// name that is empty selects the unnamed form. Handles are valid while their document
/// is loaded.

#include <cstdint>
#include <string>
#include <string_view>

namespace RapidXml {

class RapidXmlParser;

class NodeAttribute {
public:
    RapidXmlParser *Document = nullptr;
    std::intptr_t NativeAttrPtr = 0;

    bool IsValid() const { return Document && NativeAttrPtr; }
    std::string GetName() const;
    std::string GetValue() const;
    bool GetBool() const;
    std::int32_t GetInt() const;
    std::uint32_t GetUInt() const;
    std::int64_t GetInt64() const;
    std::uint64_t GetUInt64() const;
    float GetFloat() const;
    double GetDouble() const;
    NodeAttribute NextAttribute(const std::string &name = {}) const;
    void EditorAssert(bool) const {}
};

class NodeElement {
public:
    RapidXmlParser *Document = nullptr;
    std::intptr_t NativeNodePtr = 0;

    bool IsValid() const { return Document && NativeNodePtr; }
    NodeElement FirstNode(const std::string &name = {}) const;
    NodeElement NextSibling(const std::string &name = {}) const;
    NodeAttribute FirstAttribute(const std::string &name = {}) const;
    bool HasAttribute(const std::string &name) const;
    bool AttributeBool(const std::string &name) const;
    std::int32_t AttributeInt(const std::string &name) const;
    std::uint32_t AttributeUInt(const std::string &name) const;
    float AttributeFloat(const std::string &name) const;
    /// The named attribute's text, or "".
    std::string AttributeString(const std::string &name) const;
    std::string Attribute(const std::string &name) const { return AttributeString(name); }
    std::string GetName() const;
    int GetChildNodeCount() const;
    int GetAttributeCount() const;
    void EditorAssert(bool) const {}
};

/// One loaded document; disposing (or destroying) releases it.
class RapidXmlParser {
public:
    static constexpr std::string_view PluginName = "RapidXmlAndroid";
    std::intptr_t NativeDocumentPtr = 0;

    RapidXmlParser() = default;
    RapidXmlParser(const RapidXmlParser &) = delete;
    RapidXmlParser &operator=(const RapidXmlParser &) = delete;
    ~RapidXmlParser() { Dispose(); }

    /// Throws eng::Error with the reader's message when the text is not well formed.
    void Load(const std::string &content);
    NodeElement FirstNode(const std::string &name = {});
    void Dispose();
};

}  // namespace RapidXml
