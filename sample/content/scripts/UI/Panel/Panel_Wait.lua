-- Dims the screen while a request is under way: a ring of dots whose bright one goes round,
-- and a line that says what the client waits for. It closes itself when its time is up.
local CLOSE_UI = 30
local DEFAULT_SECONDS = 15
local TURN_SECONDS = 0.1
local DOTS = 8
local GOLD = { 0.95, 0.78, 0.35 }
-- The lead dot and the two behind it; the rest stay faint.
local ALPHAS = { 1, 0.6, 0.35 }
local FAINT = 0.15
-- The wait types of UI.Wait: their lines.
local LINES = { [1] = 'Wait_Common', [2] = 'Wait_Offline', [10] = 'Wait_Resource' }

local Panel_Wait = {}
Panel_Wait.__index = Panel_Wait

function Panel_Wait.New(class)
    return setmetatable({}, class)
end

function Panel_Wait:OnAwake(gameObject, panel)
    self.timers = gameObject:AddComponent(LuaUIDelayComponent)
    self.dots = {}
    for i = 1, DOTS do
        self.dots[i] = gameObject:FindChild('Image_Box/Spinner/Image_Dot' .. i):GetComponent(eng.UIImage)
    end
    self.lead = 0
    self.text = gameObject:FindChild('Image_Box/Text_Wait'):GetComponent(eng.TextMeshLabel)
end

-- The parameter is "type|seconds"; without one, a common wait of the default time.
local function ParseParam(param)
    local kind, seconds = tostring(param or ''):match('^(%-?%d+)|([%d%.]+)$')
    return tonumber(kind) or 1, tonumber(seconds) or 0
end

function Panel_Wait:OnOpen(param)
    self.reason = param
    local kind, seconds = ParseParam(param)
    self.text.text = TEXT.LABEL(LINES[kind] or LINES[1])
    if seconds <= 0 then seconds = DEFAULT_SECONDS end
    self:StopTimers()
    self.timeout = self.timers:AddDelayAction(seconds, function()
        LuaFramework.LuaEventManager.Dispatch(CLOSE_UI, 'Panel_Wait')
    end, true)
    self:Turn()
    self.turn = self.timers:AddRepeatAction(TURN_SECONDS, function() self:Turn() end, false, true)
end

-- The bright dot moves one place round, its trail behind it.
function Panel_Wait:Turn()
    self.lead = self.lead % DOTS + 1
    for i = 1, DOTS do
        local behind = (self.lead - i) % DOTS
        self.dots[i].color = eng.Color.New(GOLD[1], GOLD[2], GOLD[3], ALPHAS[behind + 1] or FAINT)
    end
end

function Panel_Wait:StopTimers()
    if self.timeout then self.timers:RemoveAction(self.timeout) end
    if self.turn then self.timers:RemoveAction(self.turn) end
    self.timeout, self.turn = nil, nil
end

function Panel_Wait:OnClose()
    self:StopTimers()
end

return Panel_Wait
