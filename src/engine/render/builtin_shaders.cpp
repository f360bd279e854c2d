#include "engine/render/builtin_shaders.h"

#include <cstring>

namespace eng {
namespace {

constexpr const char *kMeshVertex = R"(
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 eng_ObjectToWorld;
uniform mat4 eng_MatrixVP;
uniform vec4 _MainTex_ST;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_normal = mat3(eng_ObjectToWorld) * a_normal;
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = a_color;
    gl_Position = eng_MatrixVP * eng_ObjectToWorld * vec4(a_position, 1.0);
}
)";

constexpr const char *kScreenVertex = R"(
in vec3 a_position;
in vec2 a_uv;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
)";

struct Builtin {
    const char *name;
    std::string text;
};

std::string Pass(const char *header, const char *vertex, const char *fragment) {
    return std::string("#pass ") + header + "\n#vertex\n" + vertex + "#fragment\n" + fragment;
}

const std::vector<Builtin> &Builtins() {
    static const std::vector<Builtin> builtins = {
        {"Unlit/Color", Pass("Forward", kMeshVertex, R"(
in vec2 v_uv;
in vec4 v_color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv) * _Color * v_color; }
)")},
        {"Unlit/Transparent", Pass("Forward cull=off zwrite=off blend=alpha queue=3000", kMeshVertex, R"(
in vec2 v_uv;
in vec4 v_color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv) * _Color * v_color; }
)")},
        {"Standard", Pass("Forward", kMeshVertex, R"(
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 eng_Ambient;
uniform vec4 eng_LightDir;
uniform vec4 eng_LightColor;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(_MainTex, v_uv) * _Color * v_color;
    float lit = max(dot(normalize(v_normal), -eng_LightDir.xyz), 0.0);
    fragColor = vec4(albedo.rgb * (eng_Ambient.rgb + eng_LightColor.rgb * lit), albedo.a);
}
)")},
        {"Hidden/Blit", Pass("Copy cull=off zwrite=off ztest=always", kScreenVertex, R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv); }
)")},
        // A separable 9-tap Gaussian; _BlurSize scales the tap spacing in texels.
        {"Hidden/Blur", Pass("Horizontal cull=off zwrite=off ztest=always", kScreenVertex, R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
out vec4 fragColor;
const float w[5] = float[](0.2270270, 0.1945946, 0.1216216, 0.0540540, 0.0162162);
void main() {
    vec2 step = vec2(_MainTex_TexelSize.x * _BlurSize, 0.0);
    vec4 sum = texture(_MainTex, v_uv) * w[0];
    for (int i = 1; i < 5; ++i)
        sum += (texture(_MainTex, v_uv + step * float(i)) + texture(_MainTex, v_uv - step * float(i))) * w[i];
    fragColor = sum;
}
)") + Pass("Vertical cull=off zwrite=off ztest=always", kScreenVertex, R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
out vec4 fragColor;
const float w[5] = float[](0.2270270, 0.1945946, 0.1216216, 0.0540540, 0.0162162);
void main() {
    vec2 step = vec2(0.0, _MainTex_TexelSize.y * _BlurSize);
    vec4 sum = texture(_MainTex, v_uv) * w[0];
    for (int i = 1; i < 5; ++i)
        sum += (texture(_MainTex, v_uv + step * float(i)) + texture(_MainTex, v_uv - step * float(i))) * w[i];
    fragColor = sum;
}
)")},
        // Each fragment adds one step of 1/255, so the red channel counts the layers drawn.
        {"Hidden/Overdraw", Pass("Count cull=off zwrite=off ztest=always blend=add", kMeshVertex, R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0 / 255.0, 0.0, 0.0, 1.0); }
)")},
        // Samples along the line to _Center (uv); _Strength is the fraction of that line covered.
        {"Hidden/RadialBlur", Pass("Radial cull=off zwrite=off ztest=always", kScreenVertex, R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Center;
uniform float _Strength;
out vec4 fragColor;
void main() {
    vec2 toward = (_Center.xy - v_uv) * _Strength;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 10; ++i) sum += texture(_MainTex, v_uv + toward * (float(i) / 9.0));
    fragColor = sum / 10.0;
}
)")},
    };
    return builtins;
}

}  // namespace

const char *BuiltinShaderSource(const std::string &name) {
    for (const auto &b : Builtins())
        if (name == b.name) return b.text.c_str();
    return nullptr;
}

std::vector<const char *> BuiltinShaderNames() {
    std::vector<const char *> names;
    for (const auto &b : Builtins()) names.push_back(b.name);
    return names;
}

}  // namespace eng
