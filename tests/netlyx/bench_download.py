#!/usr/bin/env python3
"""Download benchmark: netlyx against curl, the same file from the same loopback
server in the same run.

    python3 tests/netlyx/bench_download.py BUILD/netlyx/netlyx [--mib 200] [--rounds 3]

Runs inside a private network namespace (it enters one by itself through
netns_run.py). netlyx fetches the file as an update-list entry, so the figure
includes its whole run (the list request, the atomic replace with its fsync).
Prints the throughput of both (and of curl with its file flushed to disk, which
netlyx does before it renames an update into place) and netlyx's peak memory
(maximum resident set), also for a file a tenth of the size, to show that memory
does not grow with it. Set TMPDIR to choose the file system written to.
Not a ctest test: it is slow.
"""
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
HOST = "127.0.0.9"


def timed(argv, env=None, cwd=None, then=None):
    """Wall time of argv (and of `then`, when given) and its peak memory in KiB.

    The memory comes from /usr/bin/time, a small program, because a child forked
    from this Python process would report Python's own resident set."""
    report = tempfile.NamedTemporaryFile(prefix="netlyx-bench-time-", delete=False).name
    start = time.perf_counter()
    code = subprocess.call(["/usr/bin/time", "-f", "%M", "-o", report] + argv, env=env, cwd=cwd,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if then:
        then()
    seconds = time.perf_counter() - start
    with open(report) as f:
        rss = int(f.read().split()[-1])
    os.remove(report)
    if code != 0:
        sys.exit("%s failed with exit code %d" % (argv[0], code))
    return seconds, rss


def fsync_file(path):
    fd = os.open(path, os.O_RDONLY)
    os.fsync(fd)
    os.close(fd)


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def measure(netlyx, mib, rounds, work):
    www = os.path.join(os.environ["NETLYX_PEER_ROOT"], HOST)
    os.makedirs(os.path.join(www, "games", "Harrowfen", "updates"), exist_ok=True)
    source = os.path.join(www, "big.bin")
    with open(source, "wb") as f:
        block = os.urandom(1 << 20)
        for i in range(mib):
            f.write(block[i % 251:] + block[:i % 251])
    expected = digest(source)
    with open(os.path.join(www, "games", "Harrowfen", "updates", "trnvlist.dat"), "wb") as f:
        f.write(("%s/big.bin\r\n1\r\nbig.bin\r\n" % HOST).encode())

    game = os.path.join(work, "game")
    data = os.path.join(game, "INTERNET")
    os.makedirs(data, exist_ok=True)
    shutil.copy(netlyx, os.path.join(game, "netlyx"))
    env = dict(os.environ, VANTORRA_REGISTRY=os.path.join(work, "registry.reg"),
               XDG_RUNTIME_DIR=work, NETLYX_UPDATE_HOST=HOST, VANTORRA_NO_DIALOGS="1")

    curl_times, synced_times, netlyx_times, netlyx_rss, curl_rss = [], [], [], [], []
    for _ in range(rounds):
        out = os.path.join(work, "curl.bin")
        seconds, rss = timed(["curl", "-s", "-f", "-o", out, "http://%s/big.bin" % HOST])
        curl_rss.append(rss)
        if digest(out) != expected:
            sys.exit("curl's copy differs")
        os.remove(out)
        curl_times.append(seconds)
        # curl with its file flushed to disk, as netlyx flushes an update before the rename
        seconds, _ = timed(["curl", "-s", "-f", "-o", out, "http://%s/big.bin" % HOST],
                           then=lambda: fsync_file(out))
        os.remove(out)
        synced_times.append(seconds)

        for name in ("upload.dat", "postponed.dat", "downloaded.dat"):
            open(os.path.join(data, name), "w").close()
        target = os.path.join(game, "big.bin")
        if os.path.exists(target):
            os.remove(target)
        seconds, rss = timed([os.path.join(game, "netlyx")], env=env, cwd=work)
        if not os.path.exists(target) or digest(target) != expected:
            sys.exit("netlyx's copy is missing or differs")
        netlyx_times.append(seconds)
        netlyx_rss.append(rss)
    os.remove(source)
    return curl_times, synced_times, netlyx_times, netlyx_rss, curl_rss


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    if not os.environ.get("NETLYX_IN_NETNS"):
        os.execvp("unshare", ["unshare", "-rnpm", "--fork", "--kill-child", "--mount-proc",
                              sys.executable,
                              os.path.join(HERE, "netns_run.py"), "--", sys.executable,
                              os.path.abspath(__file__)] + args)
    netlyx = os.path.abspath(args[0])
    mib = int(args[args.index("--mib") + 1]) if "--mib" in args else 200
    rounds = int(args[args.index("--rounds") + 1]) if "--rounds" in args else 3
    work = tempfile.mkdtemp(prefix="netlyx-bench-")
    try:
        for size in (mib, max(1, mib // 10)):
            curl_t, synced_t, netlyx_t, netlyx_rss, curl_rss = measure(netlyx, size, rounds, work)
            curl_rate = size / statistics.median(curl_t)
            synced_rate = size / statistics.median(synced_t)
            netlyx_rate = size / statistics.median(netlyx_t)
            print("%4d MiB (median of %d): curl %6.1f MiB/s, curl+fsync %6.1f MiB/s, "
                  "netlyx %6.1f MiB/s = %.2f of curl, %.2f of curl+fsync; "
                  "netlyx peak memory %d KiB, curl peak memory %d KiB"
                  % (size, rounds, curl_rate, synced_rate, netlyx_rate, netlyx_rate / curl_rate,
                     netlyx_rate / synced_rate, max(netlyx_rss), max(curl_rss)))
            sys.stdout.flush()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
