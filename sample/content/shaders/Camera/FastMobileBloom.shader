// The main camera's bloom: pass 0 keeps what is brighter than the threshold
// (_ThresholdParams = (1, -threshold)) while reducing to a quarter, passes 1 and 2 blur
// while halving and doubling (_Spread texels apart), pass 3 adds _BloomTex scaled by
// _BloomIntensity onto the picture.
#pass Threshold cull=off zwrite=off ztest=always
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
uniform float _Spread;
uniform vec4 _ThresholdParams;
out vec4 fragColor;
void main() {
    vec2 d = _MainTex_TexelSize.xy * _Spread;
    vec4 c = (texture(_MainTex, v_uv + vec2(d.x, d.y)) + texture(_MainTex, v_uv + vec2(-d.x, d.y)) +
              texture(_MainTex, v_uv + vec2(d.x, -d.y)) + texture(_MainTex, v_uv + vec2(-d.x, -d.y))) * 0.25;
    fragColor = vec4(max(c.rgb * _ThresholdParams.x + _ThresholdParams.y, vec3(0.0)), 1.0);
}
#pass Down cull=off zwrite=off ztest=always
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
uniform float _Spread;
out vec4 fragColor;
void main() {
    vec2 d = _MainTex_TexelSize.xy * _Spread;
    fragColor = (texture(_MainTex, v_uv) * 4.0 + texture(_MainTex, v_uv + vec2(d.x, d.y)) +
                 texture(_MainTex, v_uv + vec2(-d.x, d.y)) + texture(_MainTex, v_uv + vec2(d.x, -d.y)) +
                 texture(_MainTex, v_uv + vec2(-d.x, -d.y))) / 8.0;
}
#pass Up cull=off zwrite=off ztest=always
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
uniform float _Spread;
out vec4 fragColor;
void main() {
    vec2 d = _MainTex_TexelSize.xy * _Spread;
    vec4 sum = texture(_MainTex, v_uv + vec2(-d.x * 2.0, 0.0)) + texture(_MainTex, v_uv + vec2(d.x * 2.0, 0.0)) +
               texture(_MainTex, v_uv + vec2(0.0, -d.y * 2.0)) + texture(_MainTex, v_uv + vec2(0.0, d.y * 2.0));
    sum += (texture(_MainTex, v_uv + vec2(-d.x, d.y)) + texture(_MainTex, v_uv + vec2(d.x, d.y)) +
            texture(_MainTex, v_uv + vec2(d.x, -d.y)) + texture(_MainTex, v_uv + vec2(-d.x, -d.y))) * 2.0;
    fragColor = sum / 12.0;
}
#pass Composite cull=off zwrite=off ztest=always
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
uniform sampler2D _BloomTex;
uniform float _BloomIntensity;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_uv);
    fragColor = vec4(c.rgb + texture(_BloomTex, v_uv).rgb * _BloomIntensity, c.a);
}
