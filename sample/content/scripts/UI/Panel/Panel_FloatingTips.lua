-- A short tip floating over the upper middle of the screen for a moment: what native code
-- and the scripts raise as "FLOATING_TIPS", a text key of the message table or a text. A new
-- tip replaces the one shown and starts its moment anew. The tip takes no touch.
local FLOATING_TIPS = 'FLOATING_TIPS'
local SHOWN_SECONDS = 2.5

local NAME = 'Panel_FloatingTips'

local Panel_FloatingTips = {}
Panel_FloatingTips.__index = Panel_FloatingTips

function Panel_FloatingTips.New(class)
    return setmetatable({}, class)
end

-- The tip's text: the message of a key, else the argument as it stands.
local function TipText(tip)
    local text = tostring(tip or '')
    local message = TEXT.MESSAGE(text)
    if message ~= nil and message ~= '' then return message end
    return text
end

-- Listens for tips for the whole run; Main calls it once. A tip shown is closed first, so
-- that the new one opens with its own text.
function Panel_FloatingTips.Listen()
    local events = CustomEventSystem.EventManager
    events.AddListener(FLOATING_TIPS, function(tip)
        local text = TipText(tip)
        if text == '' then return end
        events.Dispatch('CLOSE_UI', NAME)
        events.Dispatch('OPEN_UI', { NAME, text })
    end)
end

function Panel_FloatingTips:OnAwake(gameObject, panel)
    self.label = gameObject:FindChild('Image_Bg/Text_Tip'):GetComponent(eng.TextMeshLabel)
    self.timers = gameObject:AddComponent(LuaUIDelayComponent)
end

function Panel_FloatingTips:OnOpen(text)
    self.label.text = text or ''
    self.timeout = self.timers:AddDelayAction(SHOWN_SECONDS, function()
        CustomEventSystem.EventManager.Dispatch('CLOSE_UI', NAME)
    end, true)
end

function Panel_FloatingTips:OnClose()
    if self.timeout then self.timers:RemoveAction(self.timeout) end
    self.timeout = nil
end

return Panel_FloatingTips
