#pragma once
/// Materials: a shader and the values of its properties by uniform name ("_Color",
/// "_MainTex"). A renderer's shared material is one object for every renderer that uses
/// it; `Renderer::material()` makes the renderer its own copy first. A property block
/// (per renderer) holds values that override the material's when that renderer draws; it
/// does not belong to the shader, so it survives a shader swap.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"
#include "engine/math/matrix.h"
#include "engine/math/vector.h"

namespace eng {

class Shader;
class Texture;

using ShaderValue = std::variant<float, Vec4, Mat4, std::shared_ptr<Texture>>;

/// The process-wide id of a shader property name: the same name always gives the same id,
/// counted from 0 in the order names are first seen.
std::int32_t ShaderPropertyId(const std::string &name);
/// The id of a name already seen; -1 for one never seen.
std::int32_t FindShaderPropertyId(const std::string &name);
/// The name of an id handed out; "" for any other.
const std::string &ShaderPropertyName(std::int32_t id);

/// Named shader values, shared by materials and property blocks. They are kept by property
/// id in two flat arrays in the order first set, so that a renderer's block, read and
/// written every frame, is a few cache lines rather than a table of nodes.
class REFLECTED PropertySet {
public:
    void SetFloat(const std::string &name, float value) { Set(name, value); }
    void SetInt(const std::string &name, int value) { Set(name, float(value)); }
    void SetColor(const std::string &name, Color c) { Set(name, Vec4{c.r, c.g, c.b, c.a}); }
    void SetVector(const std::string &name, Vec4 v) { Set(name, v); }
    void SetMatrix(const std::string &name, const Mat4 &m) { Set(name, m); }
    void SetTexture(const std::string &name, std::shared_ptr<Texture> texture) {
        Set(name, std::move(texture));
    }
    /// The same by property id (ShaderPropertyId), for writers that set values every frame.
    HIDDEN void SetFloat(std::int32_t id, float value) { SetById(id, value); }
    HIDDEN void SetColor(std::int32_t id, Color c) { SetById(id, Vec4{c.r, c.g, c.b, c.a}); }
    HIDDEN void SetVector(std::int32_t id, Vec4 v) { SetById(id, v); }
    HIDDEN void SetMatrix(std::int32_t id, const Mat4 &m) { SetById(id, m); }

    /// Absent or of another kind: 0, clear, zero, identity, null.
    float GetFloat(const std::string &name) const;
    int GetInt(const std::string &name) const { return int(GetFloat(name)); }
    Color GetColor(const std::string &name) const;
    Vec4 GetVector(const std::string &name) const;
    Mat4 GetMatrix(const std::string &name) const;
    std::shared_ptr<Texture> GetTexture(const std::string &name) const;

    bool Has(const std::string &name) const { return Find(name) != nullptr; }
    bool isEmpty() const { return ids_.empty(); }
    void Clear() {
        ids_.clear();
        values_.clear();
    }
    /// The value of that name, of whatever kind, or null.
    HIDDEN const ShaderValue *Find(const std::string &name) const;

    /// The values in the order first set, each as (name, value).
    class Values {
    public:
        class iterator {
        public:
            iterator(const PropertySet &set, std::size_t i) : set_(&set), i_(i) {}
            std::pair<const std::string &, const ShaderValue &> operator*() const {
                return {ShaderPropertyName(set_->ids_[i_]), set_->values_[i_]};
            }
            iterator &operator++() {
                ++i_;
                return *this;
            }
            bool operator!=(const iterator &other) const { return i_ != other.i_; }

        private:
            const PropertySet *set_;
            std::size_t i_;
        };
        explicit Values(const PropertySet &set) : set_(set) {}
        iterator begin() const { return {set_, 0}; }
        iterator end() const { return {set_, set_.ids_.size()}; }
        std::size_t size() const { return set_.ids_.size(); }

    private:
        const PropertySet &set_;
    };
    HIDDEN Values values() const { return Values(*this); }

private:
    std::vector<std::int32_t> ids_;
    std::vector<ShaderValue> values_;  ///< values_[i] is the value of ids_[i].

    void Set(const std::string &name, ShaderValue value) {
        SetById(ShaderPropertyId(name), std::move(value));
    }
    void SetById(std::int32_t id, ShaderValue value);
    /// The index of an id, or ids_.size().
    std::size_t IndexOf(std::int32_t id) const;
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
