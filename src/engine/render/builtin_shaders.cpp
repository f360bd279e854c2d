/*
 * Holds the GLSL of the built-in shaders as string pieces and joins them into shader file texts
 * the first time one is asked for. Pass puts a vertex and a fragment piece under their section
 * markers, and a shader with two passes is two such texts laid end to end. The scene shaders share
 * one vertex stage and the screen effects another. Both lookups read the same static table, so the
 * pointers they hand out stay valid until static destruction.
 */
#include "engine/render/builtin_shaders.h"

#include <cstring>

namespace eng {
namespace {

// The outputs must match the inputs the fragment pieces declare; v_world is declared in kFog, and
// Standard's PointLights reads it from there. _MainTex_ST scales uv by xy and then shifts it by
// zw: (2, 2, 0.5, 0) takes (0.25, 0.5) to (1, 1).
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
out vec3 v_world;
void main() {
    v_world = (eng_ObjectToWorld * vec4(a_position, 1.0)).xyz;
    v_normal = mat3(eng_ObjectToWorld) * a_normal;
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = a_color;
    gl_Position = eng_MatrixVP * eng_ObjectToWorld * vec4(a_position, 1.0);
}
)";

// Height fog: full below eng_FogParams.x, none above .y, faded in from distance .z to .w
// (a w of 0 turns fog off).
constexpr const char *kFog = R"(
in vec3 v_world;
uniform vec4 eng_FogColor;
uniform vec4 eng_FogParams;
uniform vec4 eng_CameraPos;
vec3 ApplyFog(vec3 color) {
    if (eng_FogParams.w <= 0.0) return color;
    float span = max(eng_FogParams.y - eng_FogParams.x, 1e-4);
    float height = clamp((eng_FogParams.y - v_world.y) / span, 0.0, 1.0);
    float reach = max(eng_FogParams.w - eng_FogParams.z, 1e-4);
    float near = clamp((distance(v_world, eng_CameraPos.xyz) - eng_FogParams.z) / reach, 0.0, 1.0);
    return mix(color, eng_FogColor.rgb, height * near * eng_FogColor.a);
}
)";

// Expects positions already in clip space, -1 to 1 across the target, so no matrix is applied and
// the mesh's z is dropped.
constexpr const char *kScreenVertex = R"(
in vec3 a_position;
in vec2 a_uv;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
)";

// Needs kAxis declared ahead of it, which the Hidden/Blur entry does once per direction. The
// centre weight plus twice the other four comes to about 1, so brightness is kept. With _BlurSize
// 2 the outermost taps lie 8 texels away.
constexpr const char *kGaussian = R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
out vec4 fragColor;
const float w[5] = float[](0.2270270, 0.1945946, 0.1216216, 0.0540540, 0.0162162);
void main() {
    vec2 step = kAxis * _MainTex_TexelSize.xy * _BlurSize;
    vec4 sum = texture(_MainTex, v_uv) * w[0];
    for (int i = 1; i < 5; ++i)
        sum += (texture(_MainTex, v_uv + step * float(i)) + texture(_MainTex, v_uv - step * float(i))) * w[i];
    fragColor = sum;
}
)";

// The name points at a literal and the text is built and owned here.
struct Builtin {
    const char *name;
    std::string text;
};

// Both pieces must end in a newline: the vertex piece so that "#fragment" starts its own line, the
// fragment piece so that a following "#pass" does.
std::string Pass(const char *header, const char *vertex, const std::string &fragment) {
    return std::string("#pass ") + header + "\n#vertex\n" + vertex + "#fragment\n" + fragment;
}

const std::vector<Builtin> &Builtins() {
    // Built on the first call and never changed afterwards, which keeps the text pointers steady.
    // In Hidden/DepthOfField a stored depth of 0 comes out as the near plane and 1 as the far
    // plane; with _Focus (10, 0.25) a pixel at distance 12 is mixed half and half with the blurred
    // copy.
    static const std::vector<Builtin> builtins = {
        {"Unlit/Color", Pass("Forward", kMeshVertex, std::string(kFog) + R"(
in vec2 v_uv;
in vec4 v_color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_uv) * _Color * v_color;
    fragColor = vec4(ApplyFog(c.rgb), c.a);
}
)")},
        {"Unlit/Transparent", Pass("Forward cull=off zwrite=off blend=alpha queue=3000", kMeshVertex, R"(
in vec2 v_uv;
in vec4 v_color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv) * _Color * v_color; }
)")},
        {"Standard", Pass("Forward", kMeshVertex, std::string(kFog) + R"(
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 eng_Ambient;
uniform vec4 eng_LightDir;
uniform vec4 eng_LightColor;
uniform vec4 eng_PointLightPos[4];
uniform vec4 eng_PointLightColor[4];
out vec4 fragColor;
// Each point light by the angle to it, fading out smoothly at its range.
vec3 PointLights(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        vec3 to = eng_PointLightPos[i].xyz - v_world;
        float d2 = dot(to, to);
        if (d2 < 1e-8) continue;
        float r = eng_PointLightPos[i].w;
        float fade = clamp(1.0 - d2 / (r * r), 0.0, 1.0);
        sum += eng_PointLightColor[i].rgb * max(dot(n, to * inversesqrt(d2)), 0.0) * fade * fade;
    }
    return sum;
}
void main() {
    vec4 albedo = texture(_MainTex, v_uv) * _Color * v_color;
    vec3 n = normalize(v_normal);
    float lit = max(dot(n, -eng_LightDir.xyz), 0.0);
    vec3 light = eng_Ambient.rgb + eng_LightColor.rgb * lit + PointLights(n);
    fragColor = vec4(ApplyFog(albedo.rgb * light), albedo.a);
}
)")},
        {"Hidden/Blit", Pass("Copy cull=off zwrite=off ztest=always", kScreenVertex, R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv); }
)")},
        // A separable 9-tap Gaussian; _BlurSize scales the tap spacing in texels.
        {"Hidden/Blur", Pass("Horizontal cull=off zwrite=off ztest=always", kScreenVertex,
                             std::string("const vec2 kAxis = vec2(1.0, 0.0);\n") + kGaussian) +
                            Pass("Vertical cull=off zwrite=off ztest=always", kScreenVertex,
                                 std::string("const vec2 kAxis = vec2(0.0, 1.0);\n") + kGaussian)},
        // Mixes the sharp picture with a blurred copy by how far each pixel's depth lies
        // from the focus: _ZParams = (near, far, 1 when orthographic), _Focus = (distance,
        // blur per unit off focus).
        {"Hidden/DepthOfField", Pass("Composite cull=off zwrite=off ztest=always", kScreenVertex, R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform sampler2D _BlurTex;
uniform sampler2D _DepthTex;
uniform vec4 _ZParams;
uniform vec4 _Focus;
out vec4 fragColor;
void main() {
    float d = texture(_DepthTex, v_uv).r;
    float n = _ZParams.x, f = _ZParams.y;
    float z = _ZParams.z > 0.5 ? n + d * (f - n) : 2.0 * n * f / (f + n - (d * 2.0 - 1.0) * (f - n));
    float coc = clamp(abs(z - _Focus.x) * _Focus.y, 0.0, 1.0);
    fragColor = mix(texture(_MainTex, v_uv), texture(_BlurTex, v_uv), coc);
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

// Compares the whole name, case included, down the table. The pointer belongs to the table, so
// callers must not free it.
const char *BuiltinShaderSource(const std::string &name) {
    for (const auto &b : Builtins())
        if (name == b.name) return b.text.c_str();
    return nullptr;
}

std::vector<const char *> BuiltinShaderNames() {
    // Names come in table order and point at literals, so they outlast the vector.
    std::vector<const char *> names;
    for (const auto &b : Builtins()) names.push_back(b.name);
    return names;
}

}  // namespace eng
