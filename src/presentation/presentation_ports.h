#pragma once
/// The implementations of the lower layers' ports that the presentation answers: the
/// music volume of the user settings, and the music stop, the effect pool clearing and
/// the shader bundle of the resource layer. The shell's wiring installs them.

namespace presentation {

/// Sets those ports, leaving the others as they are.
void InstallPresentationPorts();

}  // namespace presentation
