-- The login chain after the account login: the server clock, the login queue, the user
-- login that names the account's role, and the creation of one when there is none.
-- The screen that shows the chain (the login screen, then the role screen) is `view`.
local Net = LuaFramework.LuaNetUtil
local EventManager = CustomEventSystem.EventManager

local RES_SERVER_TIME = 1004
local RES_QUEUE_INFO = 1018
local RES_USER_LOGIN = 11008
local REQ_CREATE_ROLE = 11009
local RES_CREATE_ROLE = 11010
local SCHEMAS = { 'ShareModel', 'SystemMsg', 'LoginRequest', 'LoginResponse' }
-- The hero whose figure a commander of each sex (1, 2) shows: the knight of that sex, as the
-- server's battle fields it.
local HERO_BY_SEX = { 3001, 3003 }

local LoginLogic = { userId = 0, roles = {}, view = nil }

for _, name in ipairs(SCHEMAS) do
    assert(luapb.load(Net.LoadLuaPBFile(name)))
end

-- Tells the current screen, when it shows this step.
local function Show(step, ...)
    local view = LoginLogic.view
    if view and view[step] then view[step](view, ...) end
end

-- A refused request: the player sees why.
local function Refused(code)
    if code == 0 then return false end
    ErrorCodeUtil.ShowTipsByErrorCode(code)
    return true
end

function LoginLogic:OnServerTime(code, bytes)
    if Refused(code) then return end
    TimeCSManager.Inst:SetServerTime(pb.decode('Message.ResServerTime', bytes).Timestamp)
end

-- Places ahead in the queue; at none the user logs in.
function LoginLogic:OnQueueInfo(code, bytes)
    if Refused(code) then return end
    local ahead = pb.decode('Message.ResClientQueueInfo', bytes).QueueCount
    if ahead > 0 then
        Show('ShowQueue', ahead)
    else
        Show('ShowQueue', 0)
        ServerManager.Instance:UserLogin()
    end
end

-- Asks for the queue again; the login screen calls it while the player waits.
function LoginLogic.AskQueue()
    EventManager.Dispatch('REQ_CLIENT_QUEUE_INFO', PLAYER.loginUserId)
end

function LoginLogic:OnUserLogin(code, bytes)
    if Refused(code) then return end
    local reply = pb.decode('Message.ResUserLogin', bytes)
    self.userId = reply.UserId
    self.roles = { reply.RoleBase }
    EventManager.Dispatch('CHANGE_SELECT_CHARACTER')
end

-- A new role wears the body of its commander's sex (table BodyModel: 1 the man's, 4 the
-- woman's on foot, as her hero fights), a sword and shield (WeaponModel 2) and a cape
-- (BackModel 1).
local BODY_OF_SEX = { [1] = 1, [2] = 4 }

function LoginLogic.CreateRole(name, sex)
    local look = { BodyId = BODY_OF_SEX[sex] or 1, WeaponId = 2, BackId = 1 }
    local request = { UserId = LoginLogic.userId, RoleName = name, Sex = sex, ModelId = look }
    Net.Send(REQ_CREATE_ROLE, pb.encode('Message.ReqCreateRole', request))
end

function LoginLogic:OnCreateRole(code, bytes)
    if Refused(code) then return end
    self.roles = { pb.decode('Message.ResCreateRole', bytes).RoleBaseInfo }
    Show('ShowRoles')
end

function LoginLogic.HeroOf(role)
    return HERO_BY_SEX[role.CommanderSex] or HERO_BY_SEX[1]
end

-- Enters the world with the role. From here on the login cache holds what the world
-- sends until the zone has loaded.
function LoginLogic.EnterWorld(role)
    NET.SetLoginCacheState(true)
    EventManager.Dispatch('REQ_CONNECT_TO_ZONE', luapb.conv.tostring(role.RoleGuid))
end

CShapeInterface.AddHandler(RES_SERVER_TIME, LoginLogic.OnServerTime, LoginLogic)
CShapeInterface.AddHandler(RES_QUEUE_INFO, LoginLogic.OnQueueInfo, LoginLogic)
CShapeInterface.AddHandler(RES_USER_LOGIN, LoginLogic.OnUserLogin, LoginLogic)
CShapeInterface.AddHandler(RES_CREATE_ROLE, LoginLogic.OnCreateRole, LoginLogic)

return LoginLogic
