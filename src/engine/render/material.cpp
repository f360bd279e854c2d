#include "engine/render/material.h"

#include "engine/core/log.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace eng {

namespace {

template <class T>
const T *Get(const OrderedMap<std::string, ShaderValue> &values, const std::string &name) {
    auto it = values.find(name);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

float PropertySet::GetFloat(const std::string &name) const {
    const float *v = Get<float>(values_, name);
    return v ? *v : 0.0f;
}

Color PropertySet::GetColor(const std::string &name) const {
    const Vec4 *v = Get<Vec4>(values_, name);
    return v ? Color{v->x, v->y, v->z, v->w} : Color::clear();
}

Vec4 PropertySet::GetVector(const std::string &name) const {
    const Vec4 *v = Get<Vec4>(values_, name);
    return v ? *v : Vec4{};
}

Mat4 PropertySet::GetMatrix(const std::string &name) const {
    const Mat4 *v = Get<Mat4>(values_, name);
    return v ? *v : Mat4::identity();
}

std::shared_ptr<Texture> PropertySet::GetTexture(const std::string &name) const {
    const auto *v = Get<std::shared_ptr<Texture>>(values_, name);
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
                bool whole = at > 0 && ((*stage)[at - 1] == ' ') && end < stage->size() &&
                             ((*stage)[end] == ';' || (*stage)[end] == '[' || (*stage)[end] == ' ');
                std::size_t line = stage->rfind('\n', at);
                line = line == std::string::npos ? 0 : line + 1;
                if (whole && stage->compare(line, 8, "uniform ") == 0) return true;
                at = end;
            }
        }
    return false;
}

}  // namespace eng
