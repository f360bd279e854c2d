#pragma once
/// Hooks the JSON content readers into the asset system: ".prefab" files decode as
/// templates (eng::ObjectTree), and data assets of registered classes are read through
/// the type registry. Every program calls it at start-up (the build's generated program
/// source does); calling it again puts the data asset reader back and changes nothing else.

namespace eng::content {

void InstallContentReaders();

}  // namespace eng::content
