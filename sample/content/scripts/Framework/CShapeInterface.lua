-- What native code asks of the scripts: the reply handlers, the server's public key, the
-- tips window and a few reports.
local CShapeInterface = { handlers = {}, tipsWindows = {} }

-- Modules register reply handlers here, each called with its module first; the network
-- binds them at every network start.
function CShapeInterface.AddHandler(id, fn, module)
    CShapeInterface.handlers[id] = { fn = fn, module = module }
end

function CShapeInterface.ReBindProtocol()
    for id, handler in pairs(CShapeInterface.handlers) do
        LuaFramework.LuaNetUtil.AddResponser(id, handler.fn, handler.module)
    end
end

-- The game server's public key, which unwraps the connection keys: a deployment value.
function CShapeInterface.GetPublicKey()
    return LuaFramework.LuaUtil.GetDeviceSetting('server.publicKey')
end

function CShapeInterface.OnResAccountLoginError(code)
    ErrorCodeUtil.ShowTipsByErrorCode(code)
end

-- A dialog with the message of the text key `tip`; the confirm button's text key (the
-- common "OK" when none), and a cancel button only with a cancel text key. The chosen
-- button's callback runs once the dialog has closed; dialogs asked for meanwhile wait.
function CShapeInterface.ShowTipsWindow(tip, confirm, cancel, onConfirm, onCancel)
    local function Label(key, fallback)
        if key == nil or key == '' then return fallback and TEXT.LABEL(fallback) end
        return TEXT.LABEL(key)
    end
    table.insert(CShapeInterface.tipsWindows, {
        text = TEXT.MESSAGE(tip),
        confirm = Label(confirm, 'TipsWindow_Confirm'),
        cancel = Label(cancel),
        onConfirm = onConfirm,
        onCancel = onCancel,
    })
    if #CShapeInterface.tipsWindows == 1 then
        CustomEventSystem.EventManager.Dispatch('OPEN_UI', 'Panel_TipsWindow')
    end
end

-- The platform logs the account out (on the desktop, its answer to the exit request): the
-- game goes back to the login screen.
function CShapeInterface.ReqLogout()
    CustomEventSystem.EventManager.Dispatch('RESTART_LOGIN')
end
function CShapeInterface.RecordSDKPaySuccess() end

return CShapeInterface
