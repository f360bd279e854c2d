-- The role screen: the account's role with the button that enters the world, or, for an
-- account without one, the form that creates it (a name and the commander's sex). The
-- listed role stands in the scene. The role scene's framework leaves the character registry
-- alone, so this screen runs it: the role's character is built and animated while the screen
-- is open. The scene's own camera shows it beneath the screen, in place of the UI root's
-- backing image.
local ON_BARRACK_SELECT_ROLE = 'ON_BARRACK_SELECT_ROLE'
local MALE, FEMALE = 1, 2
local CHOSEN = eng.Color.New(0.85, 0.62, 0.2, 1)
local UNCHOSEN = eng.Color.New(0.14, 0.18, 0.28, 1)
-- The chosen button's label takes the dark ink of the other orange buttons; white on orange
-- is hard to read.
local CHOSEN_INK = eng.Color.New(0.1, 0.08, 0.05, 1)
local UNCHOSEN_INK = eng.Color.New(0.92, 0.93, 0.96, 1)

local Panel_SelectCharacter = {}
Panel_SelectCharacter.__index = Panel_SelectCharacter

function Panel_SelectCharacter.New(class)
    return setmetatable({ sex = MALE }, class)
end

local function Label(root, path, text)
    local label = root:FindChild(path):GetComponent(eng.TextMeshLabel)
    if text then label.text = text end
    return label
end

-- A button's click calls the module function with the module and the given value.
local function OnClick(self, root, path, fn, value)
    root:FindChild(path):GetComponent(eng.Button).onClick:AddListener(function() fn(self, value) end)
end

function Panel_SelectCharacter:OnAwake(gameObject, panel)
    Label(gameObject, 'Text_Title', TEXT.LABEL('Select_Title'))
    Label(gameObject, 'Group_Create/Text_CreateCaption', TEXT.LABEL('Select_Create'))
    self.sexLabels = {
        [MALE] = Label(gameObject, 'Group_Create/Button_Male/Text_Male', TEXT.LABEL('Select_Male')),
        [FEMALE] = Label(gameObject, 'Group_Create/Button_Female/Text_Female', TEXT.LABEL('Select_Female')),
    }
    Label(gameObject, 'Group_Create/Button_Create/Text_Create', TEXT.LABEL('Select_Confirm'))
    Label(gameObject, 'Group_Roles/Button_Enter/Text_Enter', TEXT.LABEL('Select_Enter'))
    self.roles = gameObject:FindChild('Group_Roles')
    self.create = gameObject:FindChild('Group_Create')
    self.roleName = Label(gameObject, 'Group_Roles/Button_Role/Text_RoleName')
    self.roleLevel = Label(gameObject, 'Group_Roles/Button_Role/Text_RoleLevel')
    self.hint = Label(gameObject, 'Group_Create/Input_Name/Text_NameHint', TEXT.LABEL('Select_NameHint'))
    self.name = gameObject:FindChild('Group_Create/Input_Name'):GetComponent(eng.InputField)
    self.name.onValueChanged:AddListener(function(text) self.hint.enabled = text == '' end)
    self.sexButtons = {
        [MALE] = gameObject:FindChild('Group_Create/Button_Male'):GetComponent(eng.UIImage),
        [FEMALE] = gameObject:FindChild('Group_Create/Button_Female'):GetComponent(eng.UIImage),
    }
    OnClick(self, gameObject, 'Group_Create/Button_Male', Panel_SelectCharacter.ChooseSex, MALE)
    OnClick(self, gameObject, 'Group_Create/Button_Female', Panel_SelectCharacter.ChooseSex, FEMALE)
    OnClick(self, gameObject, 'Group_Create/Button_Create', Panel_SelectCharacter.OnClickCreate)
    OnClick(self, gameObject, 'Group_Roles/Button_Enter', Panel_SelectCharacter.OnClickEnter)
end

function Panel_SelectCharacter:OnOpen()
    LoginLogic.view = self
    CharacterManager.Inst:SetWork(true)
    Panel_SelectCharacter.ShowScene(true)
    self:ChooseSex(self.sex)
    self:ShowRoles()
end

function Panel_SelectCharacter:OnUpdate()
    CharacterManager.Inst:OnProcess(eng.Time.deltaTime)
end

function Panel_SelectCharacter:OnClose()
    if LoginLogic.view == self then LoginLogic.view = nil end
    Panel_SelectCharacter.ShowScene(false)
end

-- The UI root's backing hides the role scene while the panel is open; on close it
-- goes back to what it was before, so the next scene is not covered.
function Panel_SelectCharacter.ShowScene(show)
    local backing = UGUIRoot.Inst.BottomImageNode
    if not backing then return end
    if show then
        Panel_SelectCharacter.backingWasActive = backing.object.activeSelf
        backing.object:SetActive(false)
    elseif Panel_SelectCharacter.backingWasActive ~= nil then
        backing.object:SetActive(Panel_SelectCharacter.backingWasActive)
        Panel_SelectCharacter.backingWasActive = nil
    end
end

function Panel_SelectCharacter:ChooseSex(sex)
    self.sex = sex
    for each, image in pairs(self.sexButtons) do
        image.color = each == sex and CHOSEN or UNCHOSEN
        self.sexLabels[each].color = each == sex and CHOSEN_INK or UNCHOSEN_INK
    end
end

-- The listed role, which then stands in the scene; the form when there is none.
function Panel_SelectCharacter:ShowRoles()
    local role = LoginLogic.roles[1]
    self.roles:SetActive(role ~= nil)
    self.create:SetActive(role == nil)
    if role == nil then return end
    self.roleName.text = role.RoleName
    self.roleLevel.text = TEXT.LABEL('Select_Level'):gsub('{0}', role.LvNum)
    CustomEventSystem.EventManager.Dispatch(ON_BARRACK_SELECT_ROLE, {
        uid = luapb.conv.tostring(role.RoleGuid),
        heroId = tostring(LoginLogic.HeroOf(role)),
        sex = tostring(role.CommanderSex),
    })
end

function Panel_SelectCharacter:OnClickCreate()
    local name = (self.name.text or ''):match('^%s*(.-)%s*$')
    if name == '' then
        CustomEventSystem.EventManager.Dispatch('FLOATING_TIPS', 'Select_NameEmpty')
        return
    end
    LoginLogic.CreateRole(name, self.sex)
end

function Panel_SelectCharacter:OnClickEnter()
    LoginLogic.EnterWorld(LoginLogic.roles[1])
end

return Panel_SelectCharacter
