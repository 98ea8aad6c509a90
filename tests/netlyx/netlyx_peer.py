#!/usr/bin/env python3
"""A small HTTP/1.0 server for the netlyx tests.

It serves the files of ROOT/<local address>/ (so every loopback address 127.0.0.N
is a host of its own), records every request head it receives, and has a few
routes that misbehave on purpose. A request line may carry an absolute
"http://host/path" target, so the server can also stand in for a proxy and record
exactly what a proxy would be sent.

Log: one line per request, "IP PORT<TAB>line<TAB>line...", the head's lines
without their line ends, as Latin-1.

Routes (below the host's root):
  /_wait/NAME          answers once ROOT/<ip>/NAME.go exists
  /_delay/MS/PATH      waits MS milliseconds, then serves PATH
  /_status/CODE/...    answers with that status
  /_short/N            announces N + 100 bytes and sends N
  /_nolength/N         N bytes without Content-Length
  /_bigheader          a header of about 70 KiB
  /_close              closes without an answer
  /_trickle/MS/N       announces N bytes and sends one every MS milliseconds
  /_tricklehead/MS     sends its status line one byte every MS milliseconds
"""
import argparse
import os
import socket
import socketserver
import sys
import threading
import time
import urllib.parse

LOG_LOCK = threading.Lock()


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        conn = self.request
        ip, port = conn.getsockname()[:2]
        data = b""
        while b"\r\n\r\n" not in data and b"\n\n" not in data and len(data) < (1 << 20):
            chunk = conn.recv(65536)
            if not chunk:
                break
            data += chunk
        head = data.replace(b"\r\n", b"\n").split(b"\n\n")[0]
        lines = [line.decode("latin-1") for line in head.split(b"\n")]
        with LOG_LOCK, open(self.server.log_path, "a", encoding="latin-1") as log:
            log.write("%s %d\t%s\n" % (ip, port, "\t".join(lines)))
        if not lines or not lines[0]:
            return
        parts = lines[0].split(" ")
        target = parts[1] if len(parts) > 1 else "/"
        if target.startswith("http://"):
            rest = target[len("http://"):]
            slash = rest.find("/")
            target = rest[slash:] if slash >= 0 else "/"
        path = urllib.parse.unquote(target.split("?")[0])
        self.answer(conn, os.path.join(self.server.root, ip), path)

    def send_head(self, conn, status, length=None, extra=b""):
        head = b"HTTP/1.0 " + status.encode() + b"\r\n" + extra
        if length is not None:
            head += b"Content-Length: %d\r\n" % length
        conn.sendall(head + b"\r\n")

    def trickle(self, conn, data, interval_ms):
        # Until the client gives up: a failed send ends the answer.
        for i in range(len(data)):
            try:
                conn.sendall(data[i:i + 1])
            except OSError:
                return
            time.sleep(interval_ms / 1000.0)

    def answer(self, conn, host_root, path):
        parts = [p for p in path.split("/") if p]
        if parts[:1] == ["_wait"] and len(parts) == 2:
            flag = os.path.join(host_root, parts[1] + ".go")
            deadline = time.time() + 60
            while not os.path.exists(flag) and time.time() < deadline:
                time.sleep(0.02)
            body = b"waited " + parts[1].encode()
            self.send_head(conn, "200 OK", len(body))
            conn.sendall(body)
            return
        if parts[:1] == ["_delay"] and len(parts) >= 2:
            time.sleep(int(parts[1]) / 1000.0)
            parts = parts[2:]
        if parts[:1] == ["_status"] and len(parts) >= 2:
            body = b"status body"
            self.send_head(conn, parts[1] + " Answer", len(body))
            conn.sendall(body)
            return
        if parts[:1] == ["_short"] and len(parts) == 2:
            n = int(parts[1])
            self.send_head(conn, "200 OK", n + 100)
            conn.sendall(b"s" * n)
            return
        if parts[:1] == ["_nolength"] and len(parts) == 2:
            self.send_head(conn, "200 OK")
            conn.sendall(b"n" * int(parts[1]))
            return
        if parts[:1] == ["_bigheader"]:
            self.send_head(conn, "200 OK", 2, b"X-Pad: " + b"p" * 70000 + b"\r\n")
            conn.sendall(b"ok")
            return
        if parts[:1] == ["_close"]:
            return
        if parts[:1] == ["_trickle"] and len(parts) == 3:
            self.send_head(conn, "200 OK", int(parts[2]))
            self.trickle(conn, b"t" * int(parts[2]), int(parts[1]))
            return
        if parts[:1] == ["_tricklehead"] and len(parts) == 2:
            self.trickle(conn, b"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", int(parts[1]))
            return
        file_path = os.path.join(host_root, *parts) if parts else os.path.join(host_root, "_index")
        if not parts and not os.path.exists(file_path):
            body = b"root page"
            self.send_head(conn, "200 OK", len(body))
            conn.sendall(body)
            return
        if os.path.isfile(file_path):
            size = os.path.getsize(file_path)
            self.send_head(conn, "200 OK", size, b"Content-Type: application/octet-stream\r\n")
            with open(file_path, "rb") as f:
                if size:
                    conn.sendfile(f)
            return
        body = b"not found"
        self.send_head(conn, "404 Not Found", len(body))
        conn.sendall(body)


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True
    request_queue_size = 64


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--ports", default="80,8080")
    parser.add_argument("--bind", default="0.0.0.0")
    args = parser.parse_args()
    servers = []
    for port in [int(p) for p in args.ports.split(",")]:
        server = Server((args.bind, port), Handler)
        server.root = args.root
        server.log_path = args.log
        servers.append(server)
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print("ready", flush=True)
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
