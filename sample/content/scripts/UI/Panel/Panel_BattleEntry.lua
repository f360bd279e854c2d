-- The zone's battle buttons: the fight against the meadow's slimes, and the replay of the
-- last battle's video once there is one.
local BattleFlow = require 'Battle/BattleFlow'

local Panel_BattleEntry = {}
Panel_BattleEntry.__index = Panel_BattleEntry

function Panel_BattleEntry.New(class)
    return setmetatable({}, class)
end

function Panel_BattleEntry:OnAwake(gameObject, panel)
    gameObject:FindChild('Button_Battle/Text_Battle'):GetComponent(eng.TextMeshLabel).text = TEXT.LABEL('Battle_Enter')
    gameObject:FindChild('Button_Replay/Text_Replay'):GetComponent(eng.TextMeshLabel).text = TEXT.LABEL('Battle_Replay')
    gameObject:FindChild('Button_LineUp/Text_LineUp'):GetComponent(eng.TextMeshLabel).text = TEXT.LABEL('Zone_LineUp')
    gameObject:FindChild('Button_LineUp'):GetComponent(eng.Button).onClick:AddListener(function() self:OnClickLineUp() end)
    self.battle = gameObject:FindChild('Button_Battle')
    self.replay = gameObject:FindChild('Button_Replay')
    self.battle:GetComponent(eng.Button).onClick:AddListener(function() self:OnClickBattle() end)
    self.replay:GetComponent(eng.Button).onClick:AddListener(function() self:OnClickReplay() end)
end

function Panel_BattleEntry:OnOpen()
    self.asked = false
    self.replay:SetActive(BattleFlow.lastVideo ~= nil)
end

-- One request per visit: the zone ends when the battle's loading starts.
function Panel_BattleEntry:OnClickBattle()
    if self.asked then return end
    self.asked = BattleFlow.EnterBattle()
end

-- A download that failed may be asked again; one under way refuses a second itself.
function Panel_BattleEntry:OnClickReplay()
    if self.asked then return end
    BattleFlow.Replay()
end

-- The line-up window opens over the zone; its own close button and Escape close it.
function Panel_BattleEntry:OnClickLineUp()
    CustomEventSystem.EventManager.Dispatch('OPEN_UI', 'Panel_HeroFormation')
end

return Panel_BattleEntry
