"""tether.py PORT FOLDER COMMAND

Runs a shell command for a test under Wine, which can start a Unix process but neither talk to it
nor stop it. The command's standard streams lead to the test's loopback port, and it is killed when
the test stops sending.
"""

import contextlib
import os
import signal
import socket
import subprocess
import sys
import threading

port, folder, command = sys.argv[1:]
test = socket.create_connection(("127.0.0.1", int(port)))
child = subprocess.Popen(command, shell=True, cwd=folder, start_new_session=True,
                         stdin=subprocess.PIPE, stdout=test, stderr=test)


def relay_input():
    with contextlib.suppress(OSError):
        while data := test.recv(65536):
            child.stdin.write(data)
            child.stdin.flush()
    with contextlib.suppress(ProcessLookupError):
        os.killpg(child.pid, signal.SIGKILL)


threading.Thread(target=relay_input, daemon=True).start()
child.wait()
