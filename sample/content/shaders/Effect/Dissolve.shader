// Effects that dissolve: the texel tinted by "_TintColor" is cut away where the mask's red
// channel lies below "_DissolveThreshold", and glows along the cut over a band of
// "_EdgeStrength". "_MainTex_ST" and "_MaskTex_ST" place the two textures; the alpha is
// scaled by "_EffectOpacity", which materials set to 1.
#pass Forward cull=off zwrite=off blend=alpha queue=3000
#vertex
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 eng_ObjectToWorld;
uniform mat4 eng_MatrixVP;
uniform vec4 _MainTex_ST;
uniform vec4 _MaskTex_ST;
out vec2 v_uv;
out vec2 v_mask;
out vec4 v_color;
void main() {
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_mask = a_uv * _MaskTex_ST.xy + _MaskTex_ST.zw;
    v_color = a_color;
    gl_Position = eng_MatrixVP * eng_ObjectToWorld * vec4(a_position, 1.0);
}
#fragment
in vec2 v_uv;
in vec2 v_mask;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform sampler2D _MaskTex;
uniform vec4 _TintColor;
uniform float _DissolveThreshold;
uniform float _EdgeStrength;
uniform float _EffectOpacity;
out vec4 fragColor;
void main() {
    float mask = texture(_MaskTex, v_mask).r;
    if (mask < _DissolveThreshold) discard;
    vec4 c = texture(_MainTex, v_uv) * _TintColor * v_color;
    float edge = _EdgeStrength > 0.0 ? 1.0 - clamp((mask - _DissolveThreshold) / _EdgeStrength, 0.0, 1.0) : 0.0;
    fragColor = vec4(c.rgb + vec3(edge), c.a * clamp(_EffectOpacity, 0.0, 1.0));
}
