-- The zone's line-up window: its title bar with the close button, the leader (the role
-- itself, in its own look, with the sword it fights with) in a box with the role's name,
-- and the formation grid below it, whose heroes the player drags between the slots, each
-- named under its feet. The line-up text is read back after each drag.
local Panel_HeroFormation = {}
Panel_HeroFormation.__index = Panel_HeroFormation

-- The heroes of the sample's line-up: slot, guid and look (base id, body, hair, mask, head,
-- weapon). Bodies 1 and 4 of the table BodyModel stand on foot: the line-up shows no mounts.
local LINE_UP = '0,h1,2,1,0,0,0,1|2,h2,2,4,0,0,0,2|4,h3,2,1,0,0,0,2'
local SLOTS = 5
-- The role's look when it has no record yet, and the sword it fights with when it holds none.
local DEFAULT_LOOK = { actorBaseId = -1, bodyId = 1, hairId = 0, maskId = 0, headId = 0, weaponId = 1,
    backId = 0, mountId = 0, petId = 0 }
local SWORD = 1

function Panel_HeroFormation.New(class)
    return setmetatable({}, class)
end

local function Label(root, path)
    return root:FindChild(path):GetComponent(eng.TextMeshLabel)
end

-- The role's own look as a preview's appearance text: guid, then the part ids in the order
-- base id, body, hair, mask, head, weapon, back, mount, pet. The preview shows it on foot.
local function LeaderLook()
    local info = PLAYER.CurrentActorInfo
    local look = info and info.modelData or DEFAULT_LOOK
    local weapon = look.weaponId > 0 and look.weaponId or SWORD
    return table.concat({ 'leader', look.actorBaseId, look.bodyId, look.hairId, look.maskId, look.headId,
        weapon, look.backId, 0, -1 }, ','), info and info.name or ''
end

function Panel_HeroFormation:OnAwake(gameObject, panel)
    self.preview = gameObject:FindChild('HeroPreview'):GetComponent(ActorPreviewTool)
    self.formation = gameObject:FindChild('Formation'):GetComponent(Formation.FormationTool)
    self.leaderName = Label(gameObject, 'Text_LeaderName')
    self.names = {}
    for slot = 0, SLOTS - 1 do
        self.names[slot] = Label(gameObject, 'Formation/Node_Image/Text_Name_' .. slot)
    end
    Label(gameObject, 'TitleBar/Text_Title').text = TEXT.LABEL('Zone_LineUp')
    Label(gameObject, 'TitleBar/Button_Close/Text_Close').text = TEXT.LABEL('Common_Close')
    gameObject:FindChild('TitleBar/Button_Close'):GetComponent(eng.Button).onClick:AddListener(function()
        CustomEventSystem.EventManager.Dispatch('CLOSE_UI', 'Panel_HeroFormation')
    end)
    self.onUpdate = function() self:ReadLineUp() end
end

-- The line-up as the tool holds it ("slot,guid|..." with slots from 1), and each slot's name.
function Panel_HeroFormation:ReadLineUp()
    self.lineUp = self.formation:GetHeroLineUps()
    for slot = 0, SLOTS - 1 do self.names[slot].text = '' end
    for slot, guid in string.gmatch(self.lineUp, '(%d+),([^|]+)') do
        local label = self.names[tonumber(slot) - 1]
        if label then label.text = TEXT.LABEL('LineUp_Hero_' .. guid) end
    end
end

function Panel_HeroFormation:OnOpen()
    local look, name = LeaderLook()
    self.preview:CreateHeroActor(look)
    self.leaderName.text = name
    self.formation:InitLineupHero(LINE_UP, true)
    self.formation:OpenFormationRoot()
    CustomEventSystem.EventManager.AddListener('UI_FORMATION_HERO_UPDATE', self.onUpdate)
    self:ReadLineUp()
end

function Panel_HeroFormation:OnClose()
    CustomEventSystem.EventManager.RemoveListener('UI_FORMATION_HERO_UPDATE', self.onUpdate)
end

return Panel_HeroFormation
