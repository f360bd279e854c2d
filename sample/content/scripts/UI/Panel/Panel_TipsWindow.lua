-- A dialog over everything else: a message and a confirm button, and beside it a cancel
-- button when the caller gives a cancel text. Requests wait in CShapeInterface.tipsWindows
-- and show one after another; the pressed button's callback runs once the dialog has closed.
local CLOSE_UI = 30
local OPEN_UI = 29

local Panel_TipsWindow = {}
Panel_TipsWindow.__index = Panel_TipsWindow

function Panel_TipsWindow.New(class)
    return setmetatable({}, class)
end

function Panel_TipsWindow:OnAwake(gameObject, panel)
    local box = gameObject:FindChild('Image_Box')
    self.tip = box:FindChild('Text_Tip'):GetComponent(eng.TextMeshLabel)
    self.buttons = {}
    for _, name in ipairs({ 'Only', 'Confirm', 'Cancel' }) do
        local node = box:FindChild('Button_' .. name)
        self.buttons[name] = { node = node, label = node:FindChild('Text_' .. name):GetComponent(eng.TextMeshLabel) }
        local answer = name == 'Cancel' and 'onCancel' or 'onConfirm'
        node:GetComponent(eng.Button).onClick:AddListener(function() self:Answer(answer) end)
    end
end

function Panel_TipsWindow:OnOpen()
    local request = CShapeInterface.tipsWindows[1]
    if request == nil then
        LuaFramework.LuaEventManager.Dispatch(CLOSE_UI, 'Panel_TipsWindow')
        return
    end
    self.tip.text = request.text
    local withCancel = request.cancel ~= nil
    self.buttons.Only.node:SetActive(not withCancel)
    self.buttons.Confirm.node:SetActive(withCancel)
    self.buttons.Cancel.node:SetActive(withCancel)
    self.buttons.Only.label.text = request.confirm
    self.buttons.Confirm.label.text = request.confirm
    if withCancel then self.buttons.Cancel.label.text = request.cancel end
end

function Panel_TipsWindow:Answer(which)
    local request = table.remove(CShapeInterface.tipsWindows, 1)
    LuaFramework.LuaEventManager.Dispatch(CLOSE_UI, 'Panel_TipsWindow')
    if #CShapeInterface.tipsWindows > 0 then LuaFramework.LuaEventManager.Dispatch(OPEN_UI, 'Panel_TipsWindow') end
    if request and request[which] then request[which]() end
end

return Panel_TipsWindow
