-- What native code asks of the scripts: the reply handlers, the server's public key, the
-- tips window and a few reports.
local CShapeInterface = { handlers = {} }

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

function CShapeInterface.ShowTipsWindow(tip, confirm, cancel, onConfirm, onCancel)
    CustomEventSystem.EventManager.Dispatch('FLOATING_TIPS', TEXT.MESSAGE(tip))
    if onConfirm then onConfirm() end
end

-- The platform logs the account out (on the desktop, its answer to the exit request): the
-- game goes back to the login screen.
function CShapeInterface.ReqLogout()
    CustomEventSystem.EventManager.Dispatch('RESTART_LOGIN')
end
function CShapeInterface.RecordSDKPaySuccess() end

return CShapeInterface
