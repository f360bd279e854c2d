-- The sample's battle: answers the battle steps that the native play-back leaves to the
-- scripts, picks the acting hero's operation, and takes the result back to the zone.
-- Each answer is one REQ_CLIENT_ACTION_END, at most one per step:
--   the entry animation (live only), the battle start, a round begin and the end of an
--   operation. The flying weapon's end and a pet's active skill are answered natively.
local BattleFlow = { running = false, units = {}, answered = {}, listeners = {} }

local ACK = 'REQ_CLIENT_ACTION_END'
local REQ_BATTLE_OPERATION = 12107
local REQ_EXIT_DUNGEON = 12105
local MSG_BATTLE_STOP = 12204
local WIN = 1
local FLY_WEAPON = 1
local OWN_TEAM = 1

local function Manager()
    local ok, manager = pcall(function() return Battle.BattleManager.Inst end)
    return ok and manager or nil
end

local function IsVideo()
    local manager = Manager()
    return manager ~= nil and manager.IsVideo
end

-- Answers the step once; a second raise of the same step is ignored.
local function Answer(step)
    if not BattleFlow.running or IsVideo() or BattleFlow.answered[step] then return end
    BattleFlow.answered[step] = true
    CustomEventSystem.EventManager.Dispatch(ACK)
end

local function Listen(name, fn)
    local callback = function(arg) fn(arg) end
    CustomEventSystem.EventManager.AddListener(name, callback)
    table.insert(BattleFlow.listeners, { name = name, callback = callback })
end

local function Encode(name, fields)
    if not (luapb and luapb.has and luapb.has(name)) then
        local bytes = LuaFramework.LuaNetUtil.LoadLuaPBFile('PBLua/DungeonRequest')
        if bytes then luapb.load(bytes) end
    end
    return LuaFramework.LuaNetUtil.GetLuaByteBuffer(pb.encode(name, fields))
end

local function Send(id, name, fields)
    local ok, bytes = pcall(Encode, name, fields)
    if ok then LuaFramework.LuaNetUtil.Send(id, bytes) else print('battle: cannot send ' .. name) end
end

-- The acting hero's turn: its first skill, at the targets the native choice gives.
local function ChooseOperation(id)
    local unit = BattleFlow.units[tonumber(id) or BattleFlow.acting or 0]
    if not unit then return end
    local skill = tonumber(string.match(unit.skillList or '', '^(%d+)')) or 0
    local target = 0
    local ok, actor = pcall(function() return CharacterManager.Inst:GetActorById(unit.instanceId) end)
    if ok and actor then
        actor:UpdateSkillTarget(skill)
        local ids = actor:GetSkillTargetIdList()
        target = ids and ids[1] or 0
    end
    Send(REQ_BATTLE_OPERATION, 'Message.ReqBattleOperation',
        { InstanceId = unit.instanceId, SkillId = skill, TargetId = target, IsAutoBattle = false })
end

local function OnUnit(record)
    if record and record.instanceId and not record.isRefreshInfo then
        BattleFlow.units[record.instanceId] = record
    end
end

local function OnActionEnd(id)
    local unit = BattleFlow.units[tonumber(id) or 0]
    if unit and unit.unitType == FLY_WEAPON then return end
    Answer('action' .. tostring(BattleFlow.operation))
end

local function OnBattleStop(module, code, body)
    if code ~= 0 then return end
    local ok, stop = pcall(pb.decode, 'Message.MsgBattleStop', body)
    local isWin = ok and stop.Result == WIN
    local manager = Manager()
    if manager then manager:OnBattleResult(isWin) end
    BattleFlow.result = isWin and 'win' or 'lose'
    Send(REQ_EXIT_DUNGEON, 'Message.ReqExitDungeon', {})
end

function BattleFlow.Start()
    if BattleFlow.running then return end
    BattleFlow.running, BattleFlow.units, BattleFlow.answered = true, {}, {}
    BattleFlow.round, BattleFlow.operation, BattleFlow.result = 0, 0, nil
    Listen('ON_REFRESH_UNIT_BATTLE_INFO', OnUnit)
    Listen('ON_BATTLEANIM_START', function() Answer('entry') end)
    Listen('ON_BATTLE_START', function() Answer('start') end)
    Listen('ON_CHANGE_ROUND', function(round)
        BattleFlow.round = tonumber(round) or BattleFlow.round + 1
        Answer('round' .. BattleFlow.round)
    end)
    Listen('ON_SET_ACTION_ACTOR', function(id)
        BattleFlow.operation = BattleFlow.operation + 1
        BattleFlow.acting = tonumber(id)
    end)
    Listen('ON_SHOW_ACTION_UI', function(id)
        local unit = BattleFlow.units[BattleFlow.acting or 0]
        if unit and unit.teamType == OWN_TEAM then ChooseOperation(id) end
    end)
    Listen('ON_ACTOR_ACTION_END', OnActionEnd)
    -- Bound now, and again by every network start.
    if CShapeInterface and CShapeInterface.AddHandler then CShapeInterface.AddHandler(MSG_BATTLE_STOP, OnBattleStop) end
    LuaFramework.LuaNetUtil.AddResponser(MSG_BATTLE_STOP, OnBattleStop)
end

function BattleFlow.Stop()
    for _, listener in ipairs(BattleFlow.listeners) do
        CustomEventSystem.EventManager.RemoveListener(listener.name, listener.callback)
    end
    BattleFlow.listeners, BattleFlow.running = {}, false
end

return BattleFlow
