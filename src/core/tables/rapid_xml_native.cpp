/*
 * Offers pugixml through C functions that pass documents, nodes and attributes as integers.
 * LoadFromString allocates a Document that owns the tree and the error text; node and attribute
 * handles are pugixml's internal pointers into that tree, so DisposeThis ends them along with it.
 * Each call rebuilds a light pugixml object from the integer, does its work and converts the
 * result back, with 0 for nothing. Node walks go through ElementFrom, so callers see elements
 * only. NativeSymbol hands out the functions' addresses by name.
 */
#include "core/tables/rapid_xml_native.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <string>

namespace {

// The error text lives beside the tree so that the pointer from GetLastErrorMessage stays good
// until the document is disposed; it is empty after a successful parse.
struct Document {
    pugi::xml_document xml;
    std::string error;
};

// A plain cast without a check: the handle must be 0 or come from LoadFromString and not be
// disposed yet.
Document *Doc(std::intptr_t handle) { return reinterpret_cast<Document *>(handle); }

// A node of 0 means the document itself, whose children are the top-level nodes. Any other node
// handle is complete in itself, and the document argument is then not looked at.
pugi::xml_node Node(std::intptr_t document, std::intptr_t node) {
    if (node) return pugi::xml_node(reinterpret_cast<pugi::xml_node_struct *>(node));
    Document *doc = Doc(document);
    return doc ? pugi::xml_node(doc->xml) : pugi::xml_node();
}

// A handle of 0 gives an empty attribute, on which pugixml's readers return their defaults instead
// of failing.
pugi::xml_attribute Attr(std::intptr_t attribute) {
    return pugi::xml_attribute(reinterpret_cast<pugi::xml_attribute_struct *>(attribute));
}

// The reverse of Node and Attr. An empty object gives 0, which callers take as the end of a walk.
std::intptr_t Handle(pugi::xml_node node) { return reinterpret_cast<std::intptr_t>(node.internal_object()); }
std::intptr_t Handle(pugi::xml_attribute attr) {
    return reinterpret_cast<std::intptr_t>(attr.internal_object());
}

// The next element at or after node, skipping text, comments and declarations.
pugi::xml_node ElementFrom(pugi::xml_node node, const char *name) {
    // The starting node is itself a candidate, so callers pass first_child() or next_sibling();
    // passing the current node would return it again. A null name accepts any element.
    for (; node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        if (!name || std::strcmp(node.name(), name) == 0) return node;
    }
    return {};
}

// Attributes have no kinds to filter, so only the name is compared; null again accepts any.
pugi::xml_attribute AttributeFrom(pugi::xml_attribute attr, const char *name) {
    for (; attr; attr = attr.next_attribute())
        if (!name || std::strcmp(attr.name(), name) == 0) return attr;
    return {};
}

// A null name is replaced by "" because pugixml compares the name as a C string. Without a match
// the result is an empty attribute.
pugi::xml_attribute Named(std::intptr_t document, std::intptr_t node, const char *name) {
    return Node(document, node).attribute(name ? name : "");
}

}  // namespace

extern "C" {

std::intptr_t LoadFromString(const char *content) {
    // Allocated even when the parse then fails, since the caller needs the handle to fetch the
    // message. It must be released with DisposeThis in either case.
    auto *doc = new Document;
    const char *text = content ? content : "";
    // load_buffer parses a private copy, so the caller may free content afterwards. Naming UTF-8
    // turns off pugixml's guess at the encoding.
    pugi::xml_parse_result result =
        doc->xml.load_buffer(text, std::strlen(text), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        doc->error = std::string(result.description()) + " at offset " + std::to_string(result.offset) +
                     " (line " + std::to_string(1 + std::count(text, text + result.offset, '\n')) + ")";
    return reinterpret_cast<std::intptr_t>(doc);
}

// An empty string means the parse succeeded; null is returned only for a handle of 0.
const char *GetLastErrorMessage(std::intptr_t document) {
    Document *doc = Doc(document);
    return doc ? doc->error.c_str() : nullptr;
}

// Deleting a null pointer does nothing, so a handle of 0 is accepted. Node and attribute handles
// and text pointers from this document dangle afterwards.
void DisposeThis(std::intptr_t document) { delete Doc(document); }

std::intptr_t FirstNodePtr(std::intptr_t document, std::intptr_t node) {
    return Handle(ElementFrom(Node(document, node).first_child(), nullptr));
}

// A null name becomes "", not "any element"; the unnamed form is FirstNodePtr.
std::intptr_t FirstNodePtrWithName(std::intptr_t document, std::intptr_t node, const char *name) {
    return Handle(ElementFrom(Node(document, node).first_child(), name ? name : ""));
}

std::intptr_t NextSiblingPtr(std::intptr_t document, std::intptr_t node) {
    // Node would read 0 as the document, while here it is the end of a sibling walk and has to
    // stay 0.
    if (!node) return 0;
    return Handle(ElementFrom(Node(document, node).next_sibling(), nullptr));
}

std::intptr_t NextSiblingPtrWithName(std::intptr_t document, std::intptr_t node, const char *name) {
    if (!node) return 0;
    return Handle(ElementFrom(Node(document, node).next_sibling(), name ? name : ""));
}

// The text belongs to the tree, so a caller that keeps it past DisposeThis must copy it.
const char *GetNodeTagPtr(std::intptr_t document, std::intptr_t node) { return Node(document, node).name(); }

// Walks the children on each call, so the cost grows with their number. Text, an element, a
// comment and another element count as 2.
std::int32_t GetChildNodeCount(std::intptr_t document, std::intptr_t node) {
    std::int32_t count = 0;
    for (auto child = ElementFrom(Node(document, node).first_child(), nullptr); child;
         child = ElementFrom(child.next_sibling(), nullptr))
        ++count;
    return count;
}

std::int32_t GetAttributeCount(std::intptr_t document, std::intptr_t node) {
    std::int32_t count = 0;
    for (auto attr = Node(document, node).first_attribute(); attr; attr = attr.next_attribute()) ++count;
    return count;
}

std::intptr_t FirstAttributePtr(std::intptr_t document, std::intptr_t node) {
    return Handle(Node(document, node).first_attribute());
}

std::intptr_t FirstAttributePtrWithName(std::intptr_t document, std::intptr_t node, const char *name) {
    return Handle(AttributeFrom(Node(document, node).first_attribute(), name ? name : ""));
}

// The document is not needed, as the attribute handle already points into its tree. A handle of 0
// gives 0, so stepping past the end is harmless.
std::intptr_t NextAttributePtr(std::intptr_t, std::intptr_t attribute) {
    return attribute ? Handle(Attr(attribute).next_attribute()) : 0;
}

std::intptr_t NextAttributePtrWithName(std::intptr_t, std::intptr_t attribute, const char *name) {
    return attribute ? Handle(AttributeFrom(Attr(attribute).next_attribute(), name ? name : "")) : 0;
}

const char *GetAttributeNamePtr(std::intptr_t, std::intptr_t attribute) {
    return attribute ? Attr(attribute).name() : nullptr;
}

const char *GetAttributeValuePtr(std::intptr_t, std::intptr_t attribute) {
    return attribute ? Attr(attribute).value() : nullptr;
}

// as_bool looks only at the first character: 1, t, T, y and Y are true. The result travels as a
// 32-bit integer.
std::int32_t GetAttributeValueBool(std::intptr_t, std::intptr_t a) { return Attr(a).as_bool() ? 1 : 0; }
std::int32_t GetAttributeValueInt(std::intptr_t, std::intptr_t a) { return Attr(a).as_int(); }
std::uint32_t GetAttributeValueUInt(std::intptr_t, std::intptr_t a) { return Attr(a).as_uint(); }
std::int64_t GetAttributeValueInt64(std::intptr_t, std::intptr_t a) { return Attr(a).as_llong(); }
std::uint64_t GetAttributeValueUInt64(std::intptr_t, std::intptr_t a) { return Attr(a).as_ullong(); }
float GetAttributeValueFloat(std::intptr_t, std::intptr_t a) { return Attr(a).as_float(); }
double GetAttributeValueDouble(std::intptr_t, std::intptr_t a) { return Attr(a).as_double(); }

// Tests presence, not content: an attribute with an empty value still gives 1.
std::int32_t HasAttribute(std::intptr_t d, std::intptr_t n, const char *name) {
    return Named(d, n, name) ? 1 : 0;
}
std::int32_t AttributeBool(std::intptr_t d, std::intptr_t n, const char *name) {
    return Named(d, n, name).as_bool() ? 1 : 0;
}
std::int32_t AttributeInt(std::intptr_t d, std::intptr_t n, const char *name) {
    return Named(d, n, name).as_int();
}
std::uint32_t AttributeUInt(std::intptr_t d, std::intptr_t n, const char *name) {
    return Named(d, n, name).as_uint();
}
std::int64_t AttributeInt64(std::intptr_t d, std::intptr_t n, const char *name) {
    return Named(d, n, name).as_llong();
}
std::uint64_t AttributeUInt64(std::intptr_t d, std::intptr_t n, const char *name) {
    return Named(d, n, name).as_ullong();
}
float AttributeFloat(std::intptr_t d, std::intptr_t n, const char *name) {
    return Named(d, n, name).as_float();
}
double AttributeDouble(std::intptr_t d, std::intptr_t n, const char *name) {
    return Named(d, n, name).as_double();
}
// Null marks a missing attribute, which differs here from a present one with an empty value.
const char *AttributeStringPtr(std::intptr_t d, std::intptr_t n, const char *name) {
    auto attr = Named(d, n, name);
    return attr ? attr.value() : nullptr;
}

}  // extern "C"

namespace RapidXml {

// A linear search by exact name, which is cheap enough because the calling macro keeps each
// address it finds.
void *NativeSymbol(const char *name) {
    struct Export {
        const char *name;
        void *address;
    };
// Takes the name and the address from one token, so the two cannot drift apart. A new function
// also needs a line in the table below, or looking it up gives null and Resolve throws.
#define XML_EXPORT(fn) \
    Export { #fn, reinterpret_cast < void *>(&fn) }
    static const Export exports[] = {
        XML_EXPORT(LoadFromString),
        XML_EXPORT(GetLastErrorMessage),
        XML_EXPORT(DisposeThis),
        XML_EXPORT(FirstNodePtr),
        XML_EXPORT(FirstNodePtrWithName),
        XML_EXPORT(NextSiblingPtr),
        XML_EXPORT(NextSiblingPtrWithName),
        XML_EXPORT(GetNodeTagPtr),
        XML_EXPORT(GetChildNodeCount),
        XML_EXPORT(GetAttributeCount),
        XML_EXPORT(FirstAttributePtr),
        XML_EXPORT(FirstAttributePtrWithName),
        XML_EXPORT(NextAttributePtr),
        XML_EXPORT(NextAttributePtrWithName),
        XML_EXPORT(GetAttributeNamePtr),
        XML_EXPORT(GetAttributeValuePtr),
        XML_EXPORT(GetAttributeValueBool),
        XML_EXPORT(GetAttributeValueInt),
        XML_EXPORT(GetAttributeValueUInt),
        XML_EXPORT(GetAttributeValueInt64),
        XML_EXPORT(GetAttributeValueUInt64),
        XML_EXPORT(GetAttributeValueFloat),
        XML_EXPORT(GetAttributeValueDouble),
        XML_EXPORT(HasAttribute),
        XML_EXPORT(AttributeBool),
        XML_EXPORT(AttributeInt),
        XML_EXPORT(AttributeUInt),
        XML_EXPORT(AttributeInt64),
        XML_EXPORT(AttributeUInt64),
        XML_EXPORT(AttributeFloat),
        XML_EXPORT(AttributeDouble),
        XML_EXPORT(AttributeStringPtr),
    };
#undef XML_EXPORT
    for (const Export &entry : exports)
        if (std::strcmp(entry.name, name) == 0) return entry.address;
    return nullptr;
}

}  // namespace RapidXml
