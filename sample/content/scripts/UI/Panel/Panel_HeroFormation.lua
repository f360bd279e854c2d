-- The zone's line-up window: its title bar with the close button, the leading hero as a
-- model with its sword, and the formation grid below it, whose heroes the player drags
-- between the slots. The line-up text is read back after each drag.
local Panel_HeroFormation = {}
Panel_HeroFormation.__index = Panel_HeroFormation

local LEADER = 'leader,2,1,0,0,0,1'
local LINE_UP = '0,h1,2,1,0,0,0,1|2,h2,2,2,0,0,0,2|4,h3,2,1,0,0,0,2'

function Panel_HeroFormation.New(class)
    return setmetatable({}, class)
end

function Panel_HeroFormation:OnAwake(gameObject, panel)
    self.preview = gameObject:FindChild('HeroPreview'):GetComponent(ActorPreviewTool)
    self.formation = gameObject:FindChild('Formation'):GetComponent(Formation.FormationTool)
    gameObject:FindChild('TitleBar/Text_Title'):GetComponent(eng.TextMeshLabel).text = TEXT.LABEL('Zone_LineUp')
    gameObject:FindChild('TitleBar/Button_Close/Text_Close'):GetComponent(eng.TextMeshLabel).text = TEXT.LABEL('Common_Close')
    gameObject:FindChild('TitleBar/Button_Close'):GetComponent(eng.Button).onClick:AddListener(function()
        CustomEventSystem.EventManager.Dispatch('CLOSE_UI', 'Panel_HeroFormation')
    end)
    self.onUpdate = function() self.lineUp = self.formation:GetHeroLineUps() end
    CustomEventSystem.EventManager.AddListener('UI_FORMATION_HERO_UPDATE', self.onUpdate)
end

function Panel_HeroFormation:OnOpen()
    self.preview:CreateHeroActor(LEADER)
    self.formation:InitLineupHero(LINE_UP, true)
    self.formation:OpenFormationRoot()
    self.lineUp = self.formation:GetHeroLineUps()
end

function Panel_HeroFormation:OnClose()
    CustomEventSystem.EventManager.RemoveListener('UI_FORMATION_HERO_UPDATE', self.onUpdate)
end

return Panel_HeroFormation
