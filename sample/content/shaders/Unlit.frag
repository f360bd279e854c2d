#version 300 es
// Colours a fragment from its texture, tinted.
precision mediump float;
uniform sampler2D uTexture;
uniform vec4 uTint;
in vec2 vTexCoord;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vTexCoord) * uTint; }
