#pragma once
/// A list of shaders whose passes are compiled ahead of their first draw, stored as a data
/// asset ({"type": "ShaderVariantCollection", "shaders": ["UI/Gray", ...]}). Warming it
/// up compiles what it lists while a GL context is open; without one the passes compile
/// on first use as always.

#include <string>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/core/reflect_marks.h"

class REFLECTED ShaderVariantCollection : public eng::DataAsset {
public:
    /// Shader names, as the shader lookup knows them.
    std::vector<std::string> shaders;

    /// Compiles every pass of every listed shader that the engine knows.
    void WarmUp();
    /// True once WarmUp has run.
    bool isWarmedUp() const { return warmedUp_; }
    /// Passes compiled by the last WarmUp.
    int compiledPasses() const { return compiledPasses_; }

private:
    bool warmedUp_ = false;
    int compiledPasses_ = 0;
};
