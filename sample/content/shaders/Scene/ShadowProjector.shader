// The character shadows thrown by the scene's projector: the ground point goes through
// ShadowMatrix (the shadow camera's view-projection) into _ShadowTex, whose alpha marks
// the characters; there the ground darkens by _ShadowStrength.
#pass Shadow cull=off zwrite=off blend=alpha queue=2500
#vertex
in vec3 a_position;
uniform mat4 eng_ObjectToWorld;
uniform mat4 eng_MatrixVP;
uniform mat4 ShadowMatrix;
out vec4 v_shadow;
void main() {
    vec4 world = eng_ObjectToWorld * vec4(a_position, 1.0);
    v_shadow = ShadowMatrix * world;
    gl_Position = eng_MatrixVP * world;
}
#fragment
in vec4 v_shadow;
uniform sampler2D _ShadowTex;
uniform float _ShadowStrength;
out vec4 fragColor;
void main() {
    vec3 p = v_shadow.xyz / v_shadow.w;
    vec2 uv = p.xy * 0.5 + 0.5;
    float inside = step(0.0, uv.x) * step(uv.x, 1.0) * step(0.0, uv.y) * step(uv.y, 1.0) * step(0.0, v_shadow.w);
    float a = texture(_ShadowTex, uv).a * inside * _ShadowStrength;
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
