#!/usr/bin/python3
"""Writes the type registry entries of one source folder.

Reads every header under src/<folder> that marks a type REFLECTED, parses them together
with libclang, and writes the C++ sources of `ClientReflect_<stem>()` (see Output): it fills
and registers a TypeInfo per marked class, struct and enumeration (name, scope, base,
public fields, properties, methods with their overloads, defaults and out parameters,
constructors and enumerators). Members whose types cannot cross the registry are left out
and listed in the report, one line each.

Besides plain values, members may take eng::Callback and std::function callbacks, pointers
to values (nil for null; a non-const one also comes back after the result) and protocol
messages (as their wire bytes). A method that makes a routine (returns eng::Routine) gives
the script an eng::RoutineHandle, which the script starts on the component that made it. When a member uses a type that the folder's headers only
declare, the folder is parsed again with the header that defines it, from the same layer
or a lower one.

A property is a getter `R name() const` with a setter `void name(P)`; a lone getter whose
name starts with a lower-case letter is a read-only property. A member marked PROPERTY makes
its name a property whatever its case or constness: a getter alone is read-only, a setter
alone write-only, both read-write. Everything else is a method. SCRIPT_NAME(Name) gives a
member the name scripts know it by. A member template is left out: scripts reach it through
a plain overload of the same name that takes the class by name; a template without one, and
not marked HIDDEN, goes into the report.
"""
import argparse
import importlib.util
import json
import os
import pathlib
import re
import sys

import clang.cindex as ci
from clang.cindex import AccessSpecifier, CursorKind, TypeKind

MARK = "reflect"
HIDDEN = "hidden"
PROPERTY = "property"
SCRIPT_NAME = "script-name:"
BUILTIN_WORDS = {
    "const", "volatile", "unsigned", "signed", "int", "long", "short", "char", "bool", "float",
    "double", "void", "wchar_t", "char8_t", "char16_t", "char32_t", "__int128", "struct", "class",
    "enum", "noexcept", "true", "false",
}
ARITHMETIC = {
    TypeKind.BOOL, TypeKind.CHAR_U, TypeKind.UCHAR, TypeKind.CHAR16, TypeKind.CHAR32, TypeKind.USHORT,
    TypeKind.UINT, TypeKind.ULONG, TypeKind.ULONGLONG, TypeKind.CHAR_S, TypeKind.SCHAR, TypeKind.WCHAR,
    TypeKind.SHORT, TypeKind.INT, TypeKind.LONG, TypeKind.LONGLONG, TypeKind.FLOAT, TypeKind.DOUBLE,
}


class Unconvertible(Exception):
    pass


def qualify(spelling):
    """Puts '::' before every name that starts a qualified name, so that a member named
    like its type cannot hide the type in generated code."""
    out = []
    for m in re.finditer(r"::|[A-Za-z_][A-Za-z_0-9]*|\s+|.", spelling):
        tok = m.group(0)
        if re.match(r"[A-Za-z_]", tok) and tok not in BUILTIN_WORDS:
            prev = "".join(out).rstrip()
            if not prev.endswith("::"):
                out.append("::")
        out.append(tok)
    return "".join(out)


def annotations(cursor):
    return {c.spelling for c in cursor.get_children() if c.kind == CursorKind.ANNOTATE_ATTR}


def script_name(cursor):
    """The name scripts use for a member: its own, or the one a SCRIPT_NAME mark gives."""
    for a in annotations(cursor):
        if a.startswith(SCRIPT_NAME):
            return a[len(SCRIPT_NAME):]
    return cursor.spelling


def scope_of(cursor):
    """Dotted enclosing namespaces and classes (inline and anonymous ones left out)."""
    parts = []
    parent = cursor.semantic_parent
    while parent is not None and parent.kind != CursorKind.TRANSLATION_UNIT:
        if parent.spelling and parent.kind in (CursorKind.NAMESPACE, CursorKind.CLASS_DECL, CursorKind.STRUCT_DECL,
                                               CursorKind.CLASS_TEMPLATE):
            inline = parent.kind == CursorKind.NAMESPACE and any(
                t.spelling == "inline" for t in list(parent.get_tokens())[:1])
            if not inline:
                parts.append(parent.spelling)
        parent = parent.semantic_parent
    return ".".join(reversed(parts))


def cpp_name(cursor):
    scope = scope_of(cursor)
    return "::" + (scope.replace(".", "::") + "::" if scope else "") + cursor.spelling


def tokens_of(cursor):
    return [t.spelling for t in cursor.get_tokens()]


class Folder:
    def __init__(self, root, folder, args):
        self.root = pathlib.Path(root)
        self.folder = folder
        self.flags = args
        # Project include folders (the root first), for headers the output must include.
        roots = [pathlib.Path(root).resolve()]
        for i, f in enumerate(args):
            d = f[2:] if f.startswith("-I") and len(f) > 2 else (args[i + 1] if f == "-I" and i + 1 < len(args) else None)
            if d and not d.startswith("/usr"):
                p = pathlib.Path(d).resolve()
                if p not in roots:
                    roots.append(p)
        self.include_roots = roots
        self.report = []
        # The classes with their fields and properties, for the content packer's checks.
        self.listing = []
        # Every file the parse read: the registration is stale when any of them changes
        # (a marked template of a lower layer shapes the classes derived from it).
        self.parsed_files = set()
        self.marked = {}  # usr -> cursor of every marked definition seen (any folder)
        self.entity_cache = {}
        self.used_files = set()  # headers defining the classes and enumerations members use
        self.template_args = None  # while writing a class template's specialization: name -> C++ type
        self.specs = {}  # spelling -> (template cursor, args) of marked templates used as bases
        self.spec_order = []
        self.incomplete = set()  # qualified names of types members use that the parse left incomplete
        self.extra_headers = []  # headers parsed besides the folder's, to make those types complete

    # ---- type checks -----------------------------------------------------------------
    def decl_of(self, t):
        d = t.get_canonical().get_declaration()
        if d.kind == CursorKind.NO_DECL_FOUND:
            return None
        return d

    def qualified_decl(self, d):
        return cpp_name(d)

    def is_entity_class(self, d):
        if d is None:
            return False
        usr = d.get_usr()
        if usr in self.entity_cache:
            return self.entity_cache[usr]
        self.entity_cache[usr] = False
        result = False
        if cpp_name(d) == "::eng::Entity":
            result = True
        else:
            definition = d.get_definition() or d
            for base in definition.get_children():
                if base.kind != CursorKind.CXX_BASE_SPECIFIER:
                    continue
                # A specialization shows no bases of its own (libclang lists none for an
                # implicit instantiation): its template's bases count.
                template = self.template_of(base)
                if self.is_entity_class(self.decl_of(base.type)) or (
                        template is not None and self.is_entity_class(template)):
                    result = True
                    break
        self.entity_cache[usr] = result
        return result

    def template_name(self, t):
        d = self.decl_of(t)
        if d is None:
            return None
        return cpp_name(d)

    def targs(self, t):
        c = t.get_canonical()
        return [c.get_template_argument_type(i) for i in range(c.get_num_template_arguments())]

    def check(self, t, where):
        """Raises Unconvertible when a value of type t cannot cross the registry."""
        if self.template_args is not None:
            return  # Members of a marked class template are taken as written.
        c = t.get_canonical()
        if c.kind in (TypeKind.LVALUEREFERENCE, TypeKind.RVALUEREFERENCE):
            return self.check(c.get_pointee(), where)
        if c.kind == TypeKind.VOID and where == "result":
            return
        if c.kind == TypeKind.ENUM:
            self.use_type(c)
            return
        if c.kind in ARITHMETIC:
            return
        if c.kind == TypeKind.POINTER:
            p = c.get_pointee()
            if p.kind in (TypeKind.CHAR_S, TypeKind.CHAR_U) and p.is_const_qualified() and where != "field":
                return  # A text parameter or result; a stored field must own its text.
            if p.kind == TypeKind.RECORD and self.is_entity_class(self.decl_of(p)):
                self.use_type(p)
                return
            if where in ("param", "result") and p.kind not in (TypeKind.VOID, TypeKind.POINTER, TypeKind.FUNCTIONPROTO):
                # A value that may be absent: nil for null, the pointee's value otherwise.
                try:
                    self.check(p, "element")
                except Unconvertible as e:
                    raise Unconvertible(f"pointer type '{t.spelling}': {e}")
                return
            raise Unconvertible(f"pointer type '{t.spelling}'")
        if c.kind != TypeKind.RECORD:
            raise Unconvertible(f"type '{t.spelling}'")
        d = self.decl_of(c)
        self.use_type(c)
        name = self.template_name(c)
        if name == "::std::basic_string_view" and where == "field":
            raise Unconvertible("a stored field must own its text")
        if name in ("::std::__cxx11::basic_string", "::std::basic_string", "::std::basic_string_view"):
            return
        if name == "::eng::Value":
            return
        if name == "::eng::Routine" and where == "result":
            return  # A made routine: the script gets a handle and starts it (PushRoutine).
        if name in ("::eng::Handle",):
            target = self.decl_of(self.targs(c)[0])
            if target is not None and target.get_definition() is None:
                self.incomplete.add(cpp_name(target))
                raise Unconvertible(f"incomplete type '{target.spelling}' (its header is not included)")
            if self.is_entity_class(target):
                self.use_type(self.targs(c)[0])
                return
            raise Unconvertible(f"handle to a non-entity '{t.spelling}'")
        if name == "::std::shared_ptr":
            inner = self.targs(c)[0]
            if inner.get_canonical().kind == TypeKind.RECORD:
                self.use_type(inner)
                return
            raise Unconvertible(f"type '{t.spelling}'")
        if name == "::eng::Event":
            for a in self.targs(c):
                self.check(a, "param")
            return
        if name in ("::std::vector", "::std::optional"):
            self.check(self.targs(c)[0], "element")
            return
        if name in ("::eng::OrderedMap", "::std::map", "::std::unordered_map"):
            args = self.targs(c)
            self.check(args[0], "key")
            self.check(args[1], "element")
            return
        if name in ("::eng::Callback", "::std::function"):
            sig = self.targs(c)[0].get_canonical()
            if sig.kind != TypeKind.FUNCTIONPROTO:
                raise Unconvertible(f"callback type '{t.spelling}'")
            self.check(sig.get_result(), "result")
            for a in sig.argument_types():
                self.check(a, "param")
            return
        if d is not None and self.is_entity_class(d):
            if where == "param" or where == "result":
                return  # By reference; Arg and PushResult turn it into a handle.
            raise Unconvertible(f"scene object held by value '{t.spelling}'")
        if d is not None and d.get_usr() in self.marked:
            return
        if d is not None and MARK in annotations(d.get_definition() or d):
            return
        if d is not None and self.is_message(d):
            return  # A protocol message: it crosses as its wire bytes.
        raise Unconvertible(f"unmarked class '{t.spelling}'")

    def is_message(self, d):
        definition = d.get_definition() if d is not None else None
        if definition is None:
            return False
        for base in definition.get_children():
            if base.kind != CursorKind.CXX_BASE_SPECIFIER:
                continue
            if re.search(r"\bprotocol::(IMessage|TypedMessage)\b", base.type.get_canonical().spelling):
                return True
            b = self.decl_of(base.type)
            if b is not None and self.is_message(b):
                return True
        return False

    def use_type(self, t):
        # Template specializations are made complete by their use; no header to add.
        if t.get_canonical().get_num_template_arguments() > 0:
            return
        self.use(self.decl_of(t))

    def use(self, d):
        """Notes the header that defines a class or enumeration, so the generated source
        sees it complete (a header of the folder may only declare it). A type that is
        only declared cannot be converted."""
        if d is None:
            return
        definition = d.get_definition()
        if definition is None:
            self.incomplete.add(cpp_name(d))
            raise Unconvertible(f"incomplete type '{d.spelling}' (its header is not included)")
        if definition.location.file is None:
            return
        self.used_files.add(str(pathlib.Path(definition.location.file.name).resolve()))

    def include_of(self, path):
        """The include name of a project header, or None for headers outside the roots."""
        for base in self.include_roots:
            try:
                rel = pathlib.Path(path).relative_to(base)
            except ValueError:
                continue
            return str(rel)
        return None

    def substitute(self, spelling):
        for name, actual in self.template_args.items():
            spelling = re.sub(rf"(?<![A-Za-z_0-9:]){re.escape(name)}(?![A-Za-z_0-9])", actual, spelling)
        return qualify(spelling)

    def spell(self, t):
        if self.template_args is not None:
            return self.substitute(t.spelling)
        s = t.get_canonical().spelling
        if "(lambda" in s or "(anonymous" in s or "(unnamed" in s:
            raise Unconvertible(f"unnamed type '{t.spelling}'")
        return qualify(s)

    # ---- parsing ---------------------------------------------------------------------
    def headers(self):
        base = self.root / self.folder
        found = []
        for path in sorted(base.rglob("*.h")):
            if path.name == "reflect_marks.h":
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            if re.search(r"\bREFLECTED\b", text):
                found.append(path)
        return found

    def parse(self, headers):
        source = "".join(f'#include "{h.relative_to(self.root)}"\n' for h in headers)
        source += "".join(f'#include "{h}"\n' for h in self.extra_headers)
        index = ci.Index.create()
        unit = index.parse("reflect_unit.cpp", args=self.flags, unsaved_files=[("reflect_unit.cpp", source)],
                           options=ci.TranslationUnit.PARSE_SKIP_FUNCTION_BODIES
                           | ci.TranslationUnit.PARSE_INCOMPLETE)
        errors = [d for d in unit.diagnostics if d.severity >= ci.Diagnostic.Error]
        for d in errors:
            self.report.append(f"parse error: {d.location.file}:{d.location.line}: {d.spelling}")
        return unit

    def collect(self, unit, headers):
        wanted = {str(h.resolve()) for h in headers}
        mine = []

        def walk(cursor):
            for c in cursor.get_children():
                if c.kind in (CursorKind.NAMESPACE, CursorKind.UNEXPOSED_DECL, CursorKind.LINKAGE_SPEC):
                    walk(c)
                    continue
                if c.kind in (CursorKind.CLASS_DECL, CursorKind.STRUCT_DECL, CursorKind.ENUM_DECL):
                    if c.is_definition() and MARK in annotations(c):
                        self.marked[c.get_usr()] = c
                        f = c.location.file
                        if f is not None and str(pathlib.Path(f.name).resolve()) in wanted:
                            mine.append(c)
                    if c.kind != CursorKind.ENUM_DECL and c.is_definition():
                        walk(c)

        walk(unit.cursor)
        return mine

    # ---- generation ------------------------------------------------------------------
    def note(self, owner, member, reason):
        self.report.append(f"{owner}.{member}: {reason}")

    def marked_base(self, cls, args=None):
        """The C++ spelling of the nearest marked public base, walking up through unmarked
        ones. A base that specializes a marked class template is registered too."""
        for c in cls.get_children():
            if c.kind != CursorKind.CXX_BASE_SPECIFIER or c.access_specifier != AccessSpecifier.PUBLIC:
                continue
            template = self.marked_template_of(c)
            if template is not None:
                return self.note_spec(c, template, args)
            unmarked = self.template_of(c)
            if unmarked is not None:
                # An unmarked template base: its own bases, with the same arguments.
                up = self.marked_base(unmarked, args if args is not None else self.args_of(c, unmarked))
                if up is not None:
                    return up
                continue
            d = self.decl_of(c.type)
            if d is None or d.kind == CursorKind.CLASS_TEMPLATE:
                continue
            definition = d.get_definition() or d
            if MARK in annotations(definition):
                return cpp_name(definition)
            up = self.marked_base(definition)
            if up is not None:
                return up
        return None

    def template_of(self, base):
        """The class template that a base specifier names, if any."""
        for ref in base.get_children():
            if ref.kind == CursorKind.TEMPLATE_REF and ref.referenced is not None:
                t = ref.referenced.get_definition() or ref.referenced
                if t.kind == CursorKind.CLASS_TEMPLATE:
                    return t
        return None

    def marked_template_of(self, base):
        t = self.template_of(base)
        return t if t is not None and MARK in annotations(t) else None

    def args_of(self, base, template):
        """Template parameter names of `template` to the C++ arguments a base gives."""
        c = base.type.get_canonical()
        args = [self.spell(c.get_template_argument_type(i)) for i in range(c.get_num_template_arguments())]
        params = [p.spelling for p in template.get_children() if p.kind == CursorKind.TEMPLATE_TYPE_PARAMETER]
        return dict(zip(params, args))

    def note_spec(self, base, template, outer_args):
        """Registers the specialization a base names; returns its C++ spelling."""
        if outer_args is None:
            c = base.type.get_canonical()
            args = [self.spell(c.get_template_argument_type(i)) for i in range(c.get_num_template_arguments())]
        else:
            saved = self.template_args
            self.template_args = outer_args
            written = base.type.spelling
            inner = written[written.index("<") + 1:written.rindex(">")]
            args = [self.substitute(a.strip()) for a in inner.split(",")]
            self.template_args = saved
        spelling = f"{cpp_name(template)}<{', '.join(args)}>"
        if spelling not in self.specs:
            self.specs[spelling] = (template, args)
            self.spec_order.append(spelling)
        return spelling

    def spec_source(self, spelling):
        """The registration of a marked class template's specialization, named after the
        template and its arguments: Singleton<Battle::BattleManager> is
        "Singleton_Battle_BattleManager"."""
        template, args = self.specs[spelling]
        params = [c.spelling for c in template.get_children() if c.kind == CursorKind.TEMPLATE_TYPE_PARAMETER]
        mapping = dict(zip(params, args))
        arg_names = [a.lstrip(":").replace("::", "_") for a in args]
        name = "_".join([template.spelling] + arg_names)
        base = self.marked_base(template, mapping)
        saved = self.template_args
        self.template_args = mapping
        try:
            return self.class_source(template, owner=spelling, name=name, base=base)
        finally:
            self.template_args = saved

    def enum_source(self, e):
        name = cpp_name(e)
        lines = [f'    ::eng::reflect::EnumBuilder<{name}>("{e.spelling}", "{scope_of(e)}")']
        for c in e.get_children():
            if c.kind == CursorKind.ENUM_CONSTANT_DECL:
                lines.append(f'        .Enumerator("{c.spelling}", {name}::{c.spelling})')
        lines.append("        .Register();")
        return "\n".join(lines)

    def param_info(self, owner, method, p):
        t = p.type
        c = t.get_canonical()
        out = False
        if c.kind == TypeKind.LVALUEREFERENCE and not c.get_pointee().is_const_qualified():
            pointee = c.get_pointee().get_canonical()
            if not (pointee.kind == TypeKind.RECORD and self.is_entity_class(self.decl_of(pointee))):
                out = True
        inout = False
        if c.kind == TypeKind.POINTER and not c.get_pointee().is_const_qualified():
            pointee = c.get_pointee().get_canonical()
            entity = pointee.kind == TypeKind.RECORD and self.is_entity_class(self.decl_of(pointee))
            if not entity and pointee.kind not in (TypeKind.CHAR_S, TypeKind.CHAR_U):
                inout = True
        self.check(t, "param")
        has_default = "=" in tokens_of(p)
        return {"name": p.spelling or "arg", "type": self.spell(t), "out": out, "default": has_default,
                "inout": inout}

    def signature(self, owner, name, cursor):
        """The parameters of a method or constructor, how many must be passed, how many
        may be, and their MakeParam list."""
        params = [self.param_info(owner, name, p) for p in cursor.get_arguments()]
        passed = [p for p in params if not p["out"]]
        required = 0
        for p in passed:
            if p["default"]:
                break
            required += 1
        param_list = ", ".join(
            f'::eng::reflect::MakeParam<{p["type"]}>("{p["name"]}", {str(p["out"]).lower()}, '
            f'{str(p["default"]).lower()}{", true" if p["inout"] else ""})' for p in params)
        return params, required, len(passed), param_list

    def method_source(self, cls, group_name, m, owner=None):
        owner = owner or cpp_name(cls)
        params, required, passed, param_list = self.signature(owner, group_name, m)
        self.check(m.result_type, "result")
        result = self.spell(m.result_type)
        is_static = m.is_static_method()
        routine = self.is_routine(m.result_type)
        # The call names the C++ member; the script may know it by another name.
        body = self.thunk_body(owner, m.spelling, params, required, is_static, passed, routine=routine)
        return (f'        .Method("{group_name}", {str(is_static).lower()}, ::eng::reflect::ResultOf<{result}>(),\n'
                f'                {{{param_list}}}, {required},\n'
                f'                [](void *self, ::eng::reflect::Args &a) {{\n{body}\n                }})')

    def is_routine(self, t):
        c = t.get_canonical()
        return c.kind == TypeKind.RECORD and self.template_name(c) == "::eng::Routine"

    def thunk_body(self, owner, name, params, required, is_static, passed, constructor=False, routine=False):
        ind = " " * 20
        lines = [f"{ind}::eng::reflect::CheckCount(a, {required}, {passed});"]
        if not is_static and not constructor:
            lines.append(f"{ind}auto *o = ::eng::reflect::SelfAs<{owner}>(self);")
        else:
            lines.append(f"{ind}(void)self;")
        outs = [(i, p) for i, p in enumerate(params) if p["out"]]
        for i, p in outs:
            lines.append(f"{ind}::eng::reflect::Out<{p['type']}> o{i};")
        # One call per accepted count of passed arguments; C++ fills in the defaults.
        counts = list(range(required, passed + 1))
        calls = []
        for count in counts:
            call_args = []
            reads = []
            inouts = []
            k = 0
            for i, p in enumerate(params):
                if p["out"]:
                    call_args.append(f"o{i}.get()")
                    continue
                if k >= count:
                    break
                reads.append(f"::eng::reflect::Arg<{p['type']}> a{k}(a, {k});")
                call_args.append(f"a{k}.get()")
                if p["inout"]:
                    inouts.append(k)
                k += 1
            # The walk stops at the first left-out argument: later out parameters keep their
            # defaults as well.
            joined = ", ".join(call_args)
            if constructor:
                expr = f"::eng::reflect::PushNew<{owner}>(a{', ' + joined if joined else ''});"
            else:
                target = f"{owner}::{name}" if is_static else f"o->{name}"
                if routine:
                    # The routine is made now and started by the script on its maker.
                    maker = "nullptr" if is_static else "o"
                    expr = f"::eng::reflect::PushRoutine(a, {maker}, {target}({joined}));"
                else:
                    expr = f"::eng::reflect::PushResult(a, [&]() -> decltype(auto) {{ return {target}({joined}); }});"
            # In-out pointers come back after the result.
            expr += "".join(f" a{k}.push(a);" for k in inouts)
            calls.append((count, reads, expr))
        if len(calls) == 1:
            count, reads, expr = calls[0]
            lines += [ind + r for r in reads] + [ind + expr]
        else:
            lines.append(f"{ind}switch (a.Count()) {{")
            for count, reads, expr in calls:
                lines.append(f"{ind}    case {count}: {{")
                lines += [ind + "        " + r for r in reads]
                lines.append(f"{ind}        {expr}")
                lines.append(f"{ind}        break;")
                lines.append(f"{ind}    }}")
            lines.append(f"{ind}}}")
        for i, p in outs:
            lines.append(f"{ind}o{i}.push(a);")
        return "\n".join(lines)

    def class_source(self, cls, owner=None, name=None, base=None):
        template = owner is not None
        owner = owner or cpp_name(cls)
        name = name or cls.spelling
        # A specialization is named after its template and arguments in the global scope
        # ("Singleton_Battle_BattleManager"), whatever namespace the template lives in.
        scope = "" if template else scope_of(cls)
        label = scope + "." + name if scope else name
        lines = [f'    ::eng::reflect::ClassBuilder<{owner}>("{name}", "{scope}")']
        if not template:
            base = self.marked_base(cls)
        if base is not None:
            lines.append(f"        .Inherits<{base}>()")
        entity = template or self.is_entity_class(cls)

        access = AccessSpecifier.PRIVATE if self.is_class_keyword(cls) else AccessSpecifier.PUBLIC
        methods = {}
        order = []
        templates = []
        members = []  # the names a template may set: fields and properties
        for c in cls.get_children():
            if c.kind == CursorKind.CXX_ACCESS_SPEC_DECL:
                access = c.access_specifier
                continue
            if access != AccessSpecifier.PUBLIC or HIDDEN in annotations(c):
                continue
            if c.kind == CursorKind.FIELD_DECL or (c.kind == CursorKind.VAR_DECL and c.semantic_parent == cls):
                try:
                    if c.is_bitfield():
                        raise Unconvertible("bit-field")
                    self.check(c.type, "static field" if c.kind == CursorKind.VAR_DECL else "field")
                    self.spell(c.type)
                    lines.append(f'        .Field<&{owner}::{c.spelling}>("{c.spelling}")')
                    members.append(c.spelling)
                except Unconvertible as e:
                    self.note(label, c.spelling, str(e))
            elif c.kind == CursorKind.CXX_METHOD:
                toks = tokens_of(c)
                if c.spelling.startswith("operator") or ("delete" in toks and "=" in toks):
                    continue
                key = script_name(c)
                if key not in methods:
                    methods[key] = []
                    order.append(key)
                methods[key].append(c)
            elif c.kind == CursorKind.USING_DECLARATION and template:
                # `using Base::Name;` in a template: the base template's overloads join.
                for m in self.base_template_methods(cls, c.spelling):
                    if c.spelling not in methods:
                        methods[c.spelling] = []
                        order.append(c.spelling)
                    methods[c.spelling].append(m)
            elif c.kind == CursorKind.FUNCTION_TEMPLATE:
                if c.spelling != cls.spelling:  # a constructor template makes no script member
                    templates.append(c.spelling)
            elif c.kind == CursorKind.CONSTRUCTOR and not entity and not cls.is_abstract_record():
                toks = tokens_of(c)
                if c.is_copy_constructor() or c.is_move_constructor() or c.is_default_constructor():
                    continue
                if "delete" in toks and "=" in toks:
                    continue
                try:
                    params, required, passed, param_list = self.signature(owner, "New", c)
                    body = self.thunk_body(owner, "New", params, required, True, passed, constructor=True)
                    lines.append(f"        .Constructor({{{param_list}}}, {required},\n"
                                 f"                     [](void *self, ::eng::reflect::Args &a) {{\n{body}\n"
                                 f"                     }})")
                except Unconvertible as e:
                    self.note(label, "New", str(e))

        for name in order:
            group = methods[name]
            try:
                prop = self.property_of(group)
            except Unconvertible as e:
                self.note(label, name, str(e))
                continue
            if prop is not None:
                try:
                    lines.append(self.property_source(owner, name, *prop))
                    members.append(name)
                except Unconvertible as e:
                    self.note(label, name, str(e))
                continue
            for m in group:
                try:
                    lines.append(self.method_source(cls, name, m, owner))
                except Unconvertible as e:
                    self.note(label, name, str(e))
        for name in dict.fromkeys(templates):
            if name not in methods:
                self.note(label, name, "member template without an overload that takes the class by name")
        lines.append("        .Register();")
        if not template:
            self.listing.append({"name": label, "cpp": owner, "base": base, "fields": sorted(set(members))})
        return "\n".join(lines)

    def property_source(self, owner, name, getter, setter):
        static = (getter or setter).is_static_method()
        cpp = (getter or setter).spelling
        stype = s = None
        if setter is not None:
            p = next(iter(setter.get_arguments()))
            self.check(p.type, "param")
            ptype = self.spell(p.type)
            stype = f"void (*)({ptype})" if static else f"void ({owner}::*)({ptype})"
            s = f"static_cast<{stype}>(&{owner}::{cpp})"
        if getter is None:
            return f'        .WriteOnlyProperty<{s}>("{name}")'
        self.check(getter.result_type, "result")
        r = self.spell(getter.result_type)
        const = " const" if getter.is_const_method() else ""
        gtype = f"{r} (*)()" if static else f"{r} ({owner}::*)(){const}"
        g = f"static_cast<{gtype}>(&{owner}::{cpp})"
        if s is not None:
            return f'        .Property<{g}, {s}>("{name}")'
        return f'        .Property<{g}>("{name}")'

    @staticmethod
    def is_class_keyword(cls):
        if cls.kind == CursorKind.CLASS_DECL:
            return True
        if cls.kind != CursorKind.CLASS_TEMPLATE:
            return False
        toks = tokens_of(cls)
        name_at = toks.index(cls.spelling) if cls.spelling in toks else len(toks)
        keywords = [t for t in toks[:name_at] if t in ("class", "struct")]
        return not keywords or keywords[-1] == "class"

    def base_template_methods(self, template, name):
        found = []
        for b in template.get_children():
            if b.kind != CursorKind.CXX_BASE_SPECIFIER:
                continue
            for ref in b.get_children():
                if ref.kind != CursorKind.TEMPLATE_REF or ref.referenced is None:
                    continue
                base = ref.referenced.get_definition() or ref.referenced
                access = AccessSpecifier.PRIVATE if self.is_class_keyword(base) else AccessSpecifier.PUBLIC
                for c in base.get_children():
                    if c.kind == CursorKind.CXX_ACCESS_SPEC_DECL:
                        access = c.access_specifier
                    elif c.kind == CursorKind.CXX_METHOD and c.spelling == name and access == AccessSpecifier.PUBLIC:
                        found.append(c)
        return found

    @staticmethod
    def property_of(group):
        """(getter, setter) when the overloads of one name make a property, else None. A
        name marked PROPERTY that is not one getter and at most one setter (or a setter
        alone) raises Unconvertible."""
        marked = any(PROPERTY in annotations(m) for m in group)
        getters = [m for m in group if len(list(m.get_arguments())) == 0
                   and m.result_type.get_canonical().kind != TypeKind.VOID
                   and (marked or m.is_const_method() or m.is_static_method())]
        setters = [m for m in group if len(list(m.get_arguments())) == 1
                   and m.result_type.get_canonical().kind == TypeKind.VOID]
        if marked:
            shaped = len(getters) <= 1 and len(setters) <= 1 and len(getters) + len(setters) == len(group)
            if not shaped or not group or (getters and setters and
                                           getters[0].is_static_method() != setters[0].is_static_method()):
                raise Unconvertible("marked a property but not one getter and at most one setter")
            return (getters[0] if getters else None), (setters[0] if setters else None)
        if len(getters) != 1 or len(setters) > 1 or len(getters) + len(setters) != len(group):
            return None
        getter = getters[0]
        setter = setters[0] if setters else None
        if setter is not None and setter.is_static_method() != getter.is_static_method():
            return None
        if setter is None and not group[0].spelling[:1].islower():
            return None
        return getter, setter

    def ordered(self, types):
        """Bases before the classes derived from them."""
        done = []
        seen = set()

        def visit(t):
            if t.get_usr() in seen:
                return
            seen.add(t.get_usr())
            if t.kind != CursorKind.ENUM_DECL:
                b = self.marked_base(t)
                if b is not None:
                    for other in types:
                        if other.kind != CursorKind.ENUM_DECL and cpp_name(other) == b:
                            visit(other)
            done.append(t)

        for t in types:
            visit(t)
        return done

    def generate(self, stem):
        """The folder's registrations, each with the project headers its source needs: the
        header of its type, those of the types its members use, and for a template's
        specialization those of the template and of its arguments."""
        headers = self.headers()
        parts = []
        if headers:
            unit = self.parse(headers)
            self.parsed_files = {str(pathlib.Path(i.include.name).resolve()) for i in unit.get_includes()}
            types = self.ordered(self.collect(unit, headers))
            used = self.used_files
            for t in types:
                label = (scope_of(t) + "." if scope_of(t) else "") + t.spelling
                self.used_files = {self.file_of(t)}
                try:
                    if t.kind == CursorKind.ENUM_DECL:
                        parts.append((self.enum_source(t), self.used_files))
                    else:
                        parts.append((self.class_source(t), self.used_files))
                except Unconvertible as e:
                    self.note(label, "*", str(e))
                used |= self.used_files
            # Specializations of marked class templates, bases (found later) first.
            by_name = {cpp_name(c): self.file_of(c) for c in self.marked.values()}
            specs = []
            i = 0
            while i < len(self.spec_order):
                template, args = self.specs[self.spec_order[i]]
                self.used_files = {self.file_of(template)}
                for arg in args:
                    self.used_files |= {by_name[n] for n in re.findall(r"(?:::[A-Za-z_][A-Za-z_0-9]*)+", arg)
                                        if n in by_name}
                specs.append((self.spec_source(self.spec_order[i]), self.used_files))
                used |= self.used_files
                i += 1
            self.used_files = used
            parts = list(reversed(specs)) + parts
        named = []
        for text, files in parts:
            includes = sorted({n for n in map(self.include_of, files) if n and n.endswith(".h")})
            named.append((text, includes))
        return Output(self.root.name + "/" + self.folder, stem, named,
                      [line for line in self.report if not line.startswith("parse error")])

    @staticmethod
    def file_of(cursor):
        f = cursor.location.file
        return str(pathlib.Path(f.name).resolve()) if f is not None else ""


class Output:
    """The registration sources of one folder. The main source defines
    `ClientReflect_<stem>()`, which calls one function per shard in order (bases stay
    registered before the classes derived from them) and then records the members left
    out. Each shard is its own translation unit that includes only the headers its
    registrations need, so the shards of a large folder compile in parallel and a header
    change remakes only the shards that use it; every registration is a function of its
    own, which keeps the compiler's time per function small."""

    def __init__(self, origin, stem, parts, unconverted):
        self.origin = origin
        self.stem = stem
        self.parts = parts  # (source, include names)
        self.unconverted = unconverted

    @staticmethod
    def shard_path(out, index):
        return out.with_name(f"{out.stem}_{index}{out.suffix}")

    def split(self, count):
        """Cuts the parts, in order, into `count` runs of about equal size."""
        weights = [text.count("\n") + 1 for text, _ in self.parts]
        total = sum(weights)
        runs = [[] for _ in range(count)]
        done = 0
        for part, weight in zip(self.parts, weights):
            # The run that holds the middle of this part.
            index = min(count - 1, (2 * done + weight) * count // (2 * total)) if total else 0
            runs[index].append(part)
            done += weight
        return runs

    def main_source(self, count):
        out = [f"// Written by tools/reflect from the marked headers of {self.origin}. Do not edit.",
               '#include "engine/reflect/type_registry.h"', ""]
        out += [f"void ClientReflect_{self.stem}_{i}();" for i in range(1, count + 1)]
        out += ["", f"void ClientReflect_{self.stem}() {{", "    static bool done = false;", "    if (done) return;",
                "    done = true;"]
        out += [f"    ClientReflect_{self.stem}_{i}();" for i in range(1, count + 1)]
        for line in self.unconverted:
            out.append(f"    ::eng::reflect::TypeRegistry::Get().AddUnconverted({json.dumps(line)});")
        out.append("}")
        return "\n".join(out) + "\n"

    def shard_source(self, index, count, parts):
        out = [f"// Written by tools/reflect from the marked headers of {self.origin} (part {index} of {count}). "
               "Do not edit."]
        if parts:
            out.append('#include "engine/reflect/binder.h"')
            out += [f'#include "{i}"' for i in sorted({i for _, names in parts for i in names})]
        out += ["",
                "// g++ 12 under the sanitizers takes a defaulted eng::Value argument, left to C++ when a",
                "// call passes fewer arguments, for uninitialised inside std::variant: a false alarm.",
                "#if defined(__GNUC__) && !defined(__clang__)",
                '#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"',
                "#endif", "", "namespace {"]
        for k, (text, _) in enumerate(parts):
            out += ["", f"void Register{k}() {{", text, "}"]
        out += ["", "}  // namespace", "", f"void ClientReflect_{self.stem}_{index}() {{"]
        out += [f"    Register{k}();" for k in range(len(parts))]
        out.append("}")
        return "\n".join(out) + "\n"

    def write(self, out, count):
        write_if_changed(out, self.main_source(count))
        for index, parts in enumerate(self.split(count), start=1):
            write_if_changed(self.shard_path(out, index), self.shard_source(index, count, parts))


def layer_ranks():
    """Folder name to layer rank, lowest first, as the layer check has them."""
    path = pathlib.Path(__file__).resolve().parent.parent / "lint.py"
    spec = importlib.util.spec_from_file_location("client_lint", path)
    lint = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(lint)
    return lint.RANK


DEFINITION = re.compile(r"^[ \t]*(?:template\s*<[^;{]*>\s*)?(?:class|struct)\s+(?:REFLECTED\s+)?(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{",
                        re.MULTILINE)


def defining_headers(folder, names):
    """Headers that define the named (qualified) types and that the folder's layer may
    include: project headers of the same or a lower layer (any, for test folders)."""
    ranks = layer_ranks()
    own = folder.folder.split("/")[0]
    limit = ranks.get(own) if folder.root.name == "src" else None
    wanted = {}
    for qualified in names:
        parts = [p for p in qualified.split("::") if p]
        if parts:
            wanted.setdefault(parts[-1], []).append(parts[:-1])
    found = []
    for base in folder.include_roots:
        for path in sorted(base.rglob("*.h")):
            rel = path.relative_to(base)
            layer = rel.parts[0] if len(rel.parts) > 1 else ""
            if layer not in ranks or (limit is not None and ranks[layer] > limit):
                continue
            try:
                text = path.read_text(encoding="utf-8", errors="replace")
            except OSError:
                continue
            for m in DEFINITION.finditer(text):
                for scopes in wanted.get(m.group(1), []):
                    # The enclosing namespaces must appear in the header too.
                    if all(re.search(rf"\b{re.escape(n)}\b", text) for n in scopes):
                        if str(rel) not in found:
                            found.append(str(rel))
    return found


def generate_complete(root, folder_name, flags, stem):
    """Generates the folder's registration; when members use types that the folder's
    headers only declare, parses again with the headers that define them (a few rounds,
    since those bring their own)."""
    extra = []
    for _ in range(3):
        folder = Folder(root, folder_name, flags)
        folder.extra_headers = extra
        output = folder.generate(stem)
        more = [h for h in defining_headers(folder, folder.incomplete) if h not in extra]
        if not more:
            break
        extra = extra + more
    return folder, output


def flags_from(compile_commands, root, folder):
    flags = ["-x", "c++", "-std=c++20", f"-I{root}"]
    path = pathlib.Path(compile_commands) / "compile_commands.json"
    if not path.exists():
        return flags
    try:
        entries = json.loads(path.read_text())
    except (OSError, ValueError):
        return flags
    prefix = str(pathlib.Path(root) / folder)
    chosen = None
    for e in entries:
        if e.get("file", "").startswith(prefix):
            chosen = e
            break
    if chosen is None and entries:
        chosen = entries[0]
    if chosen is None:
        return flags
    words = chosen.get("arguments") or chosen.get("command", "").split()
    i = 0
    while i < len(words):
        w = words[i]
        if w in ("-I", "-isystem", "-D") and i + 1 < len(words):
            flags += [w, words[i + 1]]
            i += 2
            continue
        if w.startswith(("-I", "-D", "-isystem")):
            flags.append(w)
        i += 1
    return flags


def write_if_changed(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_text() != text:
        path.write_text(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", required=True, help="the src folder")
    ap.add_argument("--folder", required=True, help="folder under the root, e.g. engine")
    ap.add_argument("--out", required=True)
    ap.add_argument("--report", required=True)
    ap.add_argument("--stem", default="", help="name part of the registration function")
    ap.add_argument("--compile-commands", default="", help="build folder holding compile_commands.json")
    ap.add_argument("--flag", action="append", default=[], help="extra compiler flag")
    ap.add_argument("--depfile", help="write the files the parse read here, as a make rule for --out")
    ap.add_argument("--list", help="also write the folder's classes, bases and fields here as JSON")
    ap.add_argument("--shards", type=int, default=1, help="registration sources besides --out, named <out>_<n>")
    args = ap.parse_args()

    stem = args.stem or args.folder.replace("/", "_")
    flags = flags_from(args.compile_commands, os.path.abspath(args.root), args.folder) + args.flag
    folder, output = generate_complete(os.path.abspath(args.root), args.folder, flags, stem)

    out = pathlib.Path(args.out)
    output.write(out, max(1, args.shards))
    if args.depfile:
        project = [f for f in sorted(folder.parsed_files) if not f.startswith("/usr/")]
        escaped = " ".join(f.replace(" ", "\\ ") for f in project)
        write_if_changed(pathlib.Path(args.depfile), f"{out}: {escaped}\n")
    if args.list:
        listing = {"classes": sorted(folder.listing, key=lambda c: c["name"])}
        write_if_changed(pathlib.Path(args.list), json.dumps(listing, indent=1) + "\n")
    report = pathlib.Path(args.report)
    report.parent.mkdir(parents=True, exist_ok=True)
    report.write_text("".join(line + "\n" for line in folder.report))
    if folder.report:
        print(f"reflect: {len(folder.report)} member(s) of {pathlib.Path(args.root).name}/{args.folder} not converted, "
              f"see {report}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
