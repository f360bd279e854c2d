// The camera blurs' separable Gaussian: pass n is the kernel of 3 + 2n taps along
// _offsets (texels of _MainTex, the direction of this round).
#pass Gaussian3x3 cull=off zwrite=off ztest=always
#vertex
in vec3 a_position;
in vec2 a_uv;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
#fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _offsets;
out vec4 fragColor;
const float w[2] = float[](0.5, 0.25);
void main() {
    vec2 step = _offsets.xy * _MainTex_TexelSize.xy;
    vec4 sum = texture(_MainTex, v_uv) * w[0];
    for (int i = 1; i < 2; ++i)
        sum += (texture(_MainTex, v_uv + step * float(i)) + texture(_MainTex, v_uv - step * float(i))) * w[i];
    fragColor = sum;
}
#pass Gaussian5x5 cull=off zwrite=off ztest=always
#vertex
in vec3 a_position;
in vec2 a_uv;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
#fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _offsets;
out vec4 fragColor;
const float w[3] = float[](0.375, 0.25, 0.0625);
void main() {
    vec2 step = _offsets.xy * _MainTex_TexelSize.xy;
    vec4 sum = texture(_MainTex, v_uv) * w[0];
    for (int i = 1; i < 3; ++i)
        sum += (texture(_MainTex, v_uv + step * float(i)) + texture(_MainTex, v_uv - step * float(i))) * w[i];
    fragColor = sum;
}
#pass Gaussian7x7 cull=off zwrite=off ztest=always
#vertex
in vec3 a_position;
in vec2 a_uv;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
#fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _offsets;
out vec4 fragColor;
const float w[4] = float[](0.3125, 0.234375, 0.09375, 0.015625);
void main() {
    vec2 step = _offsets.xy * _MainTex_TexelSize.xy;
    vec4 sum = texture(_MainTex, v_uv) * w[0];
    for (int i = 1; i < 4; ++i)
        sum += (texture(_MainTex, v_uv + step * float(i)) + texture(_MainTex, v_uv - step * float(i))) * w[i];
    fragColor = sum;
}
#pass Gaussian9x9 cull=off zwrite=off ztest=always
#vertex
in vec3 a_position;
in vec2 a_uv;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
#fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _offsets;
out vec4 fragColor;
const float w[5] = float[](0.2734375, 0.21875, 0.109375, 0.03125, 0.00390625);
void main() {
    vec2 step = _offsets.xy * _MainTex_TexelSize.xy;
    vec4 sum = texture(_MainTex, v_uv) * w[0];
    for (int i = 1; i < 5; ++i)
        sum += (texture(_MainTex, v_uv + step * float(i)) + texture(_MainTex, v_uv - step * float(i))) * w[i];
    fragColor = sum;
}
