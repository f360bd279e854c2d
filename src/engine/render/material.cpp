/*
 * Stores shader values by name for materials and property blocks, and answers a material's
 * questions about its shader. Names become small integer ids through one process-wide table, and a
 * PropertySet searches its id array for the index shared with its value array. Setting a value
 * registers its name, while reading only looks it up. The typed getters go through Find and fall
 * back to a default when the value is absent or of another kind.
 */
#include "engine/render/material.h"

#include <deque>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace eng {

namespace {

struct PropertyNames {
    std::unordered_map<std::string, std::int32_t> ids;
    std::deque<std::string> names;  ///< A deque keeps the names in place as it grows.
};

PropertyNames &Names() {
    static PropertyNames table;
    return table;
}

template <class T>
const T *Get(const PropertySet &values, const std::string &name) {
    const ShaderValue *value = values.Find(name);
    return value ? std::get_if<T>(value) : nullptr;
}

}  // namespace

std::int32_t ShaderPropertyId(const std::string &name) {
    PropertyNames &table = Names();
    // The table's size is the next free id: the first name gets 0, the second 1, and a repeated
    // name returns the id it already has.
    auto [found, added] = table.ids.try_emplace(name, std::int32_t(table.names.size()));
    if (added) table.names.push_back(name);
    return found->second;
}

std::int32_t FindShaderPropertyId(const std::string &name) {
    const PropertyNames &table = Names();
    auto found = table.ids.find(name);
    return found == table.ids.end() ? -1 : found->second;
}

// The reference stays valid as more names are added, because a deque does not move its elements
// when it grows at the end.
const std::string &ShaderPropertyName(std::int32_t id) {
    static const std::string none;
    const PropertyNames &table = Names();
    if (id < 0 || std::size_t(id) >= table.names.size()) return none;
    return table.names[std::size_t(id)];
}

std::size_t PropertySet::IndexOf(std::int32_t id) const {
    for (std::size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == id) return i;
    return ids_.size();
}

void PropertySet::SetById(std::int32_t id, ShaderValue value) {
    const std::size_t i = IndexOf(id);
    if (i < ids_.size()) {
        // Setting again keeps the value's place in the order and may change its kind, say from a
        // float to a texture.
        values_[i] = std::move(value);
        return;
    }
    // Both arrays grow together, since an index found in ids_ is used directly in values_.
    ids_.push_back(id);
    values_.push_back(std::move(value));
}

const ShaderValue *PropertySet::Find(const std::string &name) const {
    if (ids_.empty()) return nullptr;
    // Looking up without registering keeps queries for unknown names from filling the table.
    const std::int32_t id = FindShaderPropertyId(name);
    if (id < 0) return nullptr;
    const std::size_t i = IndexOf(id);
    return i < ids_.size() ? &values_[i] : nullptr;
}

float PropertySet::GetFloat(const std::string &name) const {
    const float *v = Get<float>(*this, name);
    return v ? *v : 0.0f;
}

Color PropertySet::GetColor(const std::string &name) const {
    const Vec4 *v = Get<Vec4>(*this, name);
    return v ? Color{v->x, v->y, v->z, v->w} : Color::clear();
}

Vec4 PropertySet::GetVector(const std::string &name) const {
    const Vec4 *v = Get<Vec4>(*this, name);
    return v ? *v : Vec4{};
}

Mat4 PropertySet::GetMatrix(const std::string &name) const {
    const Mat4 *v = Get<Mat4>(*this, name);
    return v ? *v : Mat4::identity();
}

std::shared_ptr<Texture> PropertySet::GetTexture(const std::string &name) const {
    const auto *v = Get<std::shared_ptr<Texture>>(*this, name);
    return v ? *v : nullptr;
}

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
    if (shader_) set_name(shader_->name());
    SetColor("_Color", Color::white());
    SetVector("_MainTex_ST", {1, 1, 0, 0});
}

std::shared_ptr<Material> Material::Create(const std::string &shaderName) {
    auto shader = Shader::Find(shaderName);
    if (!shader) return nullptr;
    return std::make_shared<Material>(std::move(shader));
}

void Material::shader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

int Material::renderQueue() const {
    // A negative queue means unset, so renderQueue(-1) hands the choice back to the shader.
    if (render_queue_ >= 0) return render_queue_;
    return shader_ ? shader_->renderQueue : 2000;
}

int Material::passCount() const { return shader_ ? shader_->passCount() : 0; }

bool Material::HasProperty(const std::string &propertyName) const {
    if (Has(propertyName)) return true;
    if (!shader_) return false;
    // A declaration "uniform <type> <name>;" in any stage of any pass.
    for (const auto &pass : shader_->passes)
        for (const std::string *stage : {&pass.vertex, &pass.fragment}) {
            std::size_t at = 0;
            while ((at = stage->find(propertyName, at)) != std::string::npos) {
                std::size_t end = at + propertyName.size();
                // Accepts whole names only: a search for "_Main" also hits "_MainTex", but the "T"
                // after the match rejects it.
                bool whole = at > 0 && ((*stage)[at - 1] == ' ') && end < stage->size() &&
                             ((*stage)[end] == ';' || (*stage)[end] == '[' || (*stage)[end] == ' ');
                std::size_t line = stage->rfind('\n', at);
                line = line == std::string::npos ? 0 : line + 1;
                // Only the start of the line is compared, so a precision word between "uniform"
                // and the type does not matter.
                if (whole && stage->compare(line, 8, "uniform ") == 0) return true;
                at = end;
            }
        }
    return false;
}

}  // namespace eng
