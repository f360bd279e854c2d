-- The login screen: its start button puts up the wait panel while the login runs.
local OPEN_UI = 29

local Panel_Login = {}
Panel_Login.__index = Panel_Login

function Panel_Login.New(class)
    return setmetatable({ openCount = 0 }, class)
end

function Panel_Login:OnAwake(gameObject, panel)
    self.gameObject = gameObject
    self.panel = panel
    panel:AddClick('Button_Start', Panel_Login.OnClickStart, '')
end

function Panel_Login:OnOpen(param)
    self.openCount = self.openCount + 1
    self.param = param
end

function Panel_Login:OnClickStart()
    LuaFramework.LuaEventManager.Dispatch(OPEN_UI, { 'Panel_Wait', 'login' })
end

return Panel_Login
