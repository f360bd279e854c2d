// The character shader family: one program serves the body, head, rim, dissolve and preview
// names. A character is drawn as a nearly flat card: its vertices go through the
// view-projection of its own orthographic camera ("_2DCamVP"), the result is placed by the
// axis node that faces the view camera ("_PosM") and then drawn by the scene camera, so the
// character is always seen from the same pitch whatever the scene camera's pitch. "_Flatten"
// is 1 on renderers that a material control refreshes and 0 (the plain model-matrix path)
// elsewhere. The last pass throws the planar shadow of the card along "_LightDir" onto its w
// height, or, where no light was given (previews), onto "_FloorPos".y; each ground pixel is
// darkened once, however many of the character's parts fall on it. The colour of each
// vertex tints it: the parts of a model that differ only in colour draw as one mesh.
#pass Outline cull=front zwrite=on blend=off queue=2450 when=_OutLineWidth
#vertex
in vec3 a_position;
in vec3 a_normal;
uniform mat4 eng_ObjectToWorld;
uniform mat4 eng_MatrixVP;
uniform mat4 _2DCamVP;
uniform mat4 _PosM;
uniform float _Flatten;
uniform float _OutLineWidth;
void main() {
    if (_OutLineWidth <= 0.0) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        return;
    }
    vec4 world = eng_ObjectToWorld * vec4(a_position, 1.0);
    world.xyz += normalize(mat3(eng_ObjectToWorld) * a_normal) * _OutLineWidth * 0.01;
    if (_Flatten > 0.5) world = _PosM * vec4((_2DCamVP * world).xyz, 1.0);
    gl_Position = eng_MatrixVP * world;
}
#fragment
uniform vec4 _OutLineColor;
uniform float _Opacity;
out vec4 fragColor;
void main() {
    if (_Opacity < 0.999) discard;
    fragColor = vec4(_OutLineColor.rgb, 1.0);
}
#pass Forward cull=off zwrite=on blend=alpha queue=2450
#vertex
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 eng_ObjectToWorld;
uniform mat4 eng_MatrixVP;
uniform mat4 _2DCamVP;
uniform mat4 _PosM;
uniform mat4 _2D_V;
uniform float _Flatten;
uniform vec4 _MainTex_ST;
out vec2 v_uv;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
void main() {
    v_color = a_color;
    vec4 world = eng_ObjectToWorld * vec4(a_position, 1.0);
    if (_Flatten > 0.5) world = _PosM * vec4((_2DCamVP * world).xyz, 1.0);
    v_uv = a_uv * (_MainTex_ST.xy == vec2(0.0) ? vec2(1.0) : _MainTex_ST.xy) + _MainTex_ST.zw;
    v_world = world.xyz;
    // Lit in the frame of the distance camera, which turns with the scene camera's yaw.
    vec3 n = mat3(eng_ObjectToWorld) * a_normal;
    v_normal = _Flatten > 0.5 ? mat3(_2D_V) * n : n;
    gl_Position = eng_MatrixVP * world;
}
#fragment
in vec2 v_uv;
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform sampler2D _DissolveTex;
uniform vec4 _Color;
uniform vec4 _HitColor;
uniform float _HitGlow;
uniform float _Opacity;
uniform float _Alpha;
uniform float _Disslove;
uniform vec4 _EdgeColor;
uniform float _EdgeWidth;
uniform float _Hardness;
uniform vec4 _WorldPos;
uniform float _Max_Light_Radius;
uniform float _Light_Factor;
uniform vec4 _GradientColors1;
uniform vec4 _GradientColors2;
uniform float _GradientPosition1;
uniform float _GradientFactor;
out vec4 fragColor;
void main() {
    float mask = texture(_DissolveTex, v_uv).r;
    if (_Disslove >= 1.0 || mask < _Disslove) discard;
    vec4 c = texture(_MainTex, v_uv) * _Color * v_color;
    float lit = length(v_normal) > 0.0 ? 0.8 + 0.2 * normalize(v_normal).y : 1.0;
    c.rgb *= lit;
    c.rgb *= _HitColor.rgb * _HitGlow;
    if (_Max_Light_Radius > 0.0 && _Light_Factor > 0.0) {
        float d = distance(v_world.xz, _WorldPos.xz) / _Max_Light_Radius;
        float k = clamp(1.0 - d, 0.0, 1.0);
        float g = smoothstep(_GradientPosition1 - _GradientFactor, _GradientPosition1 + _GradientFactor, d);
        c.rgb += mix(_GradientColors1.rgb, _GradientColors2.rgb, g) * k * _Light_Factor;
    }
    if (_Disslove > 0.0 && _EdgeWidth > 0.0) {
        float edge = 1.0 - smoothstep(0.0, _EdgeWidth, mask - _Disslove);
        c.rgb = mix(c.rgb, _EdgeColor.rgb, edge * clamp(_Hardness, 0.0, 1.0));
    }
    fragColor = vec4(c.rgb, clamp(c.a * _Opacity * _Alpha, 0.0, 1.0));
}
#pass Shadow cull=off zwrite=off blend=alpha stencil=once queue=2450
#vertex
in vec3 a_position;
uniform mat4 eng_ObjectToWorld;
uniform mat4 eng_MatrixVP;
uniform mat4 _2DCamVP;
uniform mat4 _PosM;
uniform mat4 _PosM_Shadow;
uniform mat4 _PosM_Body_Shadow;
uniform float _Flatten;
uniform vec4 _LightDir;
uniform vec4 _FloorPos;
out vec2 v_offset;
// Previews get no light: their shadow falls along the sample map's default direction.
const vec3 kPreviewLight = vec3(0.418, 1.0, -0.446);
const float kMaxReach = 0.8;
void main() {
    vec4 world = eng_ObjectToWorld * vec4(a_position, 1.0);
    bool lit = _LightDir.y != 0.0;
    if (!lit && _Flatten <= 0.5) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        v_offset = vec2(0.0);
        return;
    }
    vec3 light = lit ? _LightDir.xyz : kPreviewLight;
    // A light that grazes the ground would stretch the shadow across the whole zone (the
    // scenes' lights lie close to the ground plane): the shadow keeps the light's compass
    // direction but reaches at most kMaxReach sideways per unit of height.
    float reach = length(light.xz) / abs(light.y);
    if (reach > kMaxReach) light.xz *= kMaxReach / reach;
    float floorY = lit ? _LightDir.w : _FloorPos.y;
    vec4 s = world;
    vec3 foot = eng_ObjectToWorld[3].xyz;
    if (_Flatten > 0.5) {
        vec4 q = vec4((_2DCamVP * world).xyz, 1.0);
        if (lit) {
            // The upright card, moved by the shadow axis's offset from the axis.
            s = _PosM * q;
            s.xyz += _PosM_Shadow[3].xyz - _PosM[3].xyz;
        } else {
            s = (_PosM_Body_Shadow[3][3] != 0.0 ? _PosM_Body_Shadow : _PosM_Shadow) * q;
        }
        foot = _PosM[3].xyz;
    }
    s.xyz -= light * (s.y - floorY) / light.y;
    // Lifted a hair so the shadow does not fight the ground for depth.
    s.y += 0.002;
    v_offset = s.xz - foot.xz;
    gl_Position = eng_MatrixVP * vec4(s.xyz, 1.0);
}
#fragment
in vec2 v_offset;
uniform vec4 _ShadowColor;
uniform float _ShadowFalloff;
uniform float _Disslove;
out vec4 fragColor;
void main() {
    if (_Disslove >= 1.0) discard;
    float fade = clamp(1.0 - _ShadowFalloff * length(v_offset), 0.0, 1.0);
    float a = clamp(_ShadowColor.a, 0.0, 1.0) * fade;
    if (a <= 0.0) discard;
    fragColor = vec4(_ShadowColor.rgb, a);
}
