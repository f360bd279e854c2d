-- The scene frameworks call these at their begin, loaded-scene and end steps.
local FrameworkManager = { lastBuildIndex = -1, scene = 'None' }

local function Enter(scene) FrameworkManager.scene = scene end

local LOGIN_MUSIC = 'BGM_Login'
local INTRO_MOVIE = 'Intro'
local PANEL_LOADING_CLOSE = 78

function FrameworkManager.BeginLogin()
    Enter('Login')
    SoundManager.Inst:PlaySourceBGM(LOGIN_MUSIC)
end
function FrameworkManager.EndLogin() Enter('None') end
-- The zone shows its buttons while it stands: the battle, the replay and the line-up
-- window (the leading hero and the formation grid).
function FrameworkManager.BeginZone()
    Enter('Zone')
    CustomEventSystem.EventManager.Dispatch('OPEN_UI', 'Panel_BattleEntry')
end
-- The first time a loading screen closes on a zone, the short intro movie plays; its
-- skip control shows after the movie's pass time.
function FrameworkManager:OnLoadingClosed()
    if self.scene ~= 'Zone' or self.introShown then return end
    local videos = VideoPlayerManager and VideoPlayerManager.Inst
    if not videos then return end
    self.introShown = true
    local label = videos.TextureBtn and videos.TextureBtn.object:FindChild('Text_Pass')
    if label then label:GetComponent(eng.TextMeshLabel).text = TEXT.LABEL('Battle_Skip') end
    videos:PlayeVideo(INTRO_MOVIE, 1, nil, nil)
end
LuaFramework.LuaEventManager.AddListener(PANEL_LOADING_CLOSE, FrameworkManager.OnLoadingClosed, FrameworkManager)
function FrameworkManager.LoadedZoneScene() end
function FrameworkManager.EndZone()
    CustomEventSystem.EventManager.Dispatch('CLOSE_UI', 'Panel_BattleEntry')
    CustomEventSystem.EventManager.Dispatch('CLOSE_UI', 'Panel_HeroFormation')
    Enter('None')
end
function FrameworkManager.BeginBattle() Enter('Battle'); require('Battle/BattleFlow').Start() end
function FrameworkManager.LoadedBattleScene() end
function FrameworkManager.EndBattle() require('Battle/BattleFlow').Stop(); Enter('None') end

return FrameworkManager
