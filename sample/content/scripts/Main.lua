-- The sample game's scripts start here: the host runs this file, calls Main() once and
-- OnLevelWasLoaded(buildIndex) after every scene load.
FrameworkManager = require 'Framework/FrameworkManager'
CShapeInterface = require 'Framework/CShapeInterface'
ErrorCodeUtil = require 'Framework/ErrorCodeUtil'
LimitUtil = require 'Framework/LimitUtil'
LoginLogic = require 'Logic/LoginLogic'
-- Loaded at once: it hears a battle's units from the dungeon entry on.
BattleFlow = require 'Battle/BattleFlow'

function Main()
    print('sample scripts ready')
end

function OnLevelWasLoaded(buildIndex)
    FrameworkManager.lastBuildIndex = buildIndex
end
