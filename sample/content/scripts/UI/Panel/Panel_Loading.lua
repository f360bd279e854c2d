-- The loading screen of a zone or dungeon: the bar follows the loading's phases. Once the
-- resources are preloaded the loading is done; the screen says so, and says when it closes.
local UPDATE_LOADING_PHASE = 77
local PANEL_LOADING_CLOSE = 78
local PANEL_LOADING_FINISHED = 79
-- The bar's fill at each phase (SceneLoaded 3, AssetUnloaded 2, ResPreloaded 4).
local FILL = { [3] = 0.4, [2] = 0.7, [4] = 1 }
local RES_PRELOADED = 4

local Panel_Loading = {}
Panel_Loading.__index = Panel_Loading

function Panel_Loading.New(class)
    return setmetatable({ listener = nil, shown = false }, class)
end

function Panel_Loading:OnAwake(gameObject, panel)
    -- The bar is a plain coloured quad, which a fill does not cut: it grows from its left
    -- end by its width's scale.
    self.bar = gameObject:FindChild('Image_Bar').transform
    self.tip = gameObject:FindChild('Text_Tip'):GetComponent(eng.TextMeshLabel)
    self.listener = LuaFramework.LuaEventManager.AddListener(UPDATE_LOADING_PHASE, Panel_Loading.OnPhase, self)
end

-- Opened with the id of the scene or dungeon that loads.
function Panel_Loading:OnOpen(sceneId)
    self.sceneId = sceneId
    self.shown = true
    self.finished = false
    self.tip.text = TEXT.LABEL('Loading_Tip')
    self:SetProgress(0)
end

function Panel_Loading:SetProgress(progress)
    self.bar.localScale = eng.Vec3.New(progress, 1, 1)
end

-- A hidden screen keeps listening: only a shown one follows the phases.
function Panel_Loading:OnPhase(phase)
    if not self.shown then return end
    if FILL[phase] then self:SetProgress(FILL[phase]) end
    if phase == RES_PRELOADED and not self.finished then
        self.finished = true
        -- What the world sent while it loaded is let through now (a client without the
        -- network, the UI layer's own tests, has none).
        if NET then
            NET.SetLoginCacheState(false)
            NET.FlushCacheMsg()
        end
        LuaFramework.LuaEventManager.Dispatch(PANEL_LOADING_FINISHED)
    end
end

function Panel_Loading:OnClose()
    if not self.shown then return end
    self.shown = false
    LuaFramework.LuaEventManager.Dispatch(PANEL_LOADING_CLOSE)
end

function Panel_Loading:OnDestroy()
    if self.listener then LuaFramework.LuaEventManager.RemoveListener(self.listener) end
    self.listener = nil
end

return Panel_Loading
