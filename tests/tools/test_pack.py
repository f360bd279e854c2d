"""The packer: what it writes is what the client's readers expect, byte for byte."""
import csv
import hashlib
import io
import json
import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
PACK = ROOT / "tools" / "pack" / "pack.py"
DESCRIPTORS = pathlib.Path(os.environ.get("CLIENT_PROTOCOL_DESCRIPTORS",
                                          ROOT / "build/dev/generated/protocol/descriptors"))
CONTENT = ROOT / "sample" / "content"
sys.path.insert(0, str(ROOT / "tools" / "pack"))

import formats  # noqa: E402

SALT = "0123456789abcdefgh"
SIGNING_KEY = "publisher/content-signing-key.pem"
VERSION_PATTERN = re.compile(r'<idspace.* id="Res" Version="(.*?)">')
LABEL_PATTERN = re.compile(r'<!-- ResVer="(.*?)" -->')
ROW_PATTERN = re.compile(r'<class name="([0-9a-f]{32}\.ab)" size="(\d+)" md5="([0-9A-F]{32})" delay="(\d)"/>')


def run_pack(out, content=CONTENT, settings=None, extra=()):
    settings = settings or out / "settings.json"
    if not settings.exists():
        settings.parent.mkdir(parents=True, exist_ok=True)
        settings.write_text(json.dumps({"device": {"values": {"textSignKey": SALT}}}), encoding="utf-8")
    return subprocess.run([sys.executable, str(PACK), str(content), "--package", str(out / "package"),
                           "--server", str(out / "server"), "--settings", str(settings),
                           *(() if "--signing-key" in extra else ("--signing-key", str(out / SIGNING_KEY))), *extra],
                          capture_output=True, text=True, timeout=120)


def tree(folder):
    return {p.relative_to(folder).as_posix(): p.read_bytes() for p in sorted(folder.rglob("*")) if p.is_file()}


def rows(text):
    return [(n, int(s), d, int(delay)) for n, s, d, delay in ROW_PATTERN.findall(text)]


def bundle_entries(data):
    """Read independently of the packer: skip 100 bytes, open the zip."""
    with zipfile.ZipFile(io.BytesIO(data[100:])) as archive:
        return {info.filename: archive.read(info) for info in archive.infolist()}


def unscramble(data):
    out = bytearray(data)
    mask = [0xFF, 0, 0xFF, 0, 0, 0xFF, 0, 0xFF]
    full = (len(out) - 1) // 8 if out else 0
    for i in range(len(out)):
        out[i] ^= mask[i % 8] if i < full * 8 else 0xFF
    return bytes(out)


def proof_key(config, salt=SALT):
    """The channel proof worked out with the standard library: "time" and "key" emptied,
    compact JSON escaped outside printable ASCII with upper-case digits, unscrambled,
    read back as UTF-8 with replacements, then salt and time."""
    blank = dict(config, time="", key="")
    text = json.dumps(blank, separators=(",", ":"))
    text = re.sub(r"\\u([0-9a-f]{4})", lambda m: "\\u" + m.group(1).upper(), text)
    restored = unscramble(text.encode()).decode("utf-8", "replace")
    return hashlib.md5((restored + salt + config["time"]).encode()).hexdigest()


class SamplePack(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.out = pathlib.Path(cls.temp.name)
        result = run_pack(cls.out, extra=["--base-url", "http://127.0.0.1:9999/", "--game-port", "7001"])
        assert result.returncode == 0, result.stderr
        cls.server = cls.out / "server"
        cls.package = cls.out / "package"
        cls.res_text = (cls.server / "res" / "Res.xml").read_text(encoding="utf-8")
        cls.res_rows = rows(cls.res_text)
        cls.pkg_rows = rows((cls.server / "respkg" / "Res_Pkg.xml").read_text(encoding="utf-8"))

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def bundle(self, bundle_path):
        name = hashlib.md5(bundle_path.encode()).hexdigest() + ".ab"
        for folder in ("res/Assets_7", "respkg/ResPkg_3"):
            if (self.server / folder / name).exists():
                return bundle_entries((self.server / folder / name).read_bytes())
        self.fail(f"no file for {bundle_path}")

    def test_same_input_gives_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as other:
            other = pathlib.Path(other)
            shutil.copy(self.out / "settings.json", other / "settings.json")
            (other / SIGNING_KEY).parent.mkdir()
            shutil.copy(self.out / SIGNING_KEY, other / SIGNING_KEY)
            result = run_pack(other, extra=["--base-url", "http://127.0.0.1:9999/", "--game-port", "7001"])
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(tree(other / "server"), tree(self.server))
            self.assertEqual(tree(other / "package"), tree(self.package))

    def test_one_changed_table_changes_one_listed_file(self):
        with tempfile.TemporaryDirectory() as other:
            other = pathlib.Path(other)
            content = other / "content"
            shutil.copytree(CONTENT, content)
            with open(content / "tables" / "GameClientConfig.csv", "a", encoding="utf-8") as table:
                # A new row: a repeated id would stop the pack.
                table.write("99,PanelCacheSize,5,panels kept hidden\n")
            shutil.copy(self.out / "settings.json", other / "settings.json")
            result = run_pack(other, content=content,
                              extra=["--base-url", "http://127.0.0.1:9999/", "--game-port", "7001"])
            self.assertEqual(result.returncode, 0, result.stderr)
            changed = rows((other / "server" / "res" / "Res.xml").read_text(encoding="utf-8"))
            differing = [new for new, old in zip(changed, self.res_rows) if new != old]
            self.assertEqual(len(changed), len(self.res_rows))
            self.assertEqual([r[0] for r in differing],
                             [hashlib.md5(b"config/client_table.ab").hexdigest() + ".ab"])

    def test_lists_carry_version_label_and_every_file_by_its_whole_digest(self):
        self.assertEqual(VERSION_PATTERN.search(self.res_text).group(1), "7")
        self.assertEqual(LABEL_PATTERN.search(self.res_text).group(1), "1")
        self.assertEqual(len(self.res_rows), self.res_text.count("<class "))
        for folder, listed in (("res/Assets_7", self.res_rows), ("respkg/ResPkg_3", self.pkg_rows)):
            for name, size, digest, _ in listed:
                data = (self.server / folder / name).read_bytes()
                self.assertEqual(len(data), size, name)
                self.assertEqual(hashlib.md5(data).hexdigest().upper(), digest, name)
                self.assertEqual(len(data[:100]), 100)
                self.assertTrue(bundle_entries(data), name)
        served = {p.name for p in (self.server / "res" / "Assets_7").iterdir()}
        self.assertEqual(served, {r[0] for r in self.res_rows})
        self.assertEqual(len(self.pkg_rows), 1)

    def test_start_up_files_come_in_order_of_use_with_their_timing(self):
        order = ["Assets_Client.ab", "Assets_Model.ab", "xml/client_xml.ab", "csv/client_csv.ab",
                 "config/all_resource_model.ab"]
        names = [r[0] for r in self.res_rows]
        expected = [hashlib.md5(p.encode()).hexdigest() + ".ab" for p in order]
        self.assertEqual(names[:len(order)], expected)
        delays = {r[0]: r[3] for r in self.res_rows}
        for path, delay in (("ui/panel/panel_album.ab", 2), ("ui/texture/banner.ab", 1), ("lua/lua.ab", 0)):
            self.assertEqual(delays[hashlib.md5(path.encode()).hexdigest() + ".ab"], delay, path)

    def test_mapping_tables_join_into_one_table_that_finds_every_resource(self):
        client = self.bundle("csv/client_csv.ab")
        model = self.bundle("config/all_resource_model.ab")
        tables = {}
        for kind in ("AllResource", "BundlePath"):
            head = unscramble(client[kind + "_Client.csv"]).decode()
            tail = unscramble(model[kind + "_Model.csv"]).decode()
            self.assertTrue(head.endswith("\n"))
            self.assertEqual(head.splitlines()[0], "," + kind)
            self.assertNotIn(kind, tail, "the model part has rows only")
            records = list(csv.reader(io.StringIO(head + tail)))
            tables[kind] = records
        self.assertEqual(tables["AllResource"][1:3], [["ID", "Name", "BundleId"], ["int", "string", "int"]])
        by_name = {r[1]: int(r[2]) for r in tables["AllResource"][3:]}
        paths = {int(r[0]): r[1] for r in tables["BundlePath"][3:]}
        ids = [int(r[0]) for r in tables["AllResource"][3:]]
        self.assertEqual(len(ids), len(set(ids)))
        cases = [("Config/Client/ConfigMapping", ".xml", "config/client_table.ab"),
                 ("Config/Client/GameClientConfig", ".csv", "config/client_table.ab"),
                 ("Assets/Scene/Title", ".scene", "scene/title.ab"),
                 ("Assets/Scene/Login", ".scene", "scene/login.ab"),
                 ("Lua/Main", ".bytes", "lua/lua.ab"),
                 ("Character/Base/Shadow", ".prefab", "character/character_base.ab"),
                 ("UI/Atlas/Common/Button", ".png", "ui/atlas/common.ab")]
        for res, ext, bundle_path in cases:
            bundle_id = by_name[hashlib.md5(res.encode()).hexdigest()]
            self.assertEqual(paths[bundle_id], bundle_path, res)
            self.assertIn(res + ext, self.bundle(bundle_path), res)

    def test_table_texts_are_scrambled_and_scripts_are_not(self):
        tables = self.bundle("config/client_table.ab")
        plain = (CONTENT / "tables" / "GameClientConfig.csv").read_bytes()
        stored = tables["Config/Client/GameClientConfig.csv"]
        self.assertNotEqual(stored, plain)
        self.assertEqual(unscramble(stored), plain)
        cache = self.bundle("xml/client_xml.ab")["Config/Client/ConfigCache.xml"]
        self.assertTrue(unscramble(cache).startswith(b'<idspace id="ConfigCache">'))
        self.assertEqual(self.bundle("lua/lua.ab")["Lua/Main.bytes"], (CONTENT / "scripts" / "Main.lua").read_bytes())
        scene = json.loads(self.bundle("scene/title.ab")["Assets/Scene/Title.scene"])
        self.assertEqual(scene["name"], "Title")
        png = self.bundle("other/builtin_res.ab")["Other/White.png"]
        self.assertTrue(png.startswith(b"\x89PNG\r\n\x1a\n"))

    def test_walkable_grids_are_derived_from_their_text_maps(self):
        data = self.bundle("scene/grid.ab")["Grid/Zone_Meadow.bytes"]
        count = struct.unpack_from("<i", data, 8)[0]
        cells = [struct.unpack_from("<ii", data, 12 + 8 * k) for k in range(count)]
        self.assertEqual(struct.unpack_from("<d", data, 0)[0], 0.0)
        self.assertEqual(len(data), 12 + 8 * count)
        lines = (CONTENT / "maps" / "Zone_Meadow.txt").read_text(encoding="utf-8").splitlines()
        self.assertEqual(count, sum(line.count(".") for line in lines))
        # The last line is z = 0; the one above it, "#.......####", makes (1, 1) walkable
        # and (0, 1) and (10, 1) not; (10, 8) lies in the top corridor.
        self.assertIn((1, 1), cells)
        self.assertNotIn((0, 1), cells)
        self.assertIn((10, 8), cells)
        self.assertNotIn((10, 1), cells)

    def test_manifests_list_each_part_with_direct_dependencies(self):
        manifest = json.loads(self.bundle("Assets_Client.ab")["Assets_Client.manifest"])
        self.assertEqual(manifest["bundles"]["ui/panel/panel_album.ab"], ["ui/atlas/common.ab"])
        self.assertNotIn("character/character_base.ab", manifest["bundles"])
        model = json.loads(self.bundle("Assets_Model.ab")["Assets_Model.manifest"])
        self.assertIn("character/character_base.ab", model["bundles"])

    def test_package_ships_its_own_list_and_those_bundles(self):
        text = (self.package / "assets" / "Res.xml").read_text(encoding="utf-8")
        packaged = rows(text)
        self.assertEqual([r[0] for r in packaged], [hashlib.md5(b"shader/shader_model.ab").hexdigest() + ".ab"])
        self.assertIn(packaged[0], self.res_rows, "the server lists it with the same digest")
        name = packaged[0][0]
        self.assertEqual((self.package / "assets" / "LocalRes" / name).read_bytes(),
                         (self.server / "res" / "Assets_7" / name).read_bytes())
        self.assertEqual(sorted(p.name for p in (self.package / "assets" / "LocalRes").iterdir()), [name])

    def test_addresses_route_and_server_list(self):
        channel = (self.package / "resources/XML/Local/ChannelAddress.xml").read_text()
        self.assertIn('name="channelAddress" value="http://127.0.0.1:9999/channel/config.txt"', channel)
        client = (self.package / "resources/XML/Local/ClientAddress.xml").read_text()
        self.assertIn('name="routeAddress" value="http://127.0.0.1:9999/route"', client)
        route = json.loads((self.server / "route" / "route.txt").read_text())
        for key, folder in (("resAddr", "res/"), ("resPkgAddr", "respkg/"), ("serverListAddr", "serverlist/"),
                            ("androidPathAddr", "patch/")):
            self.assertEqual(route[key], "http://127.0.0.1:9999/" + folder)
            self.assertTrue((self.server / folder).is_dir())
        self.assertIn("rgx_log", route)
        servers = (self.server / "serverlist" / "ServerList.xml").read_text()
        self.assertRegex(servers, r'<idspace id="ServerList_Remote">\s*<class id="1" ServerId="1" '
                                  r'ServerName="本地服务器" IP="127.0.0.1" Port="7001" '
                                  r'ServerName_EN="Local server"/>\s*</idspace>')
        # The built-in list is empty: the downloaded one names the server.
        built_in = unscramble(self.bundle("config/client_table.ab")["Config/Client/ServerList.xml"])
        self.assertNotIn(b"<class", built_in)

    def test_the_script_bundle_carries_the_scripts_schema_files(self):
        scripts = self.bundle("lua/lua.ab")
        for stem in ("ShareModel", "SystemMsg", "LoginRequest", "LoginResponse"):
            self.assertEqual(scripts["PBLua$" + stem + ".pb"], (DESCRIPTORS / (stem + ".pb")).read_bytes())

    def test_without_bundles_the_package_lists_the_server_and_the_schema_files_itself(self):
        with tempfile.TemporaryDirectory() as other:
            other = pathlib.Path(other)
            shutil.copy(self.out / "settings.json", other / "settings.json")
            result = run_pack(other, settings=other / "settings.json",
                              extra=["--base-url", "http://127.0.0.1:9999/", "--game-port", "7001", "--loose"])
            self.assertEqual(result.returncode, 0, result.stderr)
            resources = other / "package" / "resources"
            servers = (resources / "Config/Client/ServerList.xml").read_text(encoding="utf-8")
            self.assertRegex(servers, r'<idspace id="ServerList">\s*<class id="1" ServerId="1" '
                                      r'ServerName="本地服务器" IP="127.0.0.1" Port="7001"')
            self.assertEqual((resources / "Lua/PBLua/LoginResponse.bytes").read_bytes(),
                             (DESCRIPTORS / "LoginResponse.pb").read_bytes())
            self.assertTrue((resources / "Lua/Logic/LoginLogic.lua").exists())

    def test_channel_configuration_is_proven_as_the_client_checks_it(self):
        text = (self.server / "channel" / "config.txt").read_text(encoding="utf-8")
        config = json.loads(text)
        self.assertEqual(list(config)[:2], ["time", "key"])
        self.assertRegex(config["key"], "^[0-9a-f]{32}$")
        expected = proof_key(config)
        self.assertEqual(config["key"], expected)
        reordered = {"key": "", "time": ""}
        other = unscramble(json.dumps(reordered, separators=(",", ":")).encode()).decode("utf-8", "replace")
        self.assertNotEqual(hashlib.md5((other + SALT + config["time"]).encode()).hexdigest(), expected)

    def test_start_up_texts_are_signed_under_their_version_by_the_key_whose_public_half_the_settings_hold(self):
        import base64
        from cryptography.exceptions import InvalidSignature
        from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PublicKey
        values = json.loads((self.out / "settings.json").read_text())["device"]["values"]
        public = Ed25519PublicKey.from_public_bytes(base64.b64decode(values["content.publicKey"]))
        served = tree(self.server)
        signed = sorted(p[: -len(".sig")] for p in served if p.endswith(".sig"))
        self.assertEqual(signed, ["patch/p/AndroidPatch.txt", "patch/patch_route.txt", "res/Res.xml",
                                  "respkg/Res_Pkg.xml", "route/route.txt", "serverlist/ServerList.xml"])
        for path in signed:
            name = path.rsplit("/", 1)[-1].encode()
            older, mark, versioned = served[path + ".sig"].decode().splitlines()
            self.assertEqual(mark, "-")
            # The first line is the form clients from before versions verify.
            public.verify(base64.b64decode(older), name + b"\0" + served[path])
            version, proof = versioned.split(" ")
            self.assertEqual(version, "1", path)
            proof = base64.b64decode(proof)
            public.verify(proof, b"content-v2\0" + name + b"\0" + b"1\0" + served[path])
            # Another name, another version, one byte more or the older form do not pass.
            other = b"route.txt" if name != b"route.txt" else b"Res.xml"
            for forged in (b"content-v2\0" + other + b"\0" + b"1\0" + served[path],
                           b"content-v2\0" + name + b"\0" + b"2\0" + served[path],
                           b"content-v2\0" + name + b"\0" + b"1\0" + served[path] + b" ",
                           name + b"\0" + served[path]):
                with self.assertRaises(InvalidSignature, msg=path):
                    public.verify(proof, forged)
        # The package's own list is signed the same way, so that a client can tell whether
        # its settings hold this publisher's key.
        packaged = tree(self.package)
        version, proof = packaged["assets/Res.xml.sig"].decode().splitlines()[2].split(" ")
        public.verify(base64.b64decode(proof), b"content-v2\0Res.xml\0" + version.encode() + b"\0" +
                      packaged["assets/Res.xml"])
        # The private key stays with whoever packs, readable by its owner only.
        self.assertEqual((self.out / SIGNING_KEY).stat().st_mode & 0o777, 0o600)
        self.assertNotIn("signing-key", "".join(tree(self.package)))
        self.assertNotIn("signing-key", "".join(served))

    def test_the_content_version_comes_from_the_option_over_the_recipe_and_must_be_whole(self):
        temp = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, temp)
        content = temp / "content"
        shutil.copytree(CONTENT, content)
        recipe = json.loads((content / "pack.json").read_text(encoding="utf-8"))
        recipe["version"] = 41
        (content / "pack.json").write_text(json.dumps(recipe, ensure_ascii=False), encoding="utf-8")
        cases = [((), 0, "41"), (("--content-version", "42"), 0, "42"), (("--content-version", "-1"), 1, None)]
        for extra, status, version in cases:
            out = temp / f"out{len(extra)}{status}"
            result = run_pack(out, content=content, extra=list(extra))
            self.assertEqual(result.returncode, status, (extra, result.stderr))
            if version is None:
                self.assertIn("content version", result.stderr)
                self.assertFalse((out / "server").exists())
                continue
            line = (out / "server" / "route" / "route.txt.sig").read_text().splitlines()[2]
            self.assertEqual(line.split(" ")[0], version)

    def test_a_signing_key_where_it_would_ship_is_refused_unless_asked_for(self):
        temp = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, temp)
        places = [("package/key.pem", "inside the package"), ("server/keys/key.pem", "inside the served folder"),
                  ("key.pem", "beside the settings file")]
        for place, why in places:
            result = run_pack(temp, extra=["--signing-key", str(temp / place)])
            self.assertEqual(result.returncode, 1, place)
            self.assertIn(why, result.stderr)
            self.assertFalse((temp / place).exists(), place)
            self.assertFalse((temp / "server").exists(), place)
        # Asked for, the place is taken.
        result = run_pack(temp, extra=["--signing-key", str(temp / "key.pem"), "--allow-shipped-key-place"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue((temp / "key.pem").exists())

    def test_by_default_the_key_lives_in_the_publishers_configuration_folder(self):
        temp = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, temp)
        settings = temp / "settings.json"
        settings.write_text(json.dumps({"device": {"values": {"textSignKey": SALT}}}), encoding="utf-8")
        environment = dict(os.environ, XDG_CONFIG_HOME=str(temp / "config"))
        result = subprocess.run([sys.executable, str(PACK), str(CONTENT), "--package", str(temp / "package"),
                                 "--server", str(temp / "server"), "--settings", str(settings)],
                                capture_output=True, text=True, timeout=120, env=environment)
        self.assertEqual(result.returncode, 0, result.stderr)
        key = temp / "config" / "client-pack" / "content-signing-key.pem"
        self.assertEqual(key.stat().st_mode & 0o777, 0o600)
        self.assertEqual(list(temp.glob("*.pem")), [])

    def test_the_signing_tool_signs_a_video_list_as_the_packer_signs_its_texts(self):
        import base64
        from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PublicKey
        temp = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, temp)
        listing = temp / "DiskVideo_Res.xml"
        listing.write_bytes(b'<idspace id="DiskVideo_Res"><class name="a.usm" Md5="00"/></idspace>')
        result = subprocess.run([sys.executable, str(PACK.parent / "signing.py"), "--signing-key",
                                 str(self.out / SIGNING_KEY), "--version", "9", str(listing)],
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        values = json.loads((self.out / "settings.json").read_text())["device"]["values"]
        public = Ed25519PublicKey.from_public_bytes(base64.b64decode(values["content.publicKey"]))
        version, proof = (temp / "DiskVideo_Res.xml.sig").read_text().splitlines()[2].split(" ")
        self.assertEqual(version, "9")
        public.verify(base64.b64decode(proof), b"content-v2\0DiskVideo_Res.xml\09\0" + listing.read_bytes())

    def test_a_signing_key_that_others_may_read_is_not_used(self):
        temp = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, temp)
        key = temp / "keys" / "key.pem"
        key.parent.mkdir()
        shutil.copy(self.out / SIGNING_KEY, key)
        key.chmod(0o644)
        result = run_pack(temp, extra=["--signing-key", str(key)])
        self.assertEqual(result.returncode, 1)
        self.assertIn("chmod 600", result.stderr)
        self.assertFalse((temp / "server").exists())

    def test_patch_list_names_its_archives_by_digest_and_the_route_skips_1_0_0(self):
        route = json.loads((self.server / "patch" / "patch_route.txt").read_text())
        self.assertEqual(route, {"patch": "p", "reset_patch_version": "", "white_list": [],
                                 "ingore_apk_version": "", "start_apk_version": "0.0.0",
                                 "end_apk_version": "0.0.0"})
        listing = json.loads((self.server / "patch" / "p" / "AndroidPatch.txt").read_text())
        self.assertEqual(listing["patch_version"], "1")
        for name in ("asset_bin.zip", "lib_armeabi-v7a_libclient.so.zip", "lib_arm64-v8a_libclient.so.zip"):
            data = (self.server / "patch" / "p" / name).read_bytes()
            self.assertEqual(listing[name], {"md5": hashlib.md5(data).hexdigest().upper(), "size": len(data)})
            with zipfile.ZipFile(io.BytesIO(data)) as archive:
                self.assertTrue(all(not n.startswith("/") and ".." not in n for n in archive.namelist()))

    def test_tones_are_written_as_sounds_that_fade_out(self):
        import wave

        entries = self.bundle("sound/ui.ab")
        data = entries["Sound/UI/common_DropMenuOpen.wav"]
        with wave.open(io.BytesIO(data)) as sound:
            self.assertEqual((sound.getnchannels(), sound.getsampwidth()), (1, 2))
            frames = sound.readframes(sound.getnframes())
        self.assertAlmostEqual(len(frames) / 2 / 22050, 0.12, places=2)
        samples = [int.from_bytes(frames[i:i + 2], "little", signed=True) for i in range(0, len(frames), 2)]
        quarter = len(samples) // 4
        self.assertGreater(max(map(abs, samples[:quarter])), 2 * max(map(abs, samples[-quarter:])))


    def test_character_models_carry_the_nodes_their_clips_and_pieces_name(self):
        import base64

        entries = self.bundle("character/character_models.ab")
        anims = [json.loads(data) for name, data in entries.items() if name.startswith("Character/Player/Anims/")]
        self.assertTrue(anims)
        colours = {}
        for name, data in entries.items():
            if not name.endswith("_Model.gltf"):
                continue
            model = json.loads(data)
            stem = name.rsplit("/", 1)[1][:-len("_Model.gltf")]
            nodes = model["nodes"]
            self.assertEqual(nodes[0]["name"], stem, "the mesh node is named like the base model")
            buffer = model["buffers"][0]
            raw = base64.b64decode(buffer["uri"].split(",", 1)[1])
            self.assertEqual(len(raw), buffer["byteLength"])
            for view in model["bufferViews"]:
                self.assertLessEqual(view["byteOffset"] + view["byteLength"], len(raw))
            colours[stem] = [tuple(m["pbrMetallicRoughness"]["baseColorFactor"]) for m in model["materials"]]
            if stem.startswith("Player_"):
                # The eyes face -z, the way a character turned to yaw 0 looks at the zone camera;
                # the back node sits behind the body.
                eyes = model["materials"].index(next(m for m in model["materials"]
                                                     if m["pbrMetallicRoughness"]["baseColorFactor"][:3]
                                                     == [round(c / 255, 5) for c in (20, 20, 30)]))
                primitive = next(p for p in model["meshes"][0]["primitives"] if p["material"] == eyes)
                self.assertLess(model["accessors"][primitive["attributes"]["POSITION"]]["max"][2], -0.14, stem)
                back = next(n for n in nodes if n["name"] == "Dummy_Back")
                self.assertGreater(back["translation"][2], 0, stem)
            if "skins" not in model:
                continue
            # Node paths from the model's root, as clips name them.
            paths = {}
            for index in model["scenes"][0]["nodes"]:
                stack = [(index, nodes[index]["name"])]
                while stack:
                    at, path = stack.pop()
                    paths[path] = at
                    stack += [(child, path + "/" + nodes[child]["name"]) for child in nodes[at].get("children", [])]
            joints = set(model["skins"][0]["joints"])
            for dummy in ("Bip001/Dummy_Weapon_R", "Bip001/Dummy_Weapon_L", "Bip001/Dummy_Back", "Bip001/Dummy_Hit"):
                self.assertIn(dummy, paths, stem)
            if stem.startswith("Player_"):
                # The mount stands at the model's top, on the ground, and follows no joint.
                self.assertIn("Dummy_Mount", paths, stem)
                self.assertNotIn(paths["Dummy_Mount"], joints, stem)
            if stem.startswith("Player_"):
                for clip in anims:
                    for curve in clip["curves"]:
                        self.assertIn(curve["path"], paths, stem)
                        self.assertIn(paths[curve["path"]], joints, f"{stem}: {curve['path']} moves skinned parts")
        self.assertEqual(set(colours), {"Player_F_01", "Player_M_01", "Monster_Slime_01", "Weapon_Sword_01",
                                        "Weapon_Shield_01", "Back_Cape_01", "Mount_Horse_01", "Pet_Cat_01",
                                        "NPC_Gate_01"})
        # The main colour (the first box's) of each model is its own.
        firsts = [found[0] for found in colours.values()]
        self.assertEqual(len(set(firsts)), len(firsts))

    def test_every_model_it_writes_passes_the_gltf_validator(self):
        checker = ROOT / "tools" / "check_gltf.js"
        node = shutil.which("node") or shutil.which("nodejs")
        if not node or not (ROOT / "tools" / "node_modules" / "gltf-validator").is_dir():
            message = "the glTF validator is not installed (tools/setup.sh installs Node's gltf-validator)"
            if os.environ.get("CI"):
                self.fail(message)
            self.skipTest(message)
        with tempfile.TemporaryDirectory() as temp:
            folder = pathlib.Path(temp)
            written = 0
            for bundle in sorted((self.server / "res").rglob("*.ab")) + sorted((self.server / "respkg").rglob("*.ab")):
                for name, data in bundle_entries(bundle.read_bytes()).items():
                    if name.endswith((".gltf", ".glb")):
                        target = folder / bundle.stem / name
                        target.parent.mkdir(parents=True, exist_ok=True)
                        target.write_bytes(data)
                        written += 1
            # Every kind the packer knows, also those the sample does not use.
            import models
            for kind in sorted(models.MODELS):
                (folder / f"kind_{kind}.gltf").write_bytes(models.model_gltf(kind, f"Kind_{kind}"))
            self.assertGreaterEqual(written, 9)
            result = subprocess.run([node, str(checker), str(folder)], capture_output=True, text=True, timeout=300)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertIn(f"{written + len(models.MODELS)} models checked, 0 errors", result.stdout)

    def test_a_model_item_without_a_name_or_of_an_unknown_kind_is_refused(self):
        for item in ({"model": "figure", "res": "M/A"}, {"model": "teapot", "name": "A", "res": "M/A"}):
            with tempfile.TemporaryDirectory() as temp:
                content = pathlib.Path(temp) / "content"
                content.mkdir()
                (content / "pack.json").write_text(json.dumps({
                    "res": {"version": "1", "label": "1"}, "pkg": {"version": "1", "label": "1"},
                    "bundles": [{"path": "m.ab", "items": [item]}]}), encoding="utf-8")
                result = run_pack(pathlib.Path(temp) / "out", content=content)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("model M/A", result.stderr)


class Scrambler(unittest.TestCase):
    def test_blocks_followed_by_a_byte_take_the_pattern_and_the_rest_is_inverted(self):
        data = bytes(range(16))
        expected = bytes([0xFF, 1, 0xFD, 3, 4, 0xFA, 6, 0xF8]) + bytes(b ^ 0xFF for b in range(8, 16))
        self.assertEqual(formats.scramble(data), expected)
        self.assertEqual(formats.scramble(bytes(range(9)))[:8], expected[:8])
        self.assertEqual(formats.scramble(bytes(range(9)))[8], 8 ^ 0xFF)
        self.assertEqual(formats.scramble(b"\x00" * 8), b"\xff" * 8)
        self.assertEqual(formats.scramble(b""), b"")
        for length in range(0, 40):
            data = bytes((i * 37) & 0xFF for i in range(length))
            self.assertEqual(formats.scramble(formats.scramble(data)), data)

    def test_compact_json_escapes_outside_printable_ascii_in_upper_case(self):
        cases = [({"a": "é"}, '{"a":"\\u00E9"}'), ({"a": "😀"}, '{"a":"\\uD83D\\uDE00"}'),
                 ({"q": 'x"\\\n\t\x01'}, '{"q":"x\\"\\\\\\n\\t\\u0001"}'),
                 ({"n": 5, "b": True, "z": None, "l": [1, "x"]}, '{"n":5,"b":true,"z":null,"l":[1,"x"]}')]
        for value, text in cases:
            self.assertEqual(formats.compact_json(value), text)

    def test_channel_proof_over_a_member_outside_ascii_escapes_in_upper_case(self):
        config = {"time": "1700000000", "key": "", "QUICK": "0", "\u9891\u9053": "\u00e9\U0001F600"}
        key = formats.channel_key(config, SALT)
        self.assertEqual(key, proof_key(config))
        # The same key the client's own test checks.
        self.assertEqual(key, "98a98f9a859ecc1f1d0201bda10ae41f")
        signed = json.loads(formats.signed_channel_config({"\u9891\u9053": "\u00e9"}, "5", SALT))
        self.assertEqual(signed["key"], proof_key(signed))

    def test_lossy_utf8_gives_one_replacement_per_maximal_ill_formed_part(self):
        cases = [(b"\xff\xfe", "\ufffd\ufffd"), (b"a\xe2\x82b", "a\ufffdb"), (b"\xc3\xa9", "é"),
                 (b"\xed\xa0\x80", "\ufffd\ufffd\ufffd")]
        for data, text in cases:
            self.assertEqual(formats.lossy_utf8(data), text, data)


class Refusals(unittest.TestCase):
    def pack_recipe(self, recipe):
        temp = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, temp)
        content = temp / "content"
        content.mkdir()
        (content / "a.txt").write_text("a")
        (temp / "secret.txt").write_text("outside")
        (content / "pack.json").write_text(json.dumps(recipe))
        return temp, run_pack(temp / "out", content=content)

    def test_names_that_leave_their_folder_or_clash_are_refused_and_nothing_is_written(self):
        hostile = [{"bundles": [{"path": "../evil.ab", "items": [{"src": "a.txt", "res": "A"}]}]},
                   {"bundles": [{"path": "/abs.ab", "items": [{"src": "a.txt", "res": "A"}]}]},
                   {"bundles": [{"path": "x.ab", "items": [{"src": "../secret.txt", "res": "A"}]}]},
                   {"bundles": [{"path": "x.ab", "items": [{"src": "a.txt", "res": "../A"}]}]},
                   {"res": {"version": "../7"}, "bundles": [{"path": "x.ab", "items": [{"src": "a.txt", "res": "A"}]}]},
                   {"bundles": [{"path": "x.ab", "items": [{"src": "a.txt", "res": "A"}, {"src": "a.txt", "res": "a"}]}]},
                   {"channel": {"categories": ["../kr"]},
                    "bundles": [{"path": "x.ab", "items": [{"src": "a.txt", "res": "A"}]}]}]
        for recipe in hostile:
            temp, result = self.pack_recipe(recipe)
            self.assertEqual(result.returncode, 1, recipe)
            self.assertIn("pack:", result.stderr)
            self.assertFalse((temp / "out" / "server").exists(), recipe)

    def test_a_folder_it_did_not_write_is_left_alone(self):
        temp, result = self.pack_recipe({"channel": {"categories": ["kr"]},
                                         "bundles": [{"path": "x.ab", "items": [{"src": "a.txt", "res": "A"}]}]})
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn('name="routeAddress"',
                      (temp / "out/package/resources/XML/Local/ClientAddress_kr.xml").read_text())
        foreign = temp / "foreign"
        foreign.mkdir()
        (foreign / "keep.txt").write_text("mine")
        result = subprocess.run([sys.executable, str(PACK), str(temp / "content"), "--package", str(foreign),
                                 "--server", str(temp / "s"), "--settings", str(temp / "out" / "settings.json")],
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertEqual((foreign / "keep.txt").read_text(), "mine")

    def test_settings_without_a_salt_get_one_that_later_runs_keep(self):
        temp = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, temp)
        settings = temp / "settings.json"
        settings.write_text(json.dumps({"device": {"values": {"other": "1"}, "results": {}}}))
        # One publisher packs both times.
        key = ["--signing-key", str(temp / "publisher" / "key.pem")]
        first = run_pack(temp / "one", settings=settings, extra=key)
        self.assertEqual(first.returncode, 0, first.stderr)
        values = json.loads(settings.read_text())["device"]["values"]
        self.assertEqual(values["other"], "1")
        self.assertRegex(values["textSignKey"], "^[A-Za-z0-9]{18}$")
        second = run_pack(temp / "two", settings=settings, extra=key)
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assertEqual(tree(temp / "one" / "server"), tree(temp / "two" / "server"))


if __name__ == "__main__":
    unittest.main()
