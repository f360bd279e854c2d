// UI images drawn in grey: the texel's luminance, its alpha kept.
#pass Forward cull=off zwrite=off blend=alpha queue=3000
#vertex
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 eng_ObjectToWorld;
uniform mat4 eng_MatrixVP;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = eng_MatrixVP * eng_ObjectToWorld * vec4(a_position, 1.0);
}
#fragment
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_uv) * v_color;
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    fragColor = vec4(grey, grey, grey, c.a);
}
