#pragma once
/// The ids of the shader properties that the render components set through materials and
/// property blocks. An id stands for its property name for the whole run: PropertyToID
/// hands out one per name, and PropertyName gives the name back for the material calls,
/// which take names. Each field holds the id of the property of its own name, except
/// `_DissolutionMaskST` ("_MaskTex_ST"), `_DissolutionStrength` ("_EdgeStrength") and the
/// two lists of four, "_GradientColors1" to "4" and "_GradientPosition1" to "4".

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/reflect_marks.h"

class REFLECTED ShaderPropertyID {
public:
    /// The id of a property name; the same name always gives the same id.
    static std::int32_t PropertyToID(const std::string &name);
    /// The name of an id; "" for an id that was never handed out.
    static std::string PropertyName(std::int32_t id);

    static inline const std::int32_t _2DCamVP = PropertyToID("_2DCamVP");
    static inline const std::int32_t _PosM = PropertyToID("_PosM");
    static inline const std::int32_t _2D_V = PropertyToID("_2D_V");
    static inline const std::int32_t _AxisM = PropertyToID("_AxisM");
    static inline const std::int32_t _PosM_Shadow = PropertyToID("_PosM_Shadow");
    static inline const std::int32_t _PosM_Body_Shadow = PropertyToID("_PosM_Body_Shadow");
    static inline const std::int32_t _LightDir = PropertyToID("_LightDir");
    static inline const std::int32_t _ShadowColor = PropertyToID("_ShadowColor");
    static inline const std::int32_t _ShadowFalloff = PropertyToID("_ShadowFalloff");
    static inline const std::int32_t _FloorPos = PropertyToID("_FloorPos");
    static inline const std::int32_t _OutLineWidth = PropertyToID("_OutLineWidth");
    static inline const std::int32_t _OutLineColor = PropertyToID("_OutLineColor");
    static inline const std::int32_t _RimColor = PropertyToID("_RimColor");
    static inline const std::int32_t _Opacity = PropertyToID("_Opacity");
    static inline const std::int32_t _HitGlow = PropertyToID("_HitGlow");
    static inline const std::int32_t _HitColor = PropertyToID("_HitColor");
    static inline const std::int32_t _TintColor = PropertyToID("_TintColor");
    static inline const std::int32_t _Color = PropertyToID("_Color");
    static inline const std::int32_t _SceneColor = PropertyToID("_SceneColor");
    static inline const std::int32_t _EffectOpacity = PropertyToID("_EffectOpacity");
    static inline const std::int32_t _MainTex = PropertyToID("_MainTex");
    static inline const std::int32_t _MainTex_ST = PropertyToID("_MainTex_ST");
    static inline const std::int32_t _Alpha = PropertyToID("_Alpha");
    static inline const std::int32_t _Translational = PropertyToID("_Translational");
    static inline const std::int32_t _Scale = PropertyToID("_Scale");
    static inline const std::int32_t _Rotation = PropertyToID("_Rotation");
    static inline const std::int32_t _SkyColor = PropertyToID("_SkyColor");
    static inline const std::int32_t _LightTextureMask = PropertyToID("_LightTextureMask");
    static inline const std::int32_t _WorldPos = PropertyToID("_WorldPos");
    static inline const std::int32_t _Max_Light_Radius = PropertyToID("_Max_Light_Radius");
    static inline const std::int32_t _Light_Factor = PropertyToID("_Light_Factor");
    static inline const std::int32_t _ColorCount = PropertyToID("_ColorCount");
    static inline const std::vector<std::int32_t> _GradientColors{
        PropertyToID("_GradientColors1"), PropertyToID("_GradientColors2"), PropertyToID("_GradientColors3"),
        PropertyToID("_GradientColors4")};
    static inline const std::vector<std::int32_t> _GradientPosition{
        PropertyToID("_GradientPosition1"), PropertyToID("_GradientPosition2"),
        PropertyToID("_GradientPosition3"), PropertyToID("_GradientPosition4")};
    static inline const std::int32_t _GradientFactor = PropertyToID("_GradientFactor");
    static inline const std::int32_t _MinX = PropertyToID("_MinX");
    static inline const std::int32_t _MinY = PropertyToID("_MinY");
    static inline const std::int32_t _MaxX = PropertyToID("_MaxX");
    static inline const std::int32_t _MaxY = PropertyToID("_MaxY");
    static inline const std::int32_t _DissolveThreshold = PropertyToID("_DissolveThreshold");
    static inline const std::int32_t _DissolutionMaskST = PropertyToID("_MaskTex_ST");
    static inline const std::int32_t _DissolutionStrength = PropertyToID("_EdgeStrength");
    static inline const std::int32_t _SecondTex = PropertyToID("_SecondTex");
    static inline const std::int32_t _StatueGrayColor = PropertyToID("_StatueGrayColor");
    static inline const std::int32_t _Blend = PropertyToID("_Blend");
};
