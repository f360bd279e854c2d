#pragma once
/// The native XML reader's C interface: documents, elements and attributes as
/// pointer-sized handles (0 = none; a node 0 given as parent means the document). Texts
/// passed in are zero-terminated UTF-8; texts returned belong to the reader, and a null
/// pointer reads as "". The reader is built into the client, and its functions are found
/// by name through NativeSymbol, as from a library named by the parser's PluginName.

#include <cstdint>

namespace RapidXml {

/// The address of the reader's function of that name, or nullptr.
void *NativeSymbol(const char *name);

}  // namespace RapidXml

extern "C" {
std::intptr_t LoadFromString(const char *content);
const char *GetLastErrorMessage(std::intptr_t document);
void DisposeThis(std::intptr_t document);
std::intptr_t FirstNodePtr(std::intptr_t document, std::intptr_t node);
std::intptr_t FirstNodePtrWithName(std::intptr_t document, std::intptr_t node, const char *name);
std::intptr_t NextSiblingPtr(std::intptr_t document, std::intptr_t node);
std::intptr_t NextSiblingPtrWithName(std::intptr_t document, std::intptr_t node, const char *name);
const char *GetNodeTagPtr(std::intptr_t document, std::intptr_t node);
std::int32_t GetChildNodeCount(std::intptr_t document, std::intptr_t node);
std::int32_t GetAttributeCount(std::intptr_t document, std::intptr_t node);
std::intptr_t FirstAttributePtr(std::intptr_t document, std::intptr_t node);
std::intptr_t FirstAttributePtrWithName(std::intptr_t document, std::intptr_t node, const char *name);
std::intptr_t NextAttributePtr(std::intptr_t document, std::intptr_t attribute);
std::intptr_t NextAttributePtrWithName(std::intptr_t document, std::intptr_t attribute, const char *name);
const char *GetAttributeNamePtr(std::intptr_t document, std::intptr_t attribute);
const char *GetAttributeValuePtr(std::intptr_t document, std::intptr_t attribute);
std::int32_t GetAttributeValueBool(std::intptr_t document, std::intptr_t attribute);
std::int32_t GetAttributeValueInt(std::intptr_t document, std::intptr_t attribute);
std::uint32_t GetAttributeValueUInt(std::intptr_t document, std::intptr_t attribute);
std::int64_t GetAttributeValueInt64(std::intptr_t document, std::intptr_t attribute);
std::uint64_t GetAttributeValueUInt64(std::intptr_t document, std::intptr_t attribute);
float GetAttributeValueFloat(std::intptr_t document, std::intptr_t attribute);
double GetAttributeValueDouble(std::intptr_t document, std::intptr_t attribute);
std::int32_t HasAttribute(std::intptr_t document, std::intptr_t node, const char *name);
std::int32_t AttributeBool(std::intptr_t document, std::intptr_t node, const char *name);
std::int32_t AttributeInt(std::intptr_t document, std::intptr_t node, const char *name);
std::uint32_t AttributeUInt(std::intptr_t document, std::intptr_t node, const char *name);
std::int64_t AttributeInt64(std::intptr_t document, std::intptr_t node, const char *name);
std::uint64_t AttributeUInt64(std::intptr_t document, std::intptr_t node, const char *name);
float AttributeFloat(std::intptr_t document, std::intptr_t node, const char *name);
double AttributeDouble(std::intptr_t document, std::intptr_t node, const char *name);
const char *AttributeStringPtr(std::intptr_t document, std::intptr_t node, const char *name);
}
