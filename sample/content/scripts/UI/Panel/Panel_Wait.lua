-- Dims the screen while a request is under way and closes itself when it times out.
local CLOSE_UI = 30
local TIMEOUT_SECONDS = 15

local Panel_Wait = {}
Panel_Wait.__index = Panel_Wait

function Panel_Wait.New(class)
    return setmetatable({}, class)
end

function Panel_Wait:OnAwake(gameObject, panel)
    self.timers = gameObject:AddComponent(LuaUIDelayComponent)
end

function Panel_Wait:OnOpen(reason)
    self.reason = reason
    self.timeout = self.timers:AddDelayAction(TIMEOUT_SECONDS, function()
        LuaFramework.LuaEventManager.Dispatch(CLOSE_UI, 'Panel_Wait')
    end, true)
end

function Panel_Wait:OnClose()
    self.timers:RemoveAction(self.timeout)
end

return Panel_Wait
