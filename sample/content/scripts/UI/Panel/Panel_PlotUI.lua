-- The cutscene panel: shows each dialog the timeline raises and ends it after a moment
-- (or at once when the player taps), and ends the cutscene when its transition is over.
local SET_PLOT_DIALOG = 44
local ON_PLOT_STOP = 45
local STOP_DIALOG = 46
local ON_PLOT_DIALOG_END = 47
local PLOT_TRANSITION_END = 50
local CLOSE_UI = 30
local DIALOG_SECONDS = 1.5

local Panel_PlotUI = {}
Panel_PlotUI.__index = Panel_PlotUI

function Panel_PlotUI.New(class)
    return setmetatable({}, class)
end

function Panel_PlotUI:OnAwake(gameObject, panel)
    self.timers = gameObject:AddComponent(LuaUIDelayComponent)
    self.dialog = gameObject:FindChild('Dialog')
    self.text = self.dialog:FindChild('Text_Dialog'):GetComponent(eng.Text)
    gameObject:FindChild('Button_Next'):GetComponent(eng.Button).onClick:AddListener(function() self:EndDialog() end)
    local events = LuaFramework.LuaEventManager
    self.listeners = {
        events.AddListener(SET_PLOT_DIALOG, Panel_PlotUI.OnDialog, self),
        events.AddListener(STOP_DIALOG, Panel_PlotUI.HideDialog, self),
        events.AddListener(PLOT_TRANSITION_END, Panel_PlotUI.OnTransitionEnd, self),
    }
    self.dialog:SetActive(false)
end

function Panel_PlotUI:OnDialog(dialogId)
    self.dialogId = dialogId
    self.text.text = TEXT.LABEL('Plot_Dialog_' .. tostring(dialogId))
    self.dialog:SetActive(true)
    self.timer = self.timers:AddDelayAction(DIALOG_SECONDS, function() self:EndDialog() end, true)
end

function Panel_PlotUI:HideDialog()
    self.dialog:SetActive(false)
end

-- The timeline goes on from the dialog it holds at.
function Panel_PlotUI:EndDialog()
    if self.dialogId == nil then return end
    local id = self.dialogId
    self.dialogId = nil
    if self.timer then self.timers:RemoveAction(self.timer) end
    self.timer = nil
    self.dialog:SetActive(false)
    LuaFramework.LuaEventManager.Dispatch(ON_PLOT_DIALOG_END, tostring(id))
end

function Panel_PlotUI:OnTransitionEnd()
    LuaFramework.LuaEventManager.Dispatch(ON_PLOT_STOP)
    LuaFramework.LuaEventManager.Dispatch(CLOSE_UI, 'Panel_PlotUI')
end

function Panel_PlotUI:OnDestroy()
    for _, ref in ipairs(self.listeners) do LuaFramework.LuaEventManager.RemoveListener(ref) end
    self.listeners = {}
end

return Panel_PlotUI
