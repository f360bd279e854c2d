/*
 * Gives each component its id and answers questions about its object by passing them to the owner.
 * With no owner the answers are empty handles, an empty list or an empty name, so a detached
 * component can be asked too. The id counter and the readable type names defined here are free
 * functions; objects draw their ids from the same counter.
 */
#include "engine/scene/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace eng {

std::int32_t NextObjectId() {
    static std::int32_t next = 0;
    // Skip 0 and -1, which read as "none" in content and scripts, also after a wrap.
    do {
        // Adding as unsigned makes the wrap past 2147483647 well defined; it goes on from
        // -2147483648 up to -2, then skips to 1.
        next = std::int32_t(std::uint32_t(next) + 1u);
    } while (next == 0 || next == -1);
    return next;
}

std::string ReadableTypeName(const std::type_info &type) {
    int status = 0;
    // __cxa_demangle allocates with malloc, so the pointer is given free as its deleter.
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                 std::free);
    std::string text = status == 0 && name ? std::string(name.get()) : std::string(type.name());
    constexpr std::string_view kAnonymous = "(anonymous namespace)::";
    // Named namespaces stay: "eng::(anonymous namespace)::Foo" becomes "eng::Foo".
    for (auto at = text.find(kAnonymous); at != std::string::npos; at = text.find(kAnonymous))
        text.erase(at, kAnonymous.size());
    return text;
}

Component::Component() : id_(NextObjectId()) {}
Component::~Component() = default;

Handle<Object> Component::object() const { return Handle<Object>(owner_); }

Handle<Component> Component::GetComponent(const std::string &typeName) const {
    return owner_ ? owner_->GetComponent(typeName) : Handle<Component>();
}

std::vector<Handle<Component>> Component::GetComponents(const std::string &typeName) const {
    return owner_ ? owner_->GetComponents(typeName) : std::vector<Handle<Component>>();
}

Handle<Transform> Component::transform() const {
    return owner_ ? Handle<Transform>(owner_->transform_) : Handle<Transform>();
}

const std::string &Component::name() const {
    // A static string, because the function returns a reference that must outlive the call.
    static const std::string none;
    return owner_ ? owner_->name : none;
}

std::string Component::typeName() const { return ReadableTypeName(typeid(*this)); }

}  // namespace eng
