#pragma once
/// An asset load that finishes in a later frame; `asset` is null when nothing was found.

#include <memory>

#include "engine/assets/asset.h"
#include "engine/time/async_operation.h"

namespace eng {

class AssetRequest : public AsyncOperation {
public:
    const std::shared_ptr<Asset> &asset() const { return asset_; }
    template <class T>
    std::shared_ptr<T> as() const {
        return std::dynamic_pointer_cast<T>(asset_);
    }

    /// Sets the result and runs the completions.
    void Complete(std::shared_ptr<Asset> asset) {
        asset_ = std::move(asset);
        Finish();
    }

private:
    std::shared_ptr<Asset> asset_;
};

}  // namespace eng
