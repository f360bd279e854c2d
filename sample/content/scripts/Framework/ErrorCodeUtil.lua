-- Shows a result code of the server as a floating tip in the current language.
local ErrorCodeUtil = {}

local FLOATING_TIPS = 'FLOATING_TIPS'

function ErrorCodeUtil.ShowTipsByErrorCode(code)
    local text = TEXT.MESSAGE('ErrorCode_' .. code)
    if text == nil or text == '' then text = TEXT.MESSAGE('ErrorCode_Unknown') .. ' ' .. code end
    CustomEventSystem.EventManager.Dispatch(FLOATING_TIPS, text)
end

return ErrorCodeUtil
