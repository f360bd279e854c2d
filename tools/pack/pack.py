#!/usr/bin/python3
"""Turns a content folder into the application package and a content server's folder.

The content folder's "pack.json" names the bundles, what each holds, which list it is
published in and when the client fetches it. The same content, settings and options
give the same bytes.
"""
import argparse
import json
import os
import pathlib
import re
import secrets
import shutil
import string
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import art  # noqa: E402
import checks  # noqa: E402
import formats  # noqa: E402
import gridmap  # noqa: E402
import models  # noqa: E402
import movie  # noqa: E402
import signing  # noqa: E402

MARKER = ".packed"
SOURCE_NAMES = "sources.json"
SALT_SETTING = "textSignKey"
SALT_LENGTH = 18
SCRAMBLED = (".csv", ".xml")
MANIFESTS = {"client": "Assets_Client.ab", "model": "Assets_Model.ab"}
DELAYS = (0, 1, 2)
# Folder names of the content server, joined to the base address.
CHANNEL_FILE = "channel/config.txt"
ROUTE_FOLDER = "route"
RES_FOLDER = "res/"
PKG_FOLDER = "respkg/"
SERVER_LIST_FOLDER = "serverlist/"
PATCH_FOLDER = "patch/"
ABIS = ("armeabi-v7a", "arm64-v8a")
DEFAULT_DESCRIPTORS = pathlib.Path(os.environ.get(
    "CLIENT_PROTOCOL_DESCRIPTORS",
    pathlib.Path(__file__).resolve().parents[2] / "build/dev/generated/protocol/descriptors"))
# The classes and fields of the type registry, one "<folder>_types.json" a source folder.
DEFAULT_TYPES = pathlib.Path(os.environ.get(
    "CLIENT_TYPE_LIST", pathlib.Path(__file__).resolve().parents[2] / "build/dev/generated/reflect"))


class PackError(Exception):
    pass


def safe_relative(text, what):
    """A relative path of plain parts: no absolute path, no "..", no empty part."""
    if not isinstance(text, str) or not text:
        raise PackError(f"{what}: a path is needed")
    parts = text.split("/")
    if text.startswith("/") or "\\" in text or any(p in ("", ".", "..") for p in parts):
        raise PackError(f"{what}: {text!r} is not a plain relative path")
    return text


def load_salt(settings_path, device=None, content_key=None):
    """The channel configuration's salt from the settings file; a settings file
    without one gets a fresh salt, which later runs then reuse. The recipe's "device"
    answers (what the desktop's stand-in for the phone replies) are written beside it,
    and so is the public half of the content signing key."""
    data = {}
    if settings_path.exists():
        data = json.loads(settings_path.read_text(encoding="utf-8"))
        if not isinstance(data, dict):
            raise PackError(f"{settings_path}: settings must be a JSON object")
    stand_in = data.setdefault("device", {})
    values = stand_in.setdefault("values", {})
    changed = False
    for key in ("results", "answers"):
        if device and key in device and stand_in.get(key) != device[key]:
            stand_in[key] = device[key]
            changed = True
    for key, value in ((device or {}).get("values") or {}).items():
        if values.get(key) != value:
            values[key] = value
            changed = True
    if content_key and values.get(signing.PUBLIC_KEY_SETTING) != content_key:
        values[signing.PUBLIC_KEY_SETTING] = content_key
        changed = True
    salt = values.get(SALT_SETTING)
    if not (isinstance(salt, str) and salt):
        alphabet = string.ascii_letters + string.digits
        values[SALT_SETTING] = salt = "".join(secrets.choice(alphabet) for _ in range(SALT_LENGTH))
        changed = True
    if changed:
        settings_path.parent.mkdir(parents=True, exist_ok=True)
        settings_path.write_text(json.dumps(data, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")
    return salt


class Bundle:
    def __init__(self, spec, number):
        self.path = safe_relative(spec.get("path"), "bundle")
        if not self.path.endswith(".ab"):
            raise PackError(f"bundle {self.path}: a bundle path ends in .ab")
        self.id = number
        self.part = spec.get("part", "client")
        if self.part not in MANIFESTS:
            raise PackError(f"bundle {self.path}: part is client or model")
        self.list = spec.get("list", "res")
        if self.list not in ("res", "pkg"):
            raise PackError(f"bundle {self.path}: list is res or pkg")
        self.delay = spec.get("delay", 0)
        if self.delay not in DELAYS:
            raise PackError(f"bundle {self.path}: delay is 0, 1 or 2")
        self.packaged = bool(spec.get("packaged", False))
        self.depends = list(spec.get("depends", []))
        self.items = list(spec.get("items", []))
        self.file_name = formats.bundle_file_name(self.path)
        self.data = b""


class Packer:
    def __init__(self, content, options, salt, signing_key=None):
        self.content = content
        self.signing_key = signing_key
        self.options = options
        self.salt = salt
        self.recipe = read_recipe(content)
        self.base = options.base_url if options.base_url.endswith("/") else options.base_url + "/"
        self.bundles = [Bundle(spec, n) for n, spec in enumerate(self.recipe.get("bundles", []), 1)]
        paths = [b.path for b in self.bundles]
        if len(set(paths)) != len(paths):
            raise PackError("a bundle path is given twice")
        for bundle in self.bundles:
            for dependency in bundle.depends:
                if dependency not in paths:
                    raise PackError(f"bundle {bundle.path}: unknown dependency {dependency}")
        self.mapping = self.resource_mapping()
        self.sources = {}

    # The mapping tables.

    def resource_mapping(self):
        """(resource path, bundle) for every mapped item, each resource once."""
        seen = {}
        for bundle in self.bundles:
            for item in bundle.items:
                res = item.get("res")
                if res is None or not item.get("map", True):
                    continue
                if res in seen:
                    raise PackError(f"resource {res} is in {seen[res].path} and {bundle.path}")
                seen[res] = bundle
        return list(seen.items())

    def table_text(self, name):
        """AllResource and BundlePath, split into a client part with the three header
        records and a model part of rows only, so the two joined read as one table."""
        kind, _, part = name.rpartition("_")
        part = part.lower()
        if kind not in ("AllResource", "BundlePath") or part not in MANIFESTS:
            raise PackError(f"no generated table {name}")
        lines = []
        if kind == "AllResource":
            if part == "client":
                lines += [",AllResource", "ID,Name,BundleId", "int,string,int"]
            # Row ids run on from the client part into the model part.
            for number, (res, bundle) in enumerate(self.mapping_in_table_order(), 1):
                if bundle.part == part:
                    lines.append(f"{number},{formats.text_md5(res)},{bundle.id}")
        else:
            if part == "client":
                lines += [",BundlePath", "ID,Path", "int,string"]
            for bundle in self.bundles:
                if bundle.part == part:
                    lines.append(f"{bundle.id},{csv_field(bundle.path)}")
        return ("\n".join(lines) + "\n").encode("utf-8") if lines else b""

    def mapping_in_table_order(self):
        client = [(r, b) for r, b in self.mapping if b.part == "client"]
        model = [(r, b) for r, b in self.mapping if b.part == "model"]
        return client + model

    # Bundles.

    def item_entry(self, bundle, item):
        """The entry name and bytes of one bundle item."""
        return self.content_entry(f"bundle {bundle.path}", item)

    def content_entry(self, where, item):
        """The name and bytes of one item: a generated table, a drawn picture, a movie, a tone, a
        generated model, a walkable grid derived from a text map, or a file."""
        if "generate" in item:
            name = item["generate"]
            return name + ".csv", self.table_text(name)
        res = safe_relative(item.get("res"), where)
        if "draw" in item:
            return res + ".png", art.draw_png(item["draw"], item.get("size", [32, 32]), item.get("args"))
        if "movie" in item:
            # Stored under the name the video player asks for; FFmpeg finds the container
            # from the bytes.
            if item["movie"] != "title":
                raise PackError(f"{where}: unknown movie kind {item['movie']}")
            return res + ".mp4", movie.title_avi(item.get("size", [128, 72]), item.get("args"))
        if "tone" in item:
            tone = item["tone"]
            return res + ".wav", art.tone_wav(tone.get("hz", 440), tone.get("seconds", 0.2), tone.get("volume", 0.3))
        if "model" in item:
            name = item.get("name")
            if not isinstance(name, str) or not name:
                raise PackError(f"{where}: model {res}: no \"name\" for its mesh node")
            try:
                return res + ".gltf", models.model_gltf(item["model"], name, item.get("args"))
            except ValueError as error:
                raise PackError(f"{where}: model {res}: {error}") from error
        if "schema" in item:
            # A compiled schema file of the scripts, from the build's schema files.
            stem = safe_relative(item["schema"], where)
            path = self.options.descriptors / (stem + ".pb")
            try:
                return res + ".pb", path.read_bytes()
            except OSError as error:
                raise PackError(f"{where}: schema {stem}: {error} (give --descriptors)") from error
        if "grid" in item:
            text_map = self.content / safe_relative(item["grid"], where)
            try:
                return res + ".bytes", gridmap.grid_file(text_map.read_text(encoding="utf-8"))
            except OSError as error:
                raise PackError(f"{where}: {error}") from error
        src = safe_relative(item.get("src"), where)
        source = self.content / src
        try:
            data = source.read_bytes()
        except OSError as error:
            raise PackError(f"{where}: {error}") from error
        # "ext" stores the file under another extension (scripts are ".bytes" in bundles).
        extension = item.get("ext", pathlib.PurePosixPath(src).suffix)
        if not isinstance(extension, str) or "/" in extension:
            raise PackError(f"{where}: ext {extension!r} is not an extension")
        return res + extension, data

    def build_bundle(self, bundle):
        entries = []
        for item in bundle.items:
            name, data = self.item_entry(bundle, item)
            self.note_source(name, item.get("src") or item.get("grid"))
            if any(name.lower() == other.lower() for other, _ in entries):
                raise PackError(f"bundle {bundle.path}: {name} is given twice")
            if name.lower().endswith(SCRAMBLED):
                data = formats.scramble(data)
            entries.append((name, data))
        if not entries:
            raise PackError(f"bundle {bundle.path}: a bundle holds at least one item")
        bundle.data = formats.bundle_bytes(entries)

    def note_source(self, entry, source):
        """Remembers the content file of a bundle entry; an entry name that two bundles hold
        from different files names neither."""
        if not isinstance(source, str):
            return
        known = self.sources.setdefault(entry, source)
        if known != source:
            self.sources[entry] = None

    def source_names(self):
        entries = {entry: source for entry, source in sorted(self.sources.items()) if source}
        return (json.dumps({"entries": entries}, indent=1, ensure_ascii=False) + "\n").encode("utf-8")

    def manifest_bundle(self, part):
        listed = {b.path: b.depends for b in self.bundles if b.part == part}
        text = json.dumps({"bundles": listed}, indent=1, ensure_ascii=False) + "\n"
        path = MANIFESTS[part]
        stem = path[: -len(".ab")]
        return path, formats.bundle_bytes([(stem + ".manifest", text.encode("utf-8"))])

    # Lists and texts.

    def published(self):
        """(bundle path, file name, bytes, list, delay, packaged) of every file, manifests first."""
        files = []
        for part in MANIFESTS:
            path, data = self.manifest_bundle(part)
            files.append((path, formats.bundle_file_name(path), data, "res", 0, False))
        for b in self.bundles:
            files.append((b.path, b.file_name, b.data, b.list, b.delay, b.packaged))
        return files

    def loose_files(self):
        """Every mapped item of every bundle as a plain file under "resources/"."""
        files = {}
        for bundle in self.bundles:
            for item in bundle.items:
                if "generate" in item:
                    continue
                name, data = self.content_entry(f"bundle {bundle.path}", item)
                # Without the download the built-in server table is the only one: it lists
                # the game servers itself.
                if item.get("servers"):
                    data = self.server_list(item["servers"])
                files["resources/" + loose_name(name)] = data
        return files

    def route(self):
        route = {
            "resAddr": self.base + RES_FOLDER,
            "resPkgAddr": self.base + PKG_FOLDER,
            "serverListAddr": self.base + SERVER_LIST_FOLDER,
            "androidPathAddr": self.base + PATCH_FOLDER,
        }
        route.update({k: str(v) for k, v in self.recipe.get("route", {}).items()})
        return (formats.compact_json(route) + "\n").encode("utf-8")

    def server_list(self, table="ServerList_Remote"):
        """The game servers of the recipe, at the game server's address, as the table."""
        lines = [f'<idspace id="{table}">']
        for row in self.recipe.get("server_list", []):
            attrs = {"id": row.get("id", 1), "ServerId": row.get("ServerId", 1),
                     "ServerName": row.get("ServerName", "Local"),
                     "IP": self.options.game_host, "Port": self.options.game_port}
            attrs.update({k: v for k, v in row.items() if k not in attrs})
            text = " ".join(f'{k}="{formats.xml_attr(v)}"' for k, v in attrs.items())
            lines.append(f"\t<class {text}/>")
        lines.append("</idspace>")
        return ("\n".join(lines) + "\n").encode("utf-8")

    def address_table(self, table, rows):
        lines = [f'<idspace id="{table}">']
        for number, (name, value) in enumerate(rows, 1):
            lines.append(f'\t<class id="{number}" name="{name}" value="{formats.xml_attr(value)}"/>')
        lines.append("</idspace>")
        return ("\n".join(lines) + "\n").encode("utf-8")

    def channel_config(self):
        channel = self.recipe.get("channel", {})
        members = {str(k): str(v) for k, v in channel.get("members", {}).items()}
        return formats.signed_channel_config(members, str(channel.get("time", "0")), self.salt)

    def patch_files(self):
        """patch_route.txt and, under the patch folder, the patch list and its archives."""
        patch = self.recipe.get("patch")
        if not patch:
            return {}
        folder = safe_relative(patch.get("patch", "p"), "patch")
        route = {
            "patch": folder,
            "reset_patch_version": patch.get("reset_patch_version", ""),
            "white_list": list(patch.get("white_list", [])),
            "ingore_apk_version": patch.get("ingore_apk_version", ""),
            "start_apk_version": patch.get("start_apk_version", "0.0.0"),
            "end_apk_version": patch.get("end_apk_version", "0.0.0"),
        }
        library = patch.get("library", "libclient.so")
        if "/" in library or library in ("", ".", ".."):
            raise PackError(f"patch: {library!r} is not a library file name")
        archives = [("asset_bin.zip", self.folder_zip(patch["data"]))]
        for abi in ABIS:
            archives.append((f"lib_{abi}_{library}.zip", self.folder_zip(patch["libs"][abi])))
        listing = {"patch_version": str(patch.get("patch_version", "1"))}
        for name, data in archives:
            listing[name] = {"md5": formats.file_md5(data), "size": len(data)}
        files = {PATCH_FOLDER + "patch_route.txt": (formats.compact_json(route) + "\n").encode("utf-8"),
                 PATCH_FOLDER + folder + "/AndroidPatch.txt": (formats.compact_json(listing) + "\n").encode("utf-8")}
        for name, data in archives:
            files[PATCH_FOLDER + folder + "/" + name] = data
        return files

    def folder_zip(self, relative):
        root = self.content / safe_relative(relative, "patch")
        if not root.is_dir():
            raise PackError(f"patch: no folder {relative}")
        entries = []
        for path in sorted(p for p in root.rglob("*") if p.is_file()):
            entries.append((path.relative_to(root).as_posix(), path.read_bytes()))
        return formats.zip_archive(entries)

    def content_version(self):
        """The version every signed text carries: the option's, else the recipe's."""
        version = self.options.content_version
        if version is None:
            version = self.recipe.get("version", 1)
        try:
            return signing.check_version(version)
        except signing.SigningError as error:
            raise PackError(str(error)) from error

    # The two folders.

    def outputs(self):
        """Relative path to bytes, for the package and for the server's folder."""
        for bundle in self.bundles:
            self.build_bundle(bundle)
        res_version = str(self.recipe.get("res", {}).get("version", "1"))
        res_label = self.recipe.get("res", {}).get("label")
        pkg_version = str(self.recipe.get("pkg", {}).get("version", "1"))
        pkg_label = self.recipe.get("pkg", {}).get("label")
        for version in (res_version, pkg_version):
            safe_relative(version, "list version")
        package, server = {}, {}
        res_rows, pkg_rows, packaged_rows = [], [], []
        for path, name, data, which, delay, packaged in self.published():
            row = (name, len(data), formats.file_md5(data), delay)
            if which == "res":
                res_rows.append(row)
                server[f"{RES_FOLDER}Assets_{res_version}/{name}"] = data
            else:
                pkg_rows.append(row)
                server[f"{PKG_FOLDER}ResPkg_{pkg_version}/{name}"] = data
            if packaged:
                packaged_rows.append(row)
                package[f"assets/LocalRes/{name}"] = data
        server[RES_FOLDER + "Res.xml"] = formats.res_list(res_version, res_label, res_rows)
        server[PKG_FOLDER + "Res_Pkg.xml"] = formats.res_list(pkg_version, pkg_label, pkg_rows)
        server[CHANNEL_FILE] = self.channel_config()
        server[ROUTE_FOLDER + "/route.txt"] = self.route()
        server[SERVER_LIST_FOLDER + "ServerList.xml"] = self.server_list()
        server.update(self.patch_files())
        if self.signing_key is not None:
            signing.sign_files(self.signing_key, server, self.content_version())
        package["assets/Res.xml"] = formats.res_list(res_version, res_label, packaged_rows)
        if self.signing_key is not None:
            # The package's own list, signed too, lets the client see at its start whether
            # the settings' public key is this publisher's.
            package["assets/Res.xml" + signing.SUFFIX] = signing.signature(
                self.signing_key, "Res.xml", package["assets/Res.xml"], self.content_version())
        # The package's own resources: the first scene, the launch panels and their texts.
        for item in self.recipe.get("builtin", []):
            name, data = self.content_entry("builtin", item)
            package["resources/" + name] = data
        if self.options.loose:
            package.update(self.loose_files())
        # Which content file each bundle entry came from, for the client's error texts.
        package["resources/" + SOURCE_NAMES] = self.source_names()
        package["resources/XML/Local/ChannelAddress.xml"] = self.address_table(
            "ChannelAddress", [("channelAddress", self.base + CHANNEL_FILE)])
        route_rows = [("routeAddress", self.base + ROUTE_FOLDER)]
        package["resources/XML/Local/ClientAddress.xml"] = self.address_table("ClientAddress", route_rows)
        # A channel category other than the common one reads its own route table.
        for abbreviation in self.recipe.get("channel", {}).get("categories", []):
            name = safe_relative(str(abbreviation), "channel category")
            if "/" in name:
                raise PackError(f"channel category {name!r} is not a plain name")
            package[f"resources/XML/Local/ClientAddress_{name}.xml"] = self.address_table("ClientAddress", route_rows)
        return package, server


def loose_name(entry):
    """Where a bundle entry lies among the package's resources when the client reads no
    bundles: scripts as "Lua/<folders>/<name>.lua", everything else under its own name."""
    if entry.startswith("Lua/") and entry.endswith(".bytes"):
        return entry[: -len(".bytes")].replace("$", "/") + ".lua"
    # Schema files: the built-in texts "Lua/PBLua/<name>".
    if entry.startswith("PBLua$") and entry.endswith(".pb"):
        return "Lua/" + entry[: -len(".pb")].replace("$", "/") + ".bytes"
    return entry


def csv_field(text):
    if re.search(r'[",\r\n]', text):
        return '"' + text.replace('"', '""') + '"'
    return text


def read_recipe(content):
    path = content / "pack.json"
    try:
        recipe = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        raise PackError(f"{path}: {error}") from error
    if not isinstance(recipe, dict):
        raise PackError(f"{path}: the recipe is a JSON object")
    return recipe


def write_tree(folder, files):
    """Replaces a folder this tool wrote before (or a missing or empty one) with the files."""
    if folder.exists():
        if not folder.is_dir() or (any(folder.iterdir()) and not (folder / MARKER).exists()):
            raise PackError(f"{folder}: not a folder this tool wrote; not replacing it")
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    for relative, data in sorted(files.items()):
        target = folder / relative
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
    (folder / MARKER).write_text("written by tools/pack\n", encoding="utf-8")


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("content", type=pathlib.Path, help="content folder holding pack.json")
    parser.add_argument("--package", type=pathlib.Path, required=True, help="application package folder to write")
    parser.add_argument("--server", type=pathlib.Path, required=True, help="content server folder to write")
    parser.add_argument("--settings", type=pathlib.Path, required=True,
                        help="settings file holding the channel configuration's salt (made when missing)")
    parser.add_argument("--signing-key", type=pathlib.Path,
                        help="the content publisher's Ed25519 private key (PEM, readable by its owner only) that "
                             "signs the start-up texts; made when missing (default: content-signing-key.pem in "
                             "$XDG_CONFIG_HOME/client-pack/, by default ~/.config/client-pack/)")
    parser.add_argument("--allow-shipped-key-place", action="store_true",
                        help="use a signing key inside the package or the served folder, or beside the settings "
                             "file, which are refused otherwise since they ship")
    parser.add_argument("--content-version", type=int,
                        help="the version the signed texts carry (default: the recipe's \"version\", else 1); "
                             "clients refuse a lower one than they have taken")
    parser.add_argument("--base-url", default="http://127.0.0.1:8480/", help="where the content server answers")
    parser.add_argument("--game-host", default="127.0.0.1", help="the game server's host in the server list")
    parser.add_argument("--game-port", type=int, default=8481, help="the game server's port in the server list")
    parser.add_argument("--descriptors", type=pathlib.Path, default=DEFAULT_DESCRIPTORS,
                        help="the build's compiled schema files, for the scripts' schema items "
                             "(default: $CLIENT_PROTOCOL_DESCRIPTORS, else the dev build's)")
    parser.add_argument("--types", type=pathlib.Path, default=DEFAULT_TYPES,
                        help="folder of the type registry's class lists (*_types.json), for checking the fields "
                             "of templates and scenes (default: $CLIENT_TYPE_LIST, else the dev build's); "
                             "without it fields go unchecked")
    parser.add_argument("--loose", action="store_true",
                        help="also write every bundle item as a plain file of the package (for --no-bundles)")
    return parser.parse_args(argv)


def inside(path, folder):
    return path == folder or folder in path.parents


def key_place(options):
    """The signing key's file. The package, the served folder and the settings file's
    folder all go to players or servers, so a key there is refused unless asked for."""
    path = options.signing_key or signing.default_key_path()
    if options.allow_shipped_key_place:
        return path
    resolved = path.resolve()
    for folder, what in ((options.package, "the package"), (options.server, "the served folder")):
        if inside(resolved, folder.resolve()):
            raise PackError(f"{path}: the signing key would lie inside {what} ({folder}), which ships; keep it "
                            f"elsewhere or give --allow-shipped-key-place")
    if resolved.parent == options.settings.resolve().parent:
        raise PackError(f"{path}: the signing key would lie beside the settings file {options.settings}, which "
                        f"ships with the client; keep it elsewhere or give --allow-shipped-key-place")
    return path


def ensure_descriptors(options, recipe, scratch):
    """The compiled schema files the recipe's schema items need: the build's, else compiled
    here from the schema sources into `scratch` (protoc and the protocol generator's
    splitter, as the build runs them), so a checkout without a build packs too."""
    wanted = [i for b in recipe.get("bundles", []) for i in b.get("items", []) if "schema" in i]
    if not wanted or options.descriptors.is_dir():
        return
    root = pathlib.Path(__file__).resolve().parents[2]
    schema = root / "src/protocol/schema"
    sources = sorted(schema.glob("*.proto"))
    if not sources:
        raise PackError(f"{options.descriptors}: no compiled schema files, and no schema sources in {schema} "
                        f"to compile them from (give --descriptors)")
    folder = pathlib.Path(scratch) / "descriptors"
    folder.mkdir()
    commands = [["protoc", f"--descriptor_set_out={folder / 'all.set'}", "-I", str(schema)] + [str(s) for s in sources],
                [sys.executable, str(root / "tools/protogen/protoc-gen-client"), "--split-descriptors",
                 str(folder / "all.set"), str(folder)]]
    for command in commands:
        try:
            result = subprocess.run(command, capture_output=True, text=True, timeout=120)
        except OSError as error:
            raise PackError(f"cannot compile the schema files ({command[0]}): {error} (give --descriptors)") from error
        if result.returncode != 0:
            raise PackError(f"compiling the schema files failed: {result.stderr.strip()} (give --descriptors)")
    options.descriptors = folder


def main(argv=None):
    options = parse_args(argv)
    with tempfile.TemporaryDirectory(prefix="pack-") as scratch:
        return run(options, scratch)


def run(options, scratch):
    try:
        # The content is checked before anything is written: a failed check leaves the
        # settings file, the key and both folders as they were.
        type_files = sorted(options.types.glob("*_types.json")) if options.types.is_dir() else []
        problems = checks.check_content(options.content, read_recipe(options.content), type_files)
        for problem in problems:
            print(f"{options.content / problem.file}{str(problem)[len(problem.file):]}", file=sys.stderr)
        errors = [p for p in problems if not p.warning]
        if errors:
            print(f"pack: {len(errors)} problem(s) in {options.content}; nothing written", file=sys.stderr)
            return 1
        ensure_descriptors(options, read_recipe(options.content), scratch)
        key = signing.load_or_make_key(key_place(options))
        salt = load_salt(options.settings, read_recipe(options.content).get("device"), signing.public_key_text(key))
        packer = Packer(options.content, options, salt, key)
        package, server = packer.outputs()
        write_tree(options.package, package)
        write_tree(options.server, server)
    except (PackError, signing.SigningError, OSError, ValueError, KeyError) as error:
        print(f"pack: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
