#!/usr/bin/env python3
"""Runs a program inside a private network namespace with the netlyx test peers.

Started as PID 1 of `unshare -rnpm --fork --kill-child --mount-proc`, so every process started
here ends with it. Brings up lo, starts the recording HTTP server (ports 80 and
8080, every 127.0.0.N) and tinyproxy (127.0.0.1:3128), runs the program with
NETLYX_IN_NETNS=1, NETLYX_PEER_ROOT and NETLYX_PEER_LOG set, and exits with its
code. Any set-up problem is reported on stderr and fails the run.
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def fail(message):
    sys.stderr.write("netns_run: %s\n" % message)
    sys.exit(1)


def wait_for_port(port, proc, name):
    deadline = time.time() + 15
    while time.time() < deadline:
        if proc.poll() is not None:
            fail("%s ended at start-up (exit %s)" % (name, proc.returncode))
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                return
        except OSError:
            time.sleep(0.05)
    fail("%s does not listen on port %d" % (name, port))


def main():
    argv = sys.argv[1:]
    if argv[:1] == ["--"]:
        argv = argv[1:]
    if not argv:
        fail("no program given")
    if subprocess.call(["ip", "link", "set", "lo", "up"]) != 0:
        fail("cannot bring up lo in the private network namespace")

    work = tempfile.mkdtemp(prefix="netlyx-netns-")
    root = os.path.join(work, "www")
    log = os.path.join(work, "requests.log")
    os.makedirs(root)
    open(log, "w").close()
    procs = []
    try:
        peer = subprocess.Popen([sys.executable, os.path.join(HERE, "netlyx_peer.py"),
                                 "--root", root, "--log", log, "--ports", "80,8080"],
                                stdout=subprocess.DEVNULL)
        procs.append(peer)
        conf = os.path.join(work, "tinyproxy.conf")
        with open(conf, "w") as f:
            f.write("Port 3128\nListen 127.0.0.1\nTimeout 60\nMaxClients 50\n"
                    "LogFile \"%s\"\nLogLevel Notice\nDisableViaHeader Yes\n"
                    % os.path.join(work, "tinyproxy.log"))
        proxy = subprocess.Popen(["tinyproxy", "-d", "-c", conf],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        procs.append(proxy)
        wait_for_port(80, peer, "the HTTP server")
        wait_for_port(8080, peer, "the HTTP server")
        wait_for_port(3128, proxy, "tinyproxy")

        env = dict(os.environ, NETLYX_IN_NETNS="1", NETLYX_PEER_ROOT=root, NETLYX_PEER_LOG=log)
        return subprocess.call(argv, env=env)
    finally:
        for proc in procs:
            proc.terminate()
        for proc in procs:
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
