// Effect sprites and meshes blended over the scene: the texel tinted by "_TintColor",
// its texture coordinates scaled and moved by "_MainTex_ST" (tiling, then offset, as the
// UV scrollers write them), and its alpha scaled by "_EffectOpacity", the opacity the
// effect fader writes. Materials set "_EffectOpacity" to 1.
#pass Forward cull=off zwrite=off blend=alpha queue=3000
#vertex
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 eng_ObjectToWorld;
uniform mat4 eng_MatrixVP;
uniform vec4 _MainTex_ST;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = a_color;
    gl_Position = eng_MatrixVP * eng_ObjectToWorld * vec4(a_position, 1.0);
}
#fragment
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _TintColor;
uniform float _EffectOpacity;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_uv) * _TintColor * v_color;
    fragColor = vec4(c.rgb, c.a * clamp(_EffectOpacity, 0.0, 1.0));
}
