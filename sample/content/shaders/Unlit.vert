#version 300 es
// Places a vertex and hands its texture coordinate on.
uniform mat4 uModelViewProjection;
in vec3 aPosition;
in vec2 aTexCoord;
out vec2 vTexCoord;
void main() {
    vTexCoord = aTexCoord;
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}
