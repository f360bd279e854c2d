"""The packed sample served by the local server: every address the client forms from the
built-in tables, the route and the lists answers 200 with what the lists promise."""
import hashlib
import json
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest
import urllib.request

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "sample" / "server"))

from content_http import ContentServer  # noqa: E402

ROW = re.compile(r'<class name="([^"]+)" size="(\d+)" md5="([0-9A-F]{32})" delay="(\d)"/>')
VERSION = re.compile(r'<idspace.* id="Res" Version="(.*?)">')


def fetch(url):
    with urllib.request.urlopen(url, timeout=10) as reply:
        assert reply.status == 200, url
        return reply.read()


def table_value(path, row):
    match = re.search(rf'name="{row}" value="([^"]*)"', path.read_text(encoding="utf-8"))
    return match.group(1)


class SampleChain(unittest.TestCase):
    def test_the_start_up_chain_fetches_every_due_file_in_order(self):
        with tempfile.TemporaryDirectory() as temp:
            temp = pathlib.Path(temp)
            (temp / "server").mkdir()
            with ContentServer(temp / "server") as server:
                settings = temp / "settings.json"
                settings.write_text(json.dumps({"device": {"values": {"textSignKey": "s" * 18}}}))
                packed = subprocess.run([sys.executable, str(ROOT / "tools" / "pack" / "pack.py"),
                                         str(ROOT / "sample" / "content"), "--package", str(temp / "package"),
                                         "--server", str(temp / "server"), "--settings", str(settings),
                                         "--signing-key", str(temp / "publisher" / "key.pem"),
                                         "--base-url", server.base_url], capture_output=True, text=True, timeout=120)
                self.assertEqual(packed.returncode, 0, packed.stderr)
                local = temp / "package" / "resources" / "XML" / "Local"

                channel = json.loads(fetch(table_value(local / "ChannelAddress.xml", "channelAddress")))
                self.assertEqual(list(channel), ["time", "key"])
                route_address = table_value(local / "ClientAddress.xml", "routeAddress")
                route = json.loads(fetch(route_address.rstrip("/") + "/route.txt"))
                for key in ("resAddr", "resPkgAddr", "serverListAddr", "androidPathAddr"):
                    self.assertTrue(route[key].endswith("/"), key)
                # The sample's range leaves version 1.0.0 out, so the patch list is not asked for.
                patch_route = json.loads(fetch(route["androidPathAddr"] + "patch_route.txt"))
                self.assertEqual((patch_route["start_apk_version"], patch_route["end_apk_version"]),
                                 ("0.0.0", "0.0.0"))

                pkg_text = fetch(route["resPkgAddr"] + "Res_Pkg.xml").decode()
                res_text = fetch(route["resAddr"] + "Res.xml").decode()
                own = {n: d for n, _, d, _ in ROW.findall((temp / "package/assets/Res.xml").read_text())}
                due = []
                for text, folder in ((res_text, route["resAddr"] + "Assets_"),
                                     (pkg_text, route["resPkgAddr"] + "ResPkg_")):
                    version = VERSION.search(text).group(1)
                    for name, size, digest, delay in ROW.findall(text):
                        if delay == "0" and own.get(name) != digest:
                            due.append((folder + version + "/" + name, int(size), digest))
                self.assertGreater(len(due), 10)
                for url, size, digest in due:
                    data = fetch(url)
                    self.assertEqual((len(data), hashlib.md5(data).hexdigest().upper()), (size, digest), url)
                servers = fetch(route["serverListAddr"] + "ServerList.xml").decode()
                self.assertIn('<idspace id="ServerList_Remote">', servers)

                asked = server.requests()
                self.assertTrue(all(r["status"] == 200 for r in asked), asked)
                paths = [r["path"] for r in asked]
                self.assertEqual(paths[:5], ["/channel/config.txt", "/route/route.txt", "/patch/patch_route.txt",
                                             "/respkg/Res_Pkg.xml", "/res/Res.xml"])
                self.assertEqual(len(paths), 6 + len(due))
                self.assertEqual(paths[-1], "/serverlist/ServerList.xml")
                shader = hashlib.md5(b"shader/shader_model.ab").hexdigest() + ".ab"
                self.assertFalse(any(p.endswith(shader) for p in paths), "the packaged copy is current")


if __name__ == "__main__":
    unittest.main()
