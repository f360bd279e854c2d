#pragma once
/// Materials: a shader and the values of its properties by uniform name ("_Color",
/// "_MainTex"). A renderer's shared material is one object for every renderer that uses
/// it; `Renderer::material()` makes the renderer its own copy first. A property block
/// (per renderer) holds values that override the material's when that renderer draws; it
/// does not belong to the shader, so it survives a shader swap.

#include <memory>
#include <string>
#include <variant>

#include "engine/assets/asset.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"
#include "engine/math/matrix.h"
#include "engine/math/vector.h"

namespace eng {

class Shader;
class Texture;

using ShaderValue = std::variant<float, Vec4, Mat4, std::shared_ptr<Texture>>;

/// Named shader values, shared by materials and property blocks.
class REFLECTED PropertySet {
public:
    void SetFloat(const std::string &name, float value) { values_[name] = value; }
    void SetInt(const std::string &name, int value) { values_[name] = float(value); }
    void SetColor(const std::string &name, Color c) { values_[name] = Vec4{c.r, c.g, c.b, c.a}; }
    void SetVector(const std::string &name, Vec4 v) { values_[name] = v; }
    void SetMatrix(const std::string &name, const Mat4 &m) { values_[name] = m; }
    void SetTexture(const std::string &name, std::shared_ptr<Texture> texture) {
        values_[name] = std::move(texture);
    }

    /// Absent or of another kind: 0, clear, zero, identity, null.
    float GetFloat(const std::string &name) const;
    int GetInt(const std::string &name) const { return int(GetFloat(name)); }
    Color GetColor(const std::string &name) const;
    Vec4 GetVector(const std::string &name) const;
    Mat4 GetMatrix(const std::string &name) const;
    std::shared_ptr<Texture> GetTexture(const std::string &name) const;

    bool Has(const std::string &name) const { return values_.contains(name); }
    bool isEmpty() const { return values_.empty(); }
    void Clear() { values_.clear(); }
    HIDDEN const OrderedMap<std::string, ShaderValue> &values() const { return values_; }

private:
    OrderedMap<std::string, ShaderValue> values_;
};

class REFLECTED MaterialPropertyBlock : public PropertySet {};

class REFLECTED Material : public Asset, public PropertySet {
public:
    explicit Material(std::shared_ptr<Shader> shader);
    /// A copy with the same name, shader and values.
    HIDDEN Material(const Material &other) = default;
    /// A material of the named shader; null, with an error logged, when none has that name.
    static std::shared_ptr<Material> Create(const std::string &shaderName);

    std::shared_ptr<Shader> shader() const { return shader_; }
    /// Changes the shader and keeps every value set.
    void shader(std::shared_ptr<Shader> shader);
    /// The queue set on the material, else the shader's (2000 opaque, 3000 transparent).
    int renderQueue() const;
    void renderQueue(int queue) { render_queue_ = queue; }
    int passCount() const;

    /// True when the shader declares the uniform, or a value of that name is set.
    bool HasProperty(const std::string &propertyName) const;
    Color color() const { return GetColor("_Color"); }
    void color(Color c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void mainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

private:
    std::shared_ptr<Shader> shader_;
    int render_queue_ = -1;
};

}  // namespace eng
