-- Covers the screen while the client leaves the login screen for the role scene. The role
-- scene closes it when it begins, and the role screen takes its place.
local Panel_EnterZone = {}
Panel_EnterZone.__index = Panel_EnterZone

function Panel_EnterZone.New(class)
    return setmetatable({}, class)
end

function Panel_EnterZone:OnAwake(gameObject, panel)
    gameObject:FindChild('Text_Tip'):GetComponent(eng.TextMeshLabel).text = TEXT.LABEL('EnterZone_Tip')
end

function Panel_EnterZone:OnClose()
    CustomEventSystem.EventManager.Dispatch('OPEN_UI', 'Panel_SelectCharacter')
end

return Panel_EnterZone
