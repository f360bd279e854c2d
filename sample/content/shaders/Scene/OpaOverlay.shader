// The scene-colour overlay quad: its texture tinted by _TintColor, whose alpha the overlay
// fades; _EffectOpacity scales it once more.
#pass Forward cull=off zwrite=off ztest=always blend=alpha queue=3000
#vertex
in vec3 a_position;
in vec2 a_uv;
uniform mat4 eng_ObjectToWorld;
uniform mat4 eng_MatrixVP;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = eng_MatrixVP * eng_ObjectToWorld * vec4(a_position, 1.0);
}
#fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _TintColor;
uniform float _EffectOpacity;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_uv) * _TintColor;
    fragColor = vec4(c.rgb, c.a * _EffectOpacity);
}
