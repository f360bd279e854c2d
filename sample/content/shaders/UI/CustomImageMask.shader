// UI images clipped to a world rectangle (_MinX, _MinY) to (_MaxX, _MaxY): pixels outside
// it are not drawn at all.
#pass Forward cull=off zwrite=off blend=alpha queue=3000
#vertex
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 eng_ObjectToWorld;
uniform mat4 eng_MatrixVP;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_world;
void main() {
    vec4 world = eng_ObjectToWorld * vec4(a_position, 1.0);
    v_world = world.xy;
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = eng_MatrixVP * world;
}
#fragment
in vec2 v_uv;
in vec4 v_color;
in vec2 v_world;
uniform sampler2D _MainTex;
uniform float _MinX;
uniform float _MinY;
uniform float _MaxX;
uniform float _MaxY;
out vec4 fragColor;
void main() {
    if (v_world.x < _MinX || v_world.x > _MaxX || v_world.y < _MinY || v_world.y > _MaxY) discard;
    fragColor = texture(_MainTex, v_uv) * v_color;
}
