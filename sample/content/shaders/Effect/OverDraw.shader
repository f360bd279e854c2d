// The overdraw view of the effect tools: every fragment adds the same dim light, so the
// brighter a pixel, the more layers were drawn over it.
#pass Overdraw cull=off zwrite=off ztest=always blend=add queue=3000
#vertex
in vec3 a_position;
uniform mat4 eng_ObjectToWorld;
uniform mat4 eng_MatrixVP;
void main() {
    gl_Position = eng_MatrixVP * eng_ObjectToWorld * vec4(a_position, 1.0);
}
#fragment
out vec4 fragColor;
void main() {
    fragColor = vec4(0.1, 0.04, 0.02, 1.0);
}
