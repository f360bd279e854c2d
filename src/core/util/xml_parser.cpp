/*
 * Reads XML text in one forward pass into a tree of nodes, and answers paths into that tree. A set
 * of flags tells which part of the markup the current character belongs to, while current and the
 * parents stack track the open element. Each node keeps its children in lists under the element
 * name and its attributes under "@" plus the name; text between tags is dropped. GetObject walks a
 * path, and GetNodeList, GetNode and GetValue each accept one kind of its result.
 */
#include "core/util/xml_parser.h"

#include <fmt/format.h>

#include "core/text/number_text.h"
#include "core/text/split.h"
#include "engine/core/error.h"

namespace {

std::shared_ptr<XMLNode> NewNode() {
    auto node = std::make_shared<XMLNode>();
    node->entries.insert_or_assign("_text", std::string());
    return node;
}

// The check runs when a start tag or an attribute needs the open element, not when an end tag pops
// it.
XMLNode &Current(const std::shared_ptr<XMLNode> &node) {
    if (!node) throw eng::Error("XMLParser: more end tags than start tags");
    return *node;
}

}  // namespace

std::shared_ptr<XMLNode> XMLParser::Parse(std::string_view content) const {
    // The root is a holder with no "_name". The outermost element sits in a list under its own
    // name, so an element a is reached by "a>0".
    auto root = NewNode();
    std::shared_ptr<XMLNode> current = root;
    XMLNodeList parents;
    bool inElement = false, collectNodeName = false, collectAttributeName = false,
         collectAttributeValue = false;
    bool quoted = false, inMetaTag = false, inComment = false, inCDATA = false;
    std::string attName, attValue, nodeName;
    const std::size_t length = content.size();

    // Reading past the end gives '~', so the look-ahead tests need no bounds checks of their own.
    auto at = [&](std::size_t i) { return i < length ? content[i] : '~'; };
    auto storeAttribute = [&](XMLValue value) {
        Current(current).entries.insert_or_assign("@" + attName, std::move(value));
    };

    for (std::size_t i = 0; i < length; ++i) {
        char c = content[i];
        char cn = at(i + 1);
        char cnn = at(i + 2);
        char cp = i > 0 ? content[i - 1] : '~';

        if (inMetaTag) {
            if (c == QMARK && cn == GT) {
                inMetaTag = false;
                ++i;
            }
            continue;
        }
        if (!quoted && c == LT && cn == QMARK) {
            inMetaTag = true;
            continue;
        }
        if (inComment) {
            if (cp == DASH && c == DASH && cn == GT) {
                inComment = false;
                ++i;
            }
            continue;
        }
        if (!quoted && c == LT && cn == EXCLAMATION) {
            if (length > i + 9 && content.substr(i, 9) == "<![CDATA[") {
                inCDATA = true;
                // Skips eight; the loop's own step passes the ninth character of the opening mark.
                i += 8;
            } else {
                inComment = true;
            }
            continue;
        }
        if (inCDATA) {
            if (c == SQR && cn == SQR && cnn == GT) {
                inCDATA = false;
                i += 2;
            }
            continue;
        }

        if (inElement) {
            if (collectNodeName) {
                if (c == SPACE) {
                    collectNodeName = false;
                } else if (c == GT) {
                    collectNodeName = false;
                    inElement = false;
                }
                if (!collectNodeName && !nodeName.empty()) {
                    // The slash of an end tag is gathered into the name, as in "/a", which is how
                    // it is told from a start tag.
                    if (nodeName[0] == SLASH) {
                        // An end tag closes whatever element is open; its name is not compared.
                        nodeName.clear();
                        current = parents.Pop();
                    } else {
                        XMLNode &parent = Current(current);
                        auto node = NewNode();
                        node->entries.insert_or_assign("_name", nodeName);
                        // Siblings of one name share a list in document order, and even a single
                        // child gets one, so that paths can alternate names and indexes. The
                        // second b inside the outermost a is "a>0>b>1".
                        XMLValue *slot = parent.entries.get(nodeName);
                        if (!slot) slot = &parent.entries[nodeName];
                        if (std::holds_alternative<std::monostate>(*slot))
                            *slot = std::make_shared<XMLNodeList>();
                        auto *list = std::get_if<std::shared_ptr<XMLNodeList>>(slot);
                        // The key already holds something other than a list, such as the "_text"
                        // that NewNode sets.
                        if (!list)
                            throw eng::Error(
                                fmt::format("XMLParser: an element may not be named \"{}\"", nodeName));
                        (*list)->Push(node);
                        parents.Push(current);
                        current = node;
                        nodeName.clear();
                    }
                } else {
                    nodeName += c;
                }
                continue;
            }
            if (!quoted && c == SLASH && cn == GT) {
                inElement = collectAttributeName = collectAttributeValue = false;
                // An attribute name without a value just before the closing slash is stored as
                // true; GetValue returns nothing for it, as it is not text.
                if (!attName.empty()) {
                    if (!attValue.empty())
                        storeAttribute(attValue);
                    else
                        storeAttribute(true);
                }
                ++i;
                // Must follow the storing above, which writes to the current element.
                current = parents.Pop();
                attName.clear();
                attValue.clear();
            } else if (!quoted && c == GT) {
                inElement = collectAttributeName = collectAttributeValue = false;
                if (!attName.empty()) storeAttribute(attValue);
                attName.clear();
                attValue.clear();
            } else if (collectAttributeName) {
                if (c == SPACE || c == EQUALS) {
                    collectAttributeName = false;
                    collectAttributeValue = true;
                } else {
                    attName += c;
                }
            } else if (collectAttributeValue) {
                if (c == QUOTE || c == QUOTE2) {
                    // The first quote opens the value and the next one stores it; while quoted is
                    // set, a slash or > is a plain character of the value.
                    if (quoted) {
                        collectAttributeValue = false;
                        storeAttribute(attValue);
                        attValue.clear();
                        attName.clear();
                        quoted = false;
                    } else {
                        quoted = true;
                    }
                } else if (quoted) {
                    attValue += c;
                } else if (c == SPACE) {
                    collectAttributeValue = false;
                    storeAttribute(attValue);
                    attValue.clear();
                    attName.clear();
                }
            } else if (c != SPACE) {
                collectAttributeName = true;
                attName.assign(1, c);
                attValue.clear();
                quoted = false;
            }
            continue;
        }
        if (c == LT) {
            inElement = true;
            collectNodeName = true;
        }
        // Character data outside tags is not kept.
    }
    return root;
}

XMLValue XMLNode::GetObject(std::string_view path) const {
    auto bits = CommonUtility::SplitText(path, ">", true);
    const XMLNode *node = this;
    std::shared_ptr<XMLNode> held;
    std::shared_ptr<XMLNodeList> list;
    bool lastWasKey = false;
    for (std::size_t i = 0; i < bits.size(); ++i) {
        // Even parts of the path are names and odd parts are indexes from 0. "item>1>@id" takes
        // the list "item", its second node and then that node's attribute.
        if (i % 2 == 0) {
            const XMLValue *value = node->entries.get(bits[i]);
            // A missing name is not an error: it gives an empty text, which GetValue passes on,
            // while GetNodeList and GetNode give null.
            if (!value || std::holds_alternative<std::monostate>(*value)) return std::string();
            auto *found = std::get_if<std::shared_ptr<XMLNodeList>>(value);
            if (!found) return *value;
            list = *found;
            lastWasKey = true;
        } else {
            // list is set by now, as each index follows a name step that found one. Unlike a
            // missing name, a bad index throws.
            auto index = CommonUtility::ReadIntText(bits[i]);
            if (!index)
                throw eng::Error(fmt::format("XMLNode: \"{}\" is not an index in path {}", bits[i], path));
            if (*index < 0 || *index >= list->Count())
                throw eng::Error(
                    fmt::format("XMLNode: index {} is outside its list in path {}", *index, path));
            held = list->items[std::size_t(*index)];
            node = held.get();
            lastWasKey = false;
        }
    }
    // A path ending in a name gives the whole list; one ending in an index gives the node.
    if (lastWasKey) return list;
    if (held) return held;
    // An empty path names the node itself; it is not shared, so nothing is returned.
    return std::monostate();
}

std::shared_ptr<XMLNodeList> XMLNode::GetNodeList(std::string_view path) const {
    XMLValue value = GetObject(path);
    auto *list = std::get_if<std::shared_ptr<XMLNodeList>>(&value);
    return list ? *list : nullptr;
}

std::shared_ptr<XMLNode> XMLNode::GetNode(std::string_view path) const {
    XMLValue value = GetObject(path);
    auto *node = std::get_if<std::shared_ptr<XMLNode>>(&value);
    return node ? *node : nullptr;
}

std::optional<std::string> XMLNode::GetValue(std::string_view path) const {
    XMLValue value = GetObject(path);
    auto *text = std::get_if<std::string>(&value);
    // No value means that the path led to something other than text, such as a list or a node.
    if (!text) return std::nullopt;
    return *text;
}
