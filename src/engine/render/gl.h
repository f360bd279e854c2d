#pragma once
/// The one place the engine includes OpenGL ES 3.0; only render .cpp files include it.

#include <GLES3/gl3.h>
