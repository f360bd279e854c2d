-- Feature locks: the sample game locks nothing.
local LimitUtil = {}

function LimitUtil.IsUnlockInCShapeCall(limitId)
    return true
end

return LimitUtil
