/*
 * Implements the document, element and attribute handles by calling C reader functions whose
 * addresses are found by name. Load stores the document handle in the parser; elements and
 * attributes carry a pointer back to that parser and pass its current handle along with their own
 * on each call. An invalid handle answers with empty text, zero, false or another invalid handle,
 * so a walk can simply run until IsValid fails. The parser must outlive the handles taken from it
 * and stay at the same address.
 */
#include "core/tables/rapid_xml.h"

#include "core/tables/rapid_xml_native.h"
#include "engine/core/error.h"

namespace RapidXml {
namespace {

// Finds a reader function on its first use and keeps its address.
template <class Fn>
Fn *Resolve(const char *name) {
    // An unknown name surfaces as an exception on the first call that needs the function, not at
    // start-up.
    void *address = NativeSymbol(name);
    if (!address) throw eng::Error(std::string(RapidXmlParser::PluginName) + " has no function " + name);
    return reinterpret_cast<Fn *>(address);
}

// Each place that uses the macro has its own cached address, resolved once. If Resolve throws, the
// static stays uninitialised and the next call tries again. The leading :: picks the C function
// where a member has the same name, as with HasAttribute.
#define NATIVE(fn)                                                    \
    ([]() -> decltype(&::fn) {                                        \
        static decltype(&::fn) cached = Resolve<decltype(::fn)>(#fn); \
        return cached;                                                \
    }())

// The reader returns null for a missing attribute, and a std::string must not be built from null.
// The copy also lets the result outlive the document.
std::string Text(const char *text) { return text ? std::string(text) : std::string(); }
const char *NameOrNull(const std::string &name) { return name.empty() ? nullptr : name.c_str(); }

}  // namespace

void RapidXmlParser::Load(const std::string &content) {
    // Passed as a C string, so the content ends at its first zero byte.
    NativeDocumentPtr = NATIVE(LoadFromString)(content.c_str());
    std::string error = Text(NATIVE(GetLastErrorMessage)(NativeDocumentPtr));
    // The handle stays set so that disposing releases the document.
    if (!error.empty()) throw eng::Error(error);
}

NodeElement RapidXmlParser::FirstNode(const std::string &name) {
    // A node handle of 0 stands for the document itself, so this searches the top-level elements.
    std::intptr_t node = name.empty() ? NATIVE(FirstNodePtr)(NativeDocumentPtr, 0)
                                      : NATIVE(FirstNodePtrWithName)(NativeDocumentPtr, 0, name.c_str());
    return {this, node};
}

void RapidXmlParser::Dispose() {
    if (!NativeDocumentPtr) return;
    NATIVE(DisposeThis)(NativeDocumentPtr);
    // Makes a second call return early, such as the destructor's after an explicit Dispose.
    // Elements and attributes test only their own fields in IsValid and do not notice the release.
    NativeDocumentPtr = 0;
}

NodeElement NodeElement::FirstNode(const std::string &name) const {
    if (!IsValid()) return {};
    std::intptr_t doc = Document->NativeDocumentPtr;
    // When no child matches, the reader returns 0 and the element built from it is invalid.
    std::intptr_t node = NameOrNull(name) ? NATIVE(FirstNodePtrWithName)(doc, NativeNodePtr, name.c_str())
                                          : NATIVE(FirstNodePtr)(doc, NativeNodePtr);
    return {Document, node};
}

// With a name, siblings of other names are passed over: among a, b, a, asking the first for "a"
// gives the third.
NodeElement NodeElement::NextSibling(const std::string &name) const {
    if (!IsValid()) return {};
    std::intptr_t doc = Document->NativeDocumentPtr;
    std::intptr_t node = NameOrNull(name) ? NATIVE(NextSiblingPtrWithName)(doc, NativeNodePtr, name.c_str())
                                          : NATIVE(NextSiblingPtr)(doc, NativeNodePtr);
    return {Document, node};
}

NodeAttribute NodeElement::FirstAttribute(const std::string &name) const {
    if (!IsValid()) return {};
    std::intptr_t doc = Document->NativeDocumentPtr;
    std::intptr_t attr = NameOrNull(name)
                             ? NATIVE(FirstAttributePtrWithName)(doc, NativeNodePtr, name.c_str())
                             : NATIVE(FirstAttributePtr)(doc, NativeNodePtr);
    return {Document, attr};
}

bool NodeElement::HasAttribute(const std::string &name) const {
    return IsValid() && NATIVE(HasAttribute)(Document->NativeDocumentPtr, NativeNodePtr, name.c_str()) != 0;
}

bool NodeElement::AttributeBool(const std::string &name) const {
    return IsValid() && NATIVE(AttributeBool)(Document->NativeDocumentPtr, NativeNodePtr, name.c_str()) != 0;
}

// A result of 0 can mean an invalid element, a missing attribute or a stored zero; HasAttribute
// tells the last two apart. The other numeric readers of this class behave alike.
std::int32_t NodeElement::AttributeInt(const std::string &name) const {
    return IsValid() ? NATIVE(AttributeInt)(Document->NativeDocumentPtr, NativeNodePtr, name.c_str()) : 0;
}

std::uint32_t NodeElement::AttributeUInt(const std::string &name) const {
    return IsValid() ? NATIVE(AttributeUInt)(Document->NativeDocumentPtr, NativeNodePtr, name.c_str()) : 0;
}

float NodeElement::AttributeFloat(const std::string &name) const {
    return IsValid() ? NATIVE(AttributeFloat)(Document->NativeDocumentPtr, NativeNodePtr, name.c_str()) : 0;
}

// A missing attribute and an empty one both give "".
std::string NodeElement::AttributeString(const std::string &name) const {
    if (!IsValid()) return {};
    return Text(NATIVE(AttributeStringPtr)(Document->NativeDocumentPtr, NativeNodePtr, name.c_str()));
}

std::string NodeElement::GetName() const {
    return IsValid() ? Text(NATIVE(GetNodeTagPtr)(Document->NativeDocumentPtr, NativeNodePtr))
                     : std::string();
}

// Counts direct child elements only, the same ones that FirstNode and NextSibling visit without a
// name.
int NodeElement::GetChildNodeCount() const {
    return IsValid() ? NATIVE(GetChildNodeCount)(Document->NativeDocumentPtr, NativeNodePtr) : 0;
}

int NodeElement::GetAttributeCount() const {
    return IsValid() ? NATIVE(GetAttributeCount)(Document->NativeDocumentPtr, NativeNodePtr) : 0;
}

std::string NodeAttribute::GetName() const {
    return IsValid() ? Text(NATIVE(GetAttributeNamePtr)(Document->NativeDocumentPtr, NativeAttrPtr))
                     : std::string();
}

std::string NodeAttribute::GetValue() const {
    return IsValid() ? Text(NATIVE(GetAttributeValuePtr)(Document->NativeDocumentPtr, NativeAttrPtr))
                     : std::string();
}

bool NodeAttribute::GetBool() const {
    return IsValid() && NATIVE(GetAttributeValueBool)(Document->NativeDocumentPtr, NativeAttrPtr) != 0;
}
std::int32_t NodeAttribute::GetInt() const {
    return IsValid() ? NATIVE(GetAttributeValueInt)(Document->NativeDocumentPtr, NativeAttrPtr) : 0;
}
std::uint32_t NodeAttribute::GetUInt() const {
    return IsValid() ? NATIVE(GetAttributeValueUInt)(Document->NativeDocumentPtr, NativeAttrPtr) : 0;
}
// For values outside the 32-bit range, such as 3000000000, which GetInt cannot represent.
std::int64_t NodeAttribute::GetInt64() const {
    return IsValid() ? NATIVE(GetAttributeValueInt64)(Document->NativeDocumentPtr, NativeAttrPtr) : 0;
}
std::uint64_t NodeAttribute::GetUInt64() const {
    return IsValid() ? NATIVE(GetAttributeValueUInt64)(Document->NativeDocumentPtr, NativeAttrPtr) : 0;
}
float NodeAttribute::GetFloat() const {
    return IsValid() ? NATIVE(GetAttributeValueFloat)(Document->NativeDocumentPtr, NativeAttrPtr) : 0;
}
double NodeAttribute::GetDouble() const {
    return IsValid() ? NATIVE(GetAttributeValueDouble)(Document->NativeDocumentPtr, NativeAttrPtr) : 0;
}

// The search begins after this attribute, so looping on the result moves forward until an invalid
// one ends it.
NodeAttribute NodeAttribute::NextAttribute(const std::string &name) const {
    if (!IsValid()) return {};
    std::intptr_t doc = Document->NativeDocumentPtr;
    std::intptr_t attr = NameOrNull(name) ? NATIVE(NextAttributePtrWithName)(doc, NativeAttrPtr, name.c_str())
                                          : NATIVE(NextAttributePtr)(doc, NativeAttrPtr);
    return {Document, attr};
}

}  // namespace RapidXml
