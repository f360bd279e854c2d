-- The sample's battle: answers the battle steps that the native play-back leaves to the
-- scripts, sends the player's operation, skip and exit, and keeps the video of the last
-- battle for its replay from the zone. The battle panel (`view`) shows what this module
-- hears and calls back into it.
-- Each answer is one REQ_CLIENT_ACTION_END, at most one per step: the entry animation
-- (live only), the battle start, a round begin, a hero turn that a replay skips and the
-- end of an operation. The flying weapon's end, a pet's active skill, a replayed hero's
-- charge, a monster's replayed turn and a round end are answered natively.
local BattleFlow = {
    running = false, units = {}, order = {}, answered = {}, operated = {}, listeners = {}, handlers = {},
    view = nil, lastVideo = nil, zoneScene = nil, replaying = false,
}

local ACK = 'REQ_CLIENT_ACTION_END'
local REQ_BATTLE_OPERATION = 12107
local REQ_EXIT_DUNGEON = 12105
local REQ_SKIP_BATTLE = 12115
local RES_SKIP_BATTLE = 12116
local MSG_BATTLE_STOP = 12204
local REQ_ENTER_DUNGEON = 12103
local REQ_ENTER_SCENE = 11111
local SAMPLE_DUNGEON = 2001
local DEFAULT_ZONE_SCENE = 1001
local WIN = 1
local FLY_WEAPON = 1
local HERO = 2
local OWN_TEAM = 1
local SCHEMAS = { 'DungeonRequest', 'DungeonResponse', 'SceneRequest' }
local VIDEO_LOADING_FINISH = 'VIDEO_LOADING_FINISH'
local ENTER_MAIN_SCENE = 'ENTER_MAIN_SCENE'

local function Manager()
    local ok, manager = pcall(function() return Battle.BattleManager.Inst end)
    return ok and manager or nil
end

local function Video()
    local ok, manager = pcall(function() return BattlePlayBackManager.Inst end)
    return ok and manager or nil
end

local function IsVideo()
    local manager = Manager()
    return manager ~= nil and manager.IsVideo
end

local schemasLoaded = false
local function LoadSchemas()
    if schemasLoaded then return end
    for _, name in ipairs(SCHEMAS) do
        assert(luapb.load(LuaFramework.LuaNetUtil.LoadLuaPBFile(name)))
    end
    schemasLoaded = true
end

local function Send(id, name, fields)
    local ok, err = pcall(function()
        LoadSchemas()
        LuaFramework.LuaNetUtil.Send(id, pb.encode(name, fields))
    end)
    if not ok then print('battle: cannot send ' .. name .. ': ' .. tostring(err)) end
    return ok
end

local function Show(step, ...)
    local view = BattleFlow.view
    if view and view[step] then view[step](view, ...) end
end

-- Answers the step once; a second raise of the same step is ignored.
local function Answer(step)
    if not BattleFlow.running or BattleFlow.answered[step] then return end
    BattleFlow.answered[step] = true
    CustomEventSystem.EventManager.Dispatch(ACK)
end

local function Listen(name, fn)
    local callback = function(arg) fn(arg) end
    CustomEventSystem.EventManager.AddListener(name, callback)
    table.insert(BattleFlow.listeners, { name = name, callback = callback })
end

-- A reply handler, bound once now and again by every network start.
local function Respond(id, fn)
    if BattleFlow.handlers[id] then return end
    BattleFlow.handlers[id] = fn
    if CShapeInterface and CShapeInterface.AddHandler then CShapeInterface.AddHandler(id, fn) end
    LuaFramework.LuaNetUtil.AddResponser(id, fn)
end

function BattleFlow.Actor(id)
    local ok, actor = pcall(function() return CharacterManager.Inst:GetActorById(id) end)
    return ok and actor or nil
end

-- The unit's current hit points as its character shows them, else as last refreshed.
function BattleFlow.Hp(id)
    local unit = BattleFlow.units[id]
    local ok, info = pcall(function() return CharacterManager.Inst:GetActorInfo(id) end)
    if ok and info then return tonumber(info.hp) or 0, tonumber(info.maxHp) or 0 end
    if unit then return tonumber(unit.hp) or 0, tonumber(unit.maxHp) or 0 end
    return 0, 0
end

function BattleFlow.IsOwn(unit) return unit ~= nil and unit.teamType == OWN_TEAM end

-- The living units of the other side, in entry order.
function BattleFlow.Enemies()
    local list = {}
    for _, id in ipairs(BattleFlow.order) do
        local unit = BattleFlow.units[id]
        if unit and not BattleFlow.IsOwn(unit) and unit.unitType ~= FLY_WEAPON and BattleFlow.Hp(id) > 0 then
            table.insert(list, unit)
        end
    end
    return list
end

function BattleFlow.Skills(unit)
    local skills = {}
    for skill in string.gmatch(unit and unit.skillList or '', '%d+') do table.insert(skills, tonumber(skill)) end
    return skills
end

-- The acting hero aims the skill: the native choice gives the default targets, and
-- touches on characters may change them while the skill takes one target.
function BattleFlow.AimSkill(skill)
    local actor = BattleFlow.Actor(BattleFlow.acting or 0)
    if not actor then return {} end
    actor:UpdateSkillTarget(skill)
    CustomEventSystem.EventManager.Dispatch('ON_SELECT_SKILL_TARGET')
    return BattleFlow.ChosenTargets()
end

function BattleFlow.ChosenTargets()
    local actor = BattleFlow.Actor(BattleFlow.acting or 0)
    local ids = actor and actor:GetSkillTargetIdList() or {}
    local list = {}
    for _, id in ipairs(ids) do table.insert(list, id) end
    return list
end

-- The hero's operation, once per turn.
function BattleFlow.Operate(skill, target)
    local id = BattleFlow.acting
    if not BattleFlow.running or not id or BattleFlow.operated[BattleFlow.operation] then return false end
    BattleFlow.operated[BattleFlow.operation] = true
    -- Touches pick nothing once the choice is sent.
    CustomEventSystem.EventManager.Dispatch('ON_SELECT_SKILL_TARGET', true)
    return Send(REQ_BATTLE_OPERATION, 'Message.ReqBattleOperation',
        { InstanceId = id, SkillId = skill, TargetId = target or 0, IsAutoBattle = false })
end

function BattleFlow.SetSpeed(speed)
    local manager = Manager()
    if manager then manager:SetBattleSpeed(speed) end
end

function BattleFlow.Skip()
    if not BattleFlow.running or BattleFlow.result then return end
    Send(REQ_SKIP_BATTLE, 'Message.ReqSkipBattle', {})
end

-- Leaves the result: a live battle asks the server, a replay its own local answer.
function BattleFlow.Exit()
    if BattleFlow.exiting then return end
    BattleFlow.exiting = true
    Send(REQ_EXIT_DUNGEON, 'Message.ReqExitDungeon', { ChangeScene = true })
end

-- ---- Live battle from the zone ----

function BattleFlow.EnterBattle()
    local map = MapManager.Inst
    BattleFlow.zoneScene = map and map.sceneId or DEFAULT_ZONE_SCENE
    return Send(REQ_ENTER_DUNGEON, 'Message.ReqEnterDungeon', { DungeonId = SAMPLE_DUNGEON })
end

-- ---- Replay of the last battle's video ----

local videoListener = nil
local function StopWaitingForVideo()
    if videoListener then CustomEventSystem.EventManager.RemoveListener(VIDEO_LOADING_FINISH, videoListener) end
    videoListener = nil
end

function BattleFlow.Replay(name)
    name = name or BattleFlow.lastVideo
    local video = Video()
    if not name or not video or BattleFlow.running then return false end
    local map = MapManager.Inst
    BattleFlow.zoneScene = map and map.sceneId or DEFAULT_ZONE_SCENE
    StopWaitingForVideo()
    videoListener = function()
        StopWaitingForVideo()
        video:OnPlayBackVideo()
        -- A video that does not start with its dungeon entry is not replayed.
        BattleFlow.replaying = IsVideo()
    end
    CustomEventSystem.EventManager.AddListener(VIDEO_LOADING_FINISH, videoListener)
    video:ReadVideoFileByFileName(name)
    return true
end

-- The replay's exit raises ENTER_MAIN_SCENE; no native code listens: the zone is asked for
-- the scene the replay started from.
local function OnEnterMainScene()
    if not BattleFlow.replaying then return end
    BattleFlow.replaying = false
    Send(REQ_ENTER_SCENE, 'Message.ReqEnterScene', { SceneId = BattleFlow.zoneScene or DEFAULT_ZONE_SCENE })
end
CustomEventSystem.EventManager.AddListener(ENTER_MAIN_SCENE, function() OnEnterMainScene() end)

-- ---- The steps ----

local function OnUnit(record)
    if not record or not record.instanceId then return end
    local id = record.instanceId
    if record.isRefreshInfo then
        local unit = BattleFlow.units[id]
        if unit and record.hp ~= '' then unit.hp, unit.maxHp = record.hp, record.maxHp end
    else
        if not BattleFlow.units[id] then table.insert(BattleFlow.order, id) end
        BattleFlow.units[id] = {
            instanceId = id, name = record.name, unitType = record.unitType, teamType = record.teamType,
            hp = record.hp, maxHp = record.maxHp, skillList = record.skillList,
        }
    end
    Show('ShowUnits')
end

local function OnActionActor(id)
    BattleFlow.operation = BattleFlow.operation + 1
    BattleFlow.acting = tonumber(id)
    local unit = BattleFlow.units[BattleFlow.acting or 0]
    if IsVideo() then
        local ok, info = pcall(function() return CharacterManager.Inst:GetActorInfo(BattleFlow.acting) end)
        info = ok and info or nil
        -- A unit the video never brought in (a called monster: a video keeps no call) has
        -- no character to act, and a replayed hero that skips its turn does not charge:
        -- nothing else answers either turn.
        if not info or (unit and unit.unitType == HERO and info.isSkipBattleAction) then
            Answer('turn' .. BattleFlow.operation)
        end
    end
    Show('ShowActing', unit)
end

local function OnActionEnd(id)
    local unit = BattleFlow.units[tonumber(id) or 0]
    if unit and unit.unitType == FLY_WEAPON then return end
    Answer('action' .. tostring(BattleFlow.operation))
    Show('ShowUnits')
end

local function OnShowActionUI()
    local unit = BattleFlow.units[BattleFlow.acting or 0]
    if IsVideo() or not BattleFlow.IsOwn(unit) or unit.unitType ~= HERO then return end
    Show('ShowTurn', unit)
end

local function OnBattleStop(module, code, body)
    if code ~= 0 or not BattleFlow.running then return end
    local ok, stop = pcall(function()
        LoadSchemas()
        return pb.decode('Message.MsgBattleStop', body)
    end)
    local isWin = ok and stop.Result == WIN
    local manager = Manager()
    if manager then manager:OnBattleResult(isWin) end
    BattleFlow.result = isWin and 'win' or 'lose'
    if ok and not IsVideo() and stop.VideoGuid and tonumber(luapb.conv.tostring(stop.VideoGuid)) ~= 0 then
        BattleFlow.lastVideo = 'battle#' .. luapb.conv.tostring(stop.VideoGuid) .. '.log'
    end
    Show('ShowResult', isWin)
end

local function OnSkipped(module, code, body)
    if code ~= 0 then
        ErrorCodeUtil.ShowTipsByErrorCode(code)
        return
    end
    local manager = Manager()
    if manager then manager:OnBattleSkip() end
end

-- The entry's units come before the battle scene has loaded and begun: they are heard at
-- all times, and each dungeon entry starts a new list.
CustomEventSystem.EventManager.AddListener('ON_INIT_DUNGEON', function()
    BattleFlow.units, BattleFlow.order = {}, {}
end)
CustomEventSystem.EventManager.AddListener('ON_REFRESH_UNIT_BATTLE_INFO', function(record) OnUnit(record) end)

function BattleFlow.Start()
    if BattleFlow.running then return end
    BattleFlow.running = true
    BattleFlow.answered, BattleFlow.operated = {}, {}
    BattleFlow.round, BattleFlow.operation, BattleFlow.result, BattleFlow.exiting = 0, 0, nil, false
    BattleFlow.acting = nil
    Listen('ON_BATTLEANIM_START', function() if not IsVideo() then Answer('entry') end end)
    Listen('ON_BATTLE_START', function() Answer('start') end)
    Listen('ON_CHANGE_ROUND', function(round)
        BattleFlow.round = tonumber(round) or BattleFlow.round + 1
        Answer('round' .. BattleFlow.round)
        Show('ShowRound', BattleFlow.round)
    end)
    Listen('ON_SET_ACTION_ACTOR', OnActionActor)
    Listen('ON_SHOW_ACTION_UI', OnShowActionUI)
    Listen('ON_SELECT_SKILL_TARGET', function() Show('ShowChosen') end)
    Listen('ON_ACTOR_ACTION_END', OnActionEnd)
    Respond(MSG_BATTLE_STOP, OnBattleStop)
    Respond(RES_SKIP_BATTLE, OnSkipped)
    CustomEventSystem.EventManager.Dispatch('OPEN_UI', 'Panel_Battle')
end

function BattleFlow.Stop()
    for _, listener in ipairs(BattleFlow.listeners) do
        CustomEventSystem.EventManager.RemoveListener(listener.name, listener.callback)
    end
    BattleFlow.listeners, BattleFlow.running = {}, false
    if BattleFlow.view then CustomEventSystem.EventManager.Dispatch('CLOSE_UI', 'Panel_Battle') end
    BattleFlow.view = nil
end

return BattleFlow
