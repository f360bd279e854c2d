-- The login screen: the chosen server, the account name, and the button that logs in
-- through the platform's account service and then with the login server.
local ON_SDK_LOGIN_SUCCESS = 14
local ON_UPDATE_SERVER_LIST_XML = 67
local QUEUE_ASK_SECONDS = 2

local Panel_Login = {}
Panel_Login.__index = Panel_Login

function Panel_Login.New(class)
    -- openCount and param: how often the screen opened, and with what.
    return setmetatable({ listeners = {}, openCount = 0 }, class)
end

-- A button's click calls the module function with the module.
local function OnClick(self, root, path, fn)
    root:FindChild(path):GetComponent(eng.Button).onClick:AddListener(function() fn(self) end)
end

local function Label(root, path, text)
    local label = root:FindChild(path):GetComponent(eng.TextMeshLabel)
    if text then label.text = text end
    return label
end

function Panel_Login:OnAwake(gameObject, panel)
    self.root = gameObject
    Label(gameObject, 'Text_Title', TEXT.LABEL('Login_Title'))
    Label(gameObject, 'Text_ServerCaption', TEXT.LABEL('Login_Server'))
    Label(gameObject, 'Text_AccountCaption', TEXT.LABEL('Login_Account'))
    Label(gameObject, 'Button_Start/Text_Start', TEXT.LABEL('Login_Start'))
    self.serverName = Label(gameObject, 'Button_Server/Text_ServerName')
    self.hint = Label(gameObject, 'Input_Account/Text_AccountHint', TEXT.LABEL('Login_AccountHint'))
    self.queue = Label(gameObject, 'Text_Queue', '')
    self.timers = gameObject:AddComponent(LuaUIDelayComponent)
    self.account = gameObject:FindChild('Input_Account'):GetComponent(eng.InputField)
    self.account.text = CFG.lastLoginedID
    self.account.onValueChanged:AddListener(function(text) self:OnAccountEdited(self.account, text) end)
    OnClick(self, gameObject, 'Button_Server', Panel_Login.OnClickServer)
    OnClick(self, gameObject, 'Button_Start', Panel_Login.OnClickStart)
    local events = LuaFramework.LuaEventManager
    self.listeners = {
        events.AddListener(ON_SDK_LOGIN_SUCCESS, Panel_Login.OnSdkLogin, self),
        events.AddListener(ON_UPDATE_SERVER_LIST_XML, Panel_Login.ShowServer, self),
    }
end

function Panel_Login:OnOpen(param)
    self.openCount = self.openCount + 1
    self.param = param
    if LoginLogic then LoginLogic.view = self end
    self:ShowServer()
    self:OnAccountEdited(self.account, self.account.text)
end

function Panel_Login:OnClose()
    if LoginLogic and LoginLogic.view == self then LoginLogic.view = nil end
end

function Panel_Login:OnDestroy()
    for _, ref in ipairs(self.listeners) do LuaFramework.LuaEventManager.RemoveListener(ref) end
    self.listeners = {}
end

-- Shows the current server and connects to its login server.
function Panel_Login:ShowServer()
    -- A client without the server list (the UI layer's own tests) shows none.
    local servers = ServerManager and ServerManager.Instance
    local server = servers and servers.curServerItem
    if server == nil then
        self.serverName.text = TEXT.LABEL('Login_NoServer')
        return
    end
    self.serverName.text = server.name
    servers:ChangeServer(server.serverId, server.ip, tostring(server.port))
end

-- The next server of the list, round the end.
function Panel_Login:OnClickServer()
    local servers = ServerManager.Instance
    local list = servers:GetAllServerList()
    if #list == 0 then return end
    local next = list[1]
    for i, server in ipairs(list) do
        if servers.curServerItem and server.serverId == servers.curServerItem.serverId then
            next = list[i % #list + 1]
        end
    end
    servers.curServerItem = next
    self:ShowServer()
end

function Panel_Login:OnAccountEdited(field, text)
    self.hint.enabled = text == nil or text == ''
end

-- The account field's text without the blanks around it.
function Panel_Login:TypedAccount()
    return (self.account.text or ''):match('^%s*(.-)%s*$')
end

-- Logs in with the typed account; an empty field says so and logs in nobody.
function Panel_Login:OnClickStart()
    if self:TypedAccount() == '' then
        CustomEventSystem.EventManager.Dispatch('FLOATING_TIPS', 'Login_AccountEmpty')
        return
    end
    SDKUtil.Inst:SdkLogin(false)
end

-- The platform knows the player: the typed name, else the platform's, is the account.
function Panel_Login:OnSdkLogin(accountName)
    local typed = self:TypedAccount()
    PLAYER.accountName = typed ~= '' and typed or accountName
    CFG.lastLoginedID = PLAYER.accountName
    CustomEventSystem.EventManager.Dispatch('REQ_LOGIN')
end

-- The player's place in the login queue, asked for again until none is ahead.
function Panel_Login:ShowQueue(ahead)
    self.queue.text = ahead > 0 and TEXT.LABEL('Login_Queue'):gsub('{0}', ahead) or ''
    if ahead > 0 then self.timers:AddDelayAction(QUEUE_ASK_SECONDS, LoginLogic.AskQueue, true) end
end

return Panel_Login
