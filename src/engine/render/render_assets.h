#pragma once
/// Registers the drawing assets with the asset types: images (".png", ".jpg") as
/// Texture2D, shader files (".shader", registered under their file name), materials
/// (".mat"), render textures (".rendertexture") and glTF models (".glb", ".gltf").
///
/// A material file is JSON:
///
///     {"shader": "Standard", "queue": 2000,
///      "floats": {"_Cutoff": 0.5}, "colors": {"_Color": [1, 0.5, 0, 1]},
///      "vectors": {"_MainTex_ST": [1, 1, 0, 0]}, "textures": {"_MainTex": "Textures/stone"}}
///
/// Textures are loaded by path through eng::Resources. A render texture file is
/// {"width": 512, "height": 512, "depth": 24}. Malformed files throw eng::Error naming
/// the file, which the asset loader logs.

namespace eng {

void InstallRenderAssetTypes();

}  // namespace eng
