#pragma once
/// The engine's asset decoders, registered once at start-up: images, shaders, materials,
/// render textures and models; sound and movie clips; animation clips, controllers and
/// timelines. Templates that name any of these then load in the running client.

namespace eng {

/// Registers every decoder above; calling it again does nothing.
void InstallEngineAssetTypes();

}  // namespace eng
