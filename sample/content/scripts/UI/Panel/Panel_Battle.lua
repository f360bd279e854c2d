-- The battle screen: the round, the play speed and the skip on top; at the own hero's turn
-- its skills, then the targets the chosen skill can take (a touch on a character in the
-- scene changes the choice too); at the end the result with the way back to the zone.
-- A replay shows the same screen without the turn and with its mark.
local BattleFlow = require 'Battle/BattleFlow'

local SPEEDS = { 1, 2, 3 }
local TARGET_BUTTONS = 3
local SKILL_BUTTONS = 2
local CHOSEN = eng.Color.New(0.85, 0.62, 0.2, 1)
local UNCHOSEN = eng.Color.New(0.14, 0.18, 0.28, 0.92)
-- A chosen button's label is dark, as on the other orange buttons: white on orange is hard
-- to read.
local CHOSEN_INK = eng.Color.New(0.1, 0.08, 0.05, 1)
local UNCHOSEN_INK = eng.Color.New(0.92, 0.93, 0.96, 1)

local Panel_Battle = {}
Panel_Battle.__index = Panel_Battle

function Panel_Battle.New(class)
    return setmetatable({ speedIndex = 1, skill = nil, skills = {}, targets = {} }, class)
end

local function Find(root, path) return root:FindChild(path) end
local function Label(root, path, text)
    local label = Find(root, path):GetComponent(eng.TextMeshLabel)
    if text then label.text = text end
    return label
end
local function Format(key, ...)
    local text = TEXT.LABEL(key)
    for i, value in ipairs({ ... }) do text = text:gsub('{' .. (i - 1) .. '}', tostring(value)) end
    return text
end
local function Paint(button, chosen)
    button.image.color = chosen and CHOSEN or UNCHOSEN
    button.label.color = chosen and CHOSEN_INK or UNCHOSEN_INK
end
local function OnClick(self, object, fn, value)
    object:GetComponent(eng.Button).onClick:AddListener(function() fn(self, value) end)
end

-- The numbered buttons of a row, each with its image and label, a click calling fn with
-- the button's number.
local function Buttons(self, root, path, count, labelName, fn)
    local buttons = {}
    for i = 1, count do
        local object = Find(root, path .. i)
        buttons[i] = { object = object, image = object:GetComponent(eng.UIImage), label = Label(object, labelName) }
        OnClick(self, object, fn, i)
    end
    return buttons
end

function Panel_Battle:OnAwake(gameObject, panel)
    self.root = gameObject
    self.round = Label(gameObject, 'Text_Round', '')
    self.replayMark = Label(gameObject, 'Text_ReplayMark', '')
    self.turn = Label(gameObject, 'Text_Turn', '')
    self.hero = Label(gameObject, 'Text_Hero', '')
    self.speed = Label(gameObject, 'Button_Speed/Text_Speed')
    Label(gameObject, 'Button_Skip/Text_Skip', TEXT.LABEL('Battle_Skip'))
    Label(gameObject, 'Group_Result/Button_Return/Text_Return', TEXT.LABEL('Battle_Return'))
    self.skillGroup = Find(gameObject, 'Group_Skills')
    self.targetGroup = Find(gameObject, 'Group_Targets')
    self.resultGroup = Find(gameObject, 'Group_Result')
    self.resultText = Label(gameObject, 'Group_Result/Text_Result', '')
    self.resultInfo = Label(gameObject, 'Group_Result/Text_ResultInfo', '')
    self.skillButtons = Buttons(self, gameObject, 'Group_Skills/Button_Skill', SKILL_BUTTONS, 'Text_Skill',
        Panel_Battle.OnClickSkill)
    self.targetButtons = Buttons(self, gameObject, 'Group_Targets/Button_Target', TARGET_BUTTONS, 'Text_Target',
        Panel_Battle.OnClickTarget)
    OnClick(self, Find(gameObject, 'Button_Speed'), Panel_Battle.OnClickSpeed)
    OnClick(self, Find(gameObject, 'Button_Skip'), Panel_Battle.OnClickSkip)
    OnClick(self, Find(gameObject, 'Group_Result/Button_Return'), Panel_Battle.OnClickReturn)
end

function Panel_Battle:OnOpen()
    BattleFlow.view = self
    self.speedIndex = 1
    self.skill = nil
    self.speed.text = Format('Battle_Speed', SPEEDS[self.speedIndex])
    self.replayMark.text = BattleFlow.replaying and TEXT.LABEL('Battle_ReplayMark') or ''
    self.round.text, self.turn.text = '', ''
    self.resultGroup:SetActive(false)
    self:HideTurn()
    self:ShowUnits()
end

function Panel_Battle:OnClose()
    if BattleFlow.view == self then BattleFlow.view = nil end
end

function Panel_Battle:OnDestroy()
    if BattleFlow.view == self then BattleFlow.view = nil end
end

function Panel_Battle:HideTurn()
    self.skillGroup:SetActive(false)
    self.targetGroup:SetActive(false)
end

function Panel_Battle:ShowRound(round)
    self.round.text = Format('Battle_Round', round)
end

-- The own hero's hit points at the bottom.
function Panel_Battle:ShowUnits()
    for _, id in ipairs(BattleFlow.order or {}) do
        local unit = BattleFlow.units[id]
        if BattleFlow.IsOwn(unit) and unit.unitType == 2 then
            local hp, maxHp = BattleFlow.Hp(id)
            self.hero.text = Format('Battle_Hero', unit.name, hp, maxHp)
            return
        end
    end
end

-- Who acts now. The own hero's live turn shows its skills instead (ShowTurn); in a replay,
-- which has no turn to take, the hero is named like any other unit, so the last enemy's
-- name does not stay up over the hero's own moves.
function Panel_Battle:ShowActing(unit)
    self:HideTurn()
    self.skill = nil
    if not unit then return end
    if BattleFlow.IsOwn(unit) and not BattleFlow.replaying then
        self.turn.text = ''
    else
        self.turn.text = Format('Battle_EnemyTurn', unit.name)
    end
end

-- The own hero has charged: its skills.
function Panel_Battle:ShowTurn(unit)
    self.turn.text = TEXT.LABEL('Battle_YourTurn')
    self.skills = BattleFlow.Skills(unit)
    for i, button in ipairs(self.skillButtons) do
        local skill = self.skills[i]
        button.object:SetActive(skill ~= nil)
        if skill then button.label.text = TEXT.LABEL('Battle_Skill_' .. skill) end
        Paint(button, false)
    end
    self.skillGroup:SetActive(true)
    self.targetGroup:SetActive(false)
end

-- The first press aims the skill; pressing it again casts it at the chosen targets.
function Panel_Battle:OnClickSkill(index)
    local skill = self.skills[index]
    if not skill then return end
    if self.skill == skill then
        local chosen = BattleFlow.ChosenTargets()
        self:Cast(chosen[1] or 0)
        return
    end
    self.skill = skill
    for i, button in ipairs(self.skillButtons) do Paint(button, i == index) end
    BattleFlow.AimSkill(skill)
    self.turn.text = TEXT.LABEL('Battle_ChooseTarget')
    self.targets = BattleFlow.Enemies()
    for i, button in ipairs(self.targetButtons) do
        local unit = self.targets[i]
        button.object:SetActive(unit ~= nil)
        if unit then
            local hp, maxHp = BattleFlow.Hp(unit.instanceId)
            button.label.text = Format('Battle_Target', unit.name, hp, maxHp)
        end
    end
    self.targetGroup:SetActive(true)
    self:ShowChosen()
end

-- Marks the targets the native choice holds.
function Panel_Battle:ShowChosen()
    if not self.skill then return end
    local chosen = {}
    for _, id in ipairs(BattleFlow.ChosenTargets()) do chosen[id] = true end
    for i, button in ipairs(self.targetButtons) do
        local unit = self.targets[i]
        Paint(button, unit ~= nil and chosen[unit.instanceId] == true)
    end
end

function Panel_Battle:OnClickTarget(index)
    local unit = self.targets[index]
    if unit and self.skill then self:Cast(unit.instanceId) end
end

function Panel_Battle:Cast(target)
    if BattleFlow.Operate(self.skill, target) then
        self:HideTurn()
        self.turn.text = ''
    end
end

function Panel_Battle:OnClickSpeed()
    self.speedIndex = self.speedIndex % #SPEEDS + 1
    BattleFlow.SetSpeed(SPEEDS[self.speedIndex])
    self.speed.text = Format('Battle_Speed', SPEEDS[self.speedIndex])
end

function Panel_Battle:OnClickSkip()
    BattleFlow.Skip()
end

function Panel_Battle:ShowResult(isWin)
    self:HideTurn()
    self.turn.text = ''
    self:ShowUnits()
    self.resultText.text = TEXT.LABEL(isWin and 'Battle_Victory' or 'Battle_Defeat')
    self.resultInfo.text = TEXT.LABEL(BattleFlow.replaying and 'Battle_ReplayEnd' or 'Battle_ResultInfo')
    self.resultGroup:SetActive(true)
end

function Panel_Battle:OnClickReturn()
    BattleFlow.Exit()
end

return Panel_Battle
