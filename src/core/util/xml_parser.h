#pragma once
/// A fast attribute reader for small XML documents such as the resource version lists:
/// one forward pass builds a tree of dictionaries whose children sit in lists by element
/// name. Character data is not kept and entities are not decoded; it is deliberately not
/// a conforming XML parser. Paths such as "idspace>0>class" walk the tree.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/ordered_map.h"

class XMLNode;
class XMLNodeList;

/// A value in the tree: absent, a text, the boolean of a valueless attribute, a list of
/// child elements, or (as a path's result) a node.
using XMLValue =
    std::variant<std::monostate, std::string, bool, std::shared_ptr<XMLNodeList>, std::shared_ptr<XMLNode>>;

class XMLNodeList {
public:
    std::vector<std::shared_ptr<XMLNode>> items;

    /// Appends and returns the new count.
    int Push(std::shared_ptr<XMLNode> item) {
        items.push_back(std::move(item));
        return int(items.size());
    }
    /// The last node, removed; null when empty.
    std::shared_ptr<XMLNode> Pop() {
        if (items.empty()) return nullptr;
        auto last = items.back();
        items.pop_back();
        return last;
    }
    int Count() const { return int(items.size()); }
};

class XMLNode {
public:
    /// "_name", "_text", "@" + attribute name, and element names to their lists.
    eng::OrderedMap<std::string, XMLValue> entries;

    /// The value at a path; "" when a key on the way is absent. Throws eng::Error for an
    /// index that is not a decimal number or lies outside its list.
    XMLValue GetObject(std::string_view path) const;
    std::shared_ptr<XMLNodeList> GetNodeList(std::string_view path) const;
    std::shared_ptr<XMLNode> GetNode(std::string_view path) const;
    /// The text at the path, or nothing when the value there is not a text.
    std::optional<std::string> GetValue(std::string_view path) const;
};

class XMLParser {
public:
    static constexpr char LT = '<', GT = '>', SPACE = ' ', QUOTE = '"', QUOTE2 = '\'', SLASH = '/',
                          QMARK = '?', EQUALS = '=', EXCLAMATION = '!', DASH = '-', SQR = ']';

    /// The root node. Throws eng::Error when end tags outnumber start tags and more
    /// follows, or when an element is named "_name" or "_text".
    std::shared_ptr<XMLNode> Parse(std::string_view content) const;
};
