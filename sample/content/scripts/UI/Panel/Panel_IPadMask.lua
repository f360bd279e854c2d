-- The bars above and below the centred band of a tablet-like screen; nothing to drive.
local Panel_IPadMask = {}
Panel_IPadMask.__index = Panel_IPadMask

function Panel_IPadMask.New(class)
    return setmetatable({}, class)
end

return Panel_IPadMask
