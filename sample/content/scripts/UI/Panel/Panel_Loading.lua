-- The loading screen: a bar that the scene loading fills.
local Panel_Loading = {}
Panel_Loading.__index = Panel_Loading

function Panel_Loading.New(class)
    return setmetatable({}, class)
end

function Panel_Loading:OnAwake(gameObject, panel)
    self.bar = gameObject:FindChild('Image_Bar'):GetComponent('eng.UIImage')
end

function Panel_Loading:OnOpen(progress)
    self:SetProgress(progress or 0)
end

function Panel_Loading:SetProgress(progress)
    self.bar.fillAmount = progress
end

return Panel_Loading
