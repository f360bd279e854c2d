-- The sample game's scripts start here: the host runs this file, calls Main() once and
-- OnLevelWasLoaded(buildIndex) after every scene load.
FrameworkManager = require 'Framework/FrameworkManager'
CShapeInterface = require 'Framework/CShapeInterface'
ErrorCodeUtil = require 'Framework/ErrorCodeUtil'
LimitUtil = require 'Framework/LimitUtil'
LoginLogic = require 'Logic/LoginLogic'
ZoneLogic = require 'Logic/ZoneLogic'
-- Loaded at once: it hears a battle's units from the dungeon entry on.
BattleFlow = require 'Battle/BattleFlow'
local FloatingTips = require 'UI/Panel/Panel_FloatingTips'

function Main()
    -- The gate could not be reached again, or refused the reconnect: the player is told, and
    -- logs in anew once the dialog is confirmed.
    CustomEventSystem.EventManager.AddListener('DISCONNECT_TIPS', function()
        CShapeInterface.ShowTipsWindow('Net_Disconnected', nil, nil, function()
            CustomEventSystem.EventManager.Dispatch('RESTART_LOGIN')
        end)
    end)
    FloatingTips.Listen()
    ZoneLogic.Start()
    print('sample scripts ready')
end

function OnLevelWasLoaded(buildIndex)
    FrameworkManager.lastBuildIndex = buildIndex
end
