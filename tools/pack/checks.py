"""Checks a content folder before it is packed, so that an author meets each mistake with
its file and line rather than as a missing row or an empty panel in the client.

Every check adds to one list of problems, so a single run names all of them:
- CSV tables against their three header lines (cell counts, numbers where the type line
  says a number, row ids that are numbers and are given once);
- XML tables for being well formed, with numeric and unique row ids;
- Lua scripts for compiling under LuaJIT's own parser;
- templates and scenes for being JSON whose component fields exist on their classes (the
  class list the build writes beside the type registry);
- the character models a model table names for being in the pack;
- script and template files that the recipe leaves out (warnings only).
"""
import json
import math
import pathlib
import re
import subprocess

INT_TYPES = {"int": (-2**31, 2**31 - 1), "long": (-2**63, 2**63 - 1)}
FLOAT_TYPES = ("float", "double")
# Bool cells are stored as numbers: above 0 is true.
NUMBER_TYPES = tuple(INT_TYPES) + FLOAT_TYPES + ("bool",)
TEMPLATE_SUFFIXES = (".prefab", ".scene")
LISTED_FOLDERS = ("scripts", "templates")
# The table of character looks and the folder its models lie under.
MODEL_TABLE = "Model"
MODEL_FOLDER_COLUMN, MODEL_NAME_COLUMN = "model_path", "base_model"
# The look tables whose ModelId column names a row of the model table.
LOOK_TABLES = ("NPCModelConfig", "MonsterModelConfig")
LOOK_MODEL_COLUMN = "ModelId"
# Script-driven panels: the component, its default script folder and the table of folders.
PANEL_CLASS = "Panel_Lua"
DEFAULT_PANEL_FOLDER = "UI/Panel/"
PANEL_TABLE = "UIMapping"


class Problem:
    def __init__(self, file, line, text, warning=False):
        self.file, self.line, self.text, self.warning = file, line, text, warning

    def __str__(self):
        where = f"{self.file}:{self.line}" if self.line else self.file
        return f"{where}: {'warning: ' if self.warning else ''}{self.text}"


# CSV.

def csv_records(text):
    """(line, fields) of every record, read as the client reads them: a double quote
    switches quoting anywhere in a field, two inside quotes stand for one, records end at
    CR LF, CR or LF. The line is the file line the record starts on."""
    records = []
    fields, field = [], []
    quoted = False
    line = start = 1
    i, size = 0, len(text)
    while i < size:
        c = text[i]
        n = text[i + 1] if i + 1 < size else ""
        if quoted:
            if c == '"' and n == '"':
                field.append('"')
                i += 2
                continue
            if c == '"':
                quoted = False
            else:
                if c == "\n" or (c == "\r" and n != "\n"):
                    line += 1
                field.append(c)
            i += 1
            continue
        if c == '"':
            quoted = True
        elif c == ",":
            fields.append("".join(field))
            field = []
        elif c in "\r\n":
            fields.append("".join(field))
            records.append((start, fields))
            fields, field = [], []
            i += 2 if (c == "\r" and n == "\n") else 1
            line += 1
            start = line
            continue
        else:
            field.append(c)
        i += 1
    if field or fields or (text and text[-1] not in "\r\n"):
        fields.append("".join(field))
        records.append((start, fields))
    return records


def number_problem(kind, cell):
    if kind in INT_TYPES or kind == "bool":
        if not re.fullmatch(r"[+-]?\d+", cell):
            return f"{cell!r} is not a whole number"
        low, high = INT_TYPES.get(kind, INT_TYPES["int"])
        if not low <= int(cell) <= high:
            return f"{cell} is out of range for {kind}"
        return None
    try:
        value = float(cell)
    except ValueError:
        return f"{cell!r} is not a number"
    if math.isnan(value):
        return f"{cell!r} is not a number"
    return None


def check_csv(name, text, problems):
    """The rows of a CSV table by id ({id: {column: cell}}), or None when its header is bad."""
    stripped = text.lstrip()
    offset = text[: len(text) - len(stripped)].count("\n")
    records = [(line + offset, fields) for line, fields in csv_records(stripped.rstrip())]
    if len(records) < 4:
        problems.append(Problem(name, 1, "a table needs its three header lines and at least one row"))
        return None
    (_, head), (names_line, names), (types_line, types) = records[:3]
    if len(head) < 2 or not head[1]:
        problems.append(Problem(name, records[0][0], "the first line's second cell names the table"))
        return None
    bad = False
    if len(types) < len(names):
        problems.append(Problem(name, types_line, f"{len(types)} type names for {len(names)} columns"))
        bad = True
    lower = [n.lower() for n in names]
    for i, column in enumerate(names):
        if column and column in names[:i]:
            problems.append(Problem(name, names_line, f"column {column!r} is named twice"))
            bad = True
    if bad:
        return None
    id_pos = lower.index("id") if "id" in lower else None
    name_pos = lower.index("name") if "name" in lower else None
    rows, first_line = {}, {}
    for line, fields in records[3:]:
        id_cell = fields[id_pos] if id_pos is not None and id_pos < len(fields) else ""
        name_cell = fields[name_pos] if name_pos is not None and name_pos < len(fields) else ""
        if not id_cell and not name_cell:
            continue
        if len(fields) != len(names):
            problems.append(Problem(name, line, f"{len(fields)} cells, the header names {len(names)} columns"))
        row_id = None
        if id_cell:
            if number_problem("int", id_cell):
                problems.append(Problem(name, line, f"row id {id_cell!r} is not a 32-bit whole number"))
            else:
                row_id = int(id_cell)
                if row_id in first_line:
                    problems.append(Problem(name, line, f"row id {row_id} is given twice (first on line "
                                                        f"{first_line[row_id]})"))
                else:
                    first_line[row_id] = line
        for column, kind, cell in zip(names, types, fields):
            if cell and kind in NUMBER_TYPES:
                trouble = number_problem(kind, cell)
                if trouble:
                    problems.append(Problem(name, line, f"column {column} ({kind}): {trouble}"))
        if row_id is not None:
            rows[row_id] = dict(zip(names, fields), _line=line)
    return rows


# XML.

def check_xml(name, text, problems):
    """Whether the text is well formed; an "idspace" table's row ids must be numbers, once.
    Gives (line, attributes) of each row, or None when the text is not well formed."""
    import xml.parsers.expat

    parser = xml.parsers.expat.ParserCreate()
    depth = [0]
    ids = {}
    open_elements = []  # (tag, line)
    rows = {}

    def start(tag, attrs):
        depth[0] += 1
        open_elements.append((tag, parser.CurrentLineNumber))
        if depth[0] != 2:
            return
        rows.setdefault("_rows", []).append((parser.CurrentLineNumber, attrs))
        row_id = attrs.get("id") or attrs.get("ID") or attrs.get("Id")
        if not row_id:
            return
        line = parser.CurrentLineNumber
        if number_problem("int", row_id):
            problems.append(Problem(name, line, f"row id {row_id!r} is not a 32-bit whole number"))
        elif int(row_id) in ids:
            problems.append(Problem(name, line, f"row id {row_id} is given twice (first on line "
                                                f"{ids[int(row_id)]})"))
        else:
            ids[int(row_id)] = line

    def end(tag):
        depth[0] -= 1
        open_elements.pop()

    parser.StartElementHandler = start
    parser.EndElementHandler = end
    try:
        parser.Parse(text, True)
    except xml.parsers.expat.ExpatError as error:
        message = xml.parsers.expat.ErrorString(error.code)
        unclosed = error.code in (xml.parsers.expat.errors.codes[xml.parsers.expat.errors.XML_ERROR_TAG_MISMATCH],
                                  xml.parsers.expat.errors.codes[xml.parsers.expat.errors.XML_ERROR_NO_ELEMENTS])
        if unclosed and open_elements:
            tag, line = open_elements[-1]
            problems.append(Problem(name, line, f"malformed XML: <{tag}> is not closed ({message} on line "
                                                f"{error.lineno})"))
        else:
            problems.append(Problem(name, error.lineno, f"malformed XML: {message} (column {error.offset + 1})"))
        return None
    return rows.get("_rows", [])


# Lua.

LUA_CHECK = """
local failed = false
for i = 1, #arg do
  local f, err = loadfile(arg[i])
  if not f then io.write(err, "\\n"); failed = true end
end
"""


def check_lua(content, names, problems, luajit="luajit"):
    """Compiles every script in one LuaJIT run; its messages read "<file>:<line>: <problem>"."""
    if not names:
        return
    try:
        # Relative names: LuaJIT shortens a long chunk name in its messages.
        result = subprocess.run([luajit, "-e", LUA_CHECK] + list(names), cwd=content,
                                capture_output=True, text=True, timeout=60)
    except OSError as error:
        problems.append(Problem("scripts", 0, f"cannot run {luajit} to compile the scripts: {error}"))
        return
    for message in result.stdout.splitlines():
        match = re.match(r"(.+?):(\d+): (.*)", message)
        if match:
            problems.append(Problem(match[1], int(match[2]), match[3]))
        else:
            problems.append(Problem("scripts", 0, message))


# Templates and scenes.

class TypeList:
    """The classes and fields the type registry holds, from the build's list files."""

    def __init__(self, files):
        self.by_label, self.by_cpp = {}, {}
        for path in files:
            for entry in json.loads(pathlib.Path(path).read_text(encoding="utf-8")).get("classes", []):
                self.by_label[entry["name"]] = entry
                self.by_cpp[entry["cpp"]] = entry

    def __bool__(self):
        return bool(self.by_label)

    def fields(self, label):
        """Every field of the class and its bases, or None when the class or a base is not
        listed (then nothing is said of its fields)."""
        entry = self.by_label.get(label)
        names = set()
        seen = set()
        while entry is not None:
            if entry["cpp"] in seen:
                return None
            seen.add(entry["cpp"])
            names.update(entry["fields"])
            base = entry.get("base")
            if not base:
                return names
            entry = self.by_cpp.get(base)
        return None


def key_line(text, key, occurrence):
    pattern = re.compile(re.escape(json.dumps(key)) + r"\s*:")
    for n, match in enumerate(pattern.finditer(text), 1):
        if n == occurrence:
            return text.count("\n", 0, match.start()) + 1
    return 0


def check_template(name, text, types, problems, panels):
    """Parses a template or scene and checks its component fields; adds (file, line,
    folder, panel name) of each script-driven panel it holds to `panels`."""
    try:
        value = json.loads(text)
    except ValueError as error:
        problems.append(Problem(name, getattr(error, "lineno", 0), f"malformed JSON: {getattr(error, 'msg', error)}"))
        return
    counts = {}

    def walk(node):
        if isinstance(node, dict):
            component = isinstance(node.get("type"), str) and isinstance(node.get("fields"), dict)
            for key, child in node.items():
                counts[key] = counts.get(key, 0) + 1
                if component and key == "fields":
                    check_fields(node["type"], child)
                walk(child)
        elif isinstance(node, list):
            for child in node:
                walk(child)

    def check_fields(label, fields):
        if label == PANEL_CLASS and isinstance(fields.get("panelName"), str) and fields["panelName"]:
            folder = fields.get("luaFilePath", DEFAULT_PANEL_FOLDER)
            line = key_line(text, "panelName", counts.get("panelName", 0) + 1)
            panels.append((name, line, folder if isinstance(folder, str) else DEFAULT_PANEL_FOLDER,
                           fields["panelName"]))
        known = types.fields(label) if types else None
        if known is None:
            return
        for key in fields:
            if key not in known:
                # The field's key is met after its "fields" key: count ahead to it.
                line = key_line(text, key, counts.get(key, 0) + 1)
                problems.append(Problem(name, line, f"{label} has no field {key!r}"))

    walk(value)


def check_models(pack_resources, tables, problems):
    """Each row of the model table names a model that the pack holds. A row that an NPC or
    monster look names is an error when its model is missing; other rows (parts that no
    look uses yet) are warnings."""
    model_table = tables.get(MODEL_TABLE)
    if not model_table:
        return
    file, rows = model_table
    used = {}
    for look in LOOK_TABLES:
        if look not in tables:
            continue
        look_file, look_rows = tables[look]
        for look_id, look_row in look_rows.items():
            cell = look_row.get(LOOK_MODEL_COLUMN, "")
            if re.fullmatch(r"[+-]?\d+", cell or "") and int(cell) > 0:
                used.setdefault(int(cell), (look, look_id, look_file, look_row["_line"]))
    for row_id, row in rows.items():
        folder, model = row.get(MODEL_FOLDER_COLUMN), row.get(MODEL_NAME_COLUMN)
        if not folder or not model:
            continue
        res = f"Character/{folder}/{model}/{model}"
        if res in pack_resources:
            continue
        text = f"table {MODEL_TABLE}, row {row_id}, column {MODEL_NAME_COLUMN}: model {res} is not in the pack"
        if row_id in used:
            look, look_id, look_file, look_line = used[row_id]
            problems.append(Problem(file, row["_line"], f"{text} (the look of {look} row {look_id}, "
                                                        f"{look_file}:{look_line})"))
        else:
            problems.append(Problem(file, row["_line"], text, warning=True))


def check_panels(pack_resources, panels, mapping, listed, problems):
    """Each script-driven panel's script is in the pack, under the folder its UIMapping row
    gives (else the template's own), as "Lua/<folder with $ for />$<panel name>"."""
    folders = {}
    for _, attrs in mapping or []:
        if attrs.get("name"):
            folders[attrs["name"]] = attrs.get("path", "")
    for file, line, folder, panel in panels:
        folder = folders.get(panel) or folder
        if not folder.endswith("/"):
            folder += "/"
        module = folder + panel
        res = "Lua/" + module.replace("/", "$")
        if res in pack_resources:
            continue
        text = f"panel {panel}: its script {res} is not in the pack"
        source = f"scripts/{module}.lua"
        if source not in listed:
            text += f" (pack.json lists no {source})"
        problems.append(Problem(file, line, text))


# The whole folder.

def recipe_items(recipe):
    for item in recipe.get("builtin", []):
        yield item
    for bundle in recipe.get("bundles", []):
        yield from bundle.get("items", [])


def check_content(content, recipe, type_files=(), luajit="luajit"):
    """Every problem of the content folder, errors and warnings, in file order."""
    content = pathlib.Path(content)
    problems = []
    types = TypeList(type_files)
    tables = {}
    scripts = []
    panels = []
    mapping = None
    listed = set()
    resources = set()
    for item in recipe_items(recipe):
        res = item.get("res")
        if isinstance(res, str):
            resources.add(res)
        src = item.get("src")
        if not isinstance(src, str) or src in listed:
            continue
        listed.add(src)
        path = content / src
        suffix = path.suffix.lower()
        if not path.is_file():
            continue  # the packer itself names a missing source
        if suffix == ".lua":
            scripts.append(src)
            continue
        if suffix not in (".csv", ".xml") + TEMPLATE_SUFFIXES:
            continue
        text = path.read_bytes().decode("utf-8-sig", errors="replace")
        if suffix == ".csv":
            rows = check_csv(src, text, problems)
            if rows is not None:
                tables[path.stem] = (src, rows)
        elif suffix == ".xml":
            rows = check_xml(src, text, problems)
            if path.stem == PANEL_TABLE:
                mapping = rows
        else:
            check_template(src, text, types, problems, panels)
    check_lua(content, scripts, problems, luajit)
    check_panels(resources, panels, mapping, listed, problems)
    check_models(resources, tables, problems)
    for folder in LISTED_FOLDERS:
        root = content / folder
        if not root.is_dir():
            continue
        for path in sorted(root.rglob("*")):
            relative = path.relative_to(content).as_posix()
            if path.is_file() and relative not in listed:
                problems.append(Problem(relative, 0, "not in pack.json, so not packed", warning=True))
    return problems
