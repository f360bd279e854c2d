-- What native code asks of the scripts: the reply handlers, the server's public key, the
-- tips window and a few reports.
local CShapeInterface = { handlers = {} }

-- Modules register reply handlers here; the network binds them at every network start.
function CShapeInterface.AddHandler(id, fn)
    CShapeInterface.handlers[id] = fn
end

function CShapeInterface.ReBindProtocol()
    for id, fn in pairs(CShapeInterface.handlers) do
        LuaFramework.LuaNetUtil.AddResponser(id, fn)
    end
end

function CShapeInterface.GetPublicKey()
    return CShapeInterface.publicKey or ''
end

function CShapeInterface.OnResAccountLoginError(code)
    ErrorCodeUtil.ShowTipsByErrorCode(code)
end

function CShapeInterface.ShowTipsWindow(tip, confirm, cancel, onConfirm, onCancel)
    CustomEventSystem.EventManager.Dispatch('FLOATING_TIPS', TEXT.MESSAGE(tip))
    if onConfirm then onConfirm() end
end

function CShapeInterface.ReqLogout() end
function CShapeInterface.RecordSDKPaySuccess() end

return CShapeInterface
