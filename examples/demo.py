"""demo.py BIN_FOLDER: the story that scripts/demo tells. Exits non-zero if anything differs."""

import contextlib
import faulthandler
import functools
import http.server
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
from concurrent.futures import ThreadPoolExecutor

BIN = pathlib.Path(sys.argv[1])
OLD, NEW = (BIN / "engines" / f"sample_engine_{n}.dll" for n in (1, 2))


def require(holds, complaint):
    if not holds:
        sys.exit(f"The demo FAILED: {complaint}")


class Host:
    """A running host.exe, and the number of scans that it should remember."""

    def __init__(self, name, folder):
        self.name = name
        self.scans = 0
        self.process = subprocess.Popen(["wine", BIN / "host.exe", r".\engine.dll"], cwd=folder,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def expect(self, command, wanted, quietly=False):
        print(command, file=self.process.stdin, flush=True)
        answer = self.process.stdout.readline().strip()
        if not quietly:
            print(f"   host {self.name}: {command} -> {answer}")
        require(answer == wanted, f"host {self.name} said '{answer}' and not '{wanted}'")

    def scan(self):
        self.expect("scan Dear friend", "0% spam", quietly=True)
        self.scans += 1

    def scan_until(self, stop):
        while not stop.is_set():
            self.scan()

    def expect_engine(self, version):
        self.expect("status", f"engine {version}, {self.scans} scans")

    def stop(self):
        self.process.stdin.close()
        require(self.process.wait() == 0, f"host {self.name} did not shut down cleanly")


class Site(http.server.SimpleHTTPRequestHandler):
    def log_request(self, code, size=None):
        print(f"   server: {self.requestline} -> {int(code)}")


@contextlib.contextmanager
def scanning(hosts):
    stop = threading.Event()
    with ThreadPoolExecutor() as pool:
        jobs = [pool.submit(host.scan_until, stop) for host in hosts]
        try:
            yield
        finally:
            stop.set()
    for job in jobs:
        job.result()


def tell_story(folder):
    engine = folder / "engine.dll"
    shutil.copy(OLD, engine)

    print("1. Three host processes load one engine file through brux.dll and scan some messages.")
    print("   (The sample engine scans nothing: it only counts, and that count is its state.)")
    a, b, c = hosts = [Host(name, folder) for name in "ABC"]
    for host, messages in zip(hosts, (3, 5, 8)):
        for _ in range(messages):
            host.scan()
        host.expect_engine("1.0")

    print("2. Host A is offered version 2.0 with one bit changed after it was signed.")
    tampered = bytearray(NEW.read_bytes())
    tampered[len(tampered) // 3] ^= 1
    (folder / "tampered.dll").write_bytes(tampered)
    a.expect("update tampered.dll", "failed: 0x10006")
    print("   That is BRUX_E_UNTRUSTED. Nothing has changed:")
    a.expect_engine("1.0")
    require(engine.read_bytes() == OLD.read_bytes(), "the engine file changed")

    print("3. Host B fetches the genuine version 2.0 over HTTP, while A and C scan without pause.")
    site = functools.partial(Site, directory=NEW.parent)
    with http.server.HTTPServer(("127.0.0.1", 0), site) as server, scanning([a, c]):
        threading.Thread(target=server.handle_request, daemon=True).start()
        b.expect(f"update http://127.0.0.1:{server.server_port}/{NEW.name}", "updated")
    require(engine.read_bytes() == NEW.read_bytes(), "the engine file is not the new one")

    print("4. Each host scans once more. None was restarted, no scan failed, no count was lost.")
    for host in hosts:
        host.scan()
        host.expect_engine("2.0")
        host.stop()
    print("The demo passed.")


faulthandler.dump_traceback_later(180, exit=True)  # turns a hang into a failure
with tempfile.TemporaryDirectory() as scratch:
    tell_story(pathlib.Path(scratch))
