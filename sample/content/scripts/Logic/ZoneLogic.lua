-- The zone's answers to taps on its characters: a tapped NPC or collect point sends the
-- player walking to it, round what stands in the way (a gate NPC's walk leads through it).
local EventManager = CustomEventSystem.EventManager

local ZoneLogic = {}

-- The player's own character, when the zone has made it.
local function Own()
    local own = PLAYER.CurrentActor
    if IsNull(own) then return nil end
    return own
end

function ZoneLogic.OnClickNpc(npcId)
    local own = Own()
    if own then own:SetActorMoveToNpc(PathFindType.COMMON, npcId, nil) end
end

function ZoneLogic.OnClickGoods(collectId)
    local own = Own()
    if own then own:SetActorMoveToGoods(PathFindType.COMMON, collectId, nil) end
end

function ZoneLogic.Start()
    EventManager.AddListener('CLICK_NPC', ZoneLogic.OnClickNpc)
    EventManager.AddListener('CLICK_GOODS', ZoneLogic.OnClickGoods)
end

return ZoneLogic
