#!/usr/bin/env python3
"""A soak of the music server: mureq-s plays tracks through SDL's disk driver
while korun-sim, standing in for the game, sends it random commands every 50 to
500 ms: play of good, missing and broken files, pause, resume, volume, and
command words outside 1-5. Every second it checks that the server answers and
that the block says what the commands made of it; that the server's resident
memory stays within 2 MiB of what it was after the first minute (half the run
when shorter); and from time to time it kills a stand-in with SIGKILL while that
holds the mutex, after which the server must answer as before.

    soak_music.py MINUTES BUILD_DIR

Prints its figures and exits 1 when a check failed."""
import math
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

RSS_LIMIT_KIB = 2048
ANSWER_TIMEOUT_MS = 2000
COMMAND_TIMEOUT_MS = 5000
KILL_EVERY_S = 60
RAW_COMMANDS = [0x7FFFFFFF, -0x80000000, -1, 6, 7, 42, 255]

# name: (channels, rate, seconds)
TRACKS = {'overture.ogg': (2, 44100, 40), 'march.ogg': (1, 22050, 25),
          'nocturne.ogg': (1, 44100, 30)}


def write_wav(path, channels, rate, seconds):
    frames = rate * seconds
    out = bytearray()
    seed = 12345
    for i in range(frames):
        for c in range(channels):
            seed = (seed * 1664525 + 1013904223) & 0xFFFFFFFF
            noise = ((seed >> 8) / 8388608.0 - 1.0) * 0.05
            value = 0.3 * math.sin(2 * math.pi * 330 * (1 + c / 2) * i / rate) + noise
            out += struct.pack('<h', int(value * 32767))
    header = (b'RIFF' + struct.pack('<I', 36 + len(out)) + b'WAVEfmt ' +
              struct.pack('<IHHIIHH', 16, 1, channels, rate, rate * channels * 2, channels * 2, 16) +
              b'data' + struct.pack('<I', len(out)))
    with open(path, 'wb') as f:
        f.write(header + out)


def make_tracks(folder):
    for name, (channels, rate, seconds) in TRACKS.items():
        wav = os.path.join(folder, name + '.wav')
        write_wav(wav, channels, rate, seconds)
        subprocess.run(['oggenc', '-Q', '-q', '0', '-o', os.path.join(folder, name), wav],
                       check=True)
        os.remove(wav)
    with open(os.path.join(folder, 'broken.ogg'), 'wb') as f:
        f.write(b'OggS' + bytes(random.Random(7).randrange(256) for _ in range(4096)))


def rss_kib(pid):
    with open('/proc/%d/status' % pid) as f:
        for line in f:
            if line.startswith('VmRSS:'):
                return int(line.split()[1])
    return -1


class Expected:
    """What the block should say: a track loaded (with its length) or none."""

    def __init__(self):
        self.length = 0
        self.loaded = False
        self.paused = False
        self.played = 0.0
        self.resumed = 0.0

    def play(self, length, now):
        self.loaded, self.length, self.paused, self.played, self.resumed = True, length, False, 0.0, now

    def stop(self):
        self.loaded = False

    def pause(self, now):
        if self.loaded and not self.paused:
            self.played += now - self.resumed
            self.paused = True

    def resume(self, now):
        if self.loaded and self.paused:
            self.paused = False
            self.resumed = now

    def check(self, stopped, length, now):
        """True when the status fits; a track may end by itself near its end."""
        if not self.loaded:
            return stopped == 1 and length == 0
        played = self.played + (0 if self.paused else now - self.resumed)
        if stopped == 1 and length == 0 and played > self.length - 1.5:
            self.loaded = False  # it ended by itself
            return True
        # A track still loaded long after its end never ended.
        return stopped == 0 and length == self.length and played < self.length + 5


class Soak:
    def __init__(self, minutes, build):
        self.seconds = minutes * 60
        self.korun = os.path.join(build, 'gamehost', 'sim', 'korun-sim')
        self.server_program = os.path.join(build, 'musicserver', 'mureq-s')
        self.folder = tempfile.mkdtemp(prefix='soak-music-')
        self.env = dict(os.environ, XDG_RUNTIME_DIR=os.path.join(self.folder, 'runtime'),
                        VANTORRA_NO_DIALOGS='1', SDL_AUDIODRIVER='disk',
                        SDL_DISKAUDIOFILE='/dev/null')
        os.makedirs(self.env['XDG_RUNTIME_DIR'], mode=0o700)
        self.tracks = os.path.join(self.folder, 'tracks')
        os.makedirs(self.tracks)
        self.random = random.Random(int(os.environ.get('SOAK_SEED', '1')))
        self.expected = Expected()
        self.sent = {}
        self.failures = []
        self.checks = 0
        self.kills = 0
        self.rss_base = None
        self.rss_first_minute = None
        self.rss_last = None
        self.rss_worst = 0
        self.slowest_answer = 0.0

    def fail(self, text):
        self.failures.append('%.1f s: %s' % (time.monotonic() - self.start, text))

    def music(self, *args, timeout_ms=COMMAND_TIMEOUT_MS):
        result = subprocess.run([self.korun, 'music', '--timeout', str(timeout_ms)] + list(args),
                                env=self.env, capture_output=True, text=True,
                                timeout=timeout_ms / 1000 + 10)
        return result.returncode, result.stdout

    def send(self, kind, *args):
        self.sent[kind] = self.sent.get(kind, 0) + 1
        code, _ = self.music(*args)
        if code != 0:
            self.fail('%s %s: korun-sim music ended with %d (the server did not take it)' %
                      (kind, ' '.join(args), code))

    def random_command(self):
        now = time.monotonic()
        roll = self.random.random()
        if roll < 0.30:
            name = self.random.choice(sorted(TRACKS))
            self.send('play good', 'play', os.path.join(self.tracks, name))
            self.expected.play(TRACKS[name][2], now)
        elif roll < 0.38:
            self.send('play missing', 'play', os.path.join(self.tracks, 'missing.ogg'))
            self.expected.stop()
        elif roll < 0.46:
            self.send('play broken', 'play', os.path.join(self.tracks, 'broken.ogg'))
            self.expected.stop()
        elif roll < 0.58:
            self.send('pause', 'pause')
            self.expected.pause(now)
        elif roll < 0.70:
            self.send('resume', 'resume')
            self.expected.resume(now)
        elif roll < 0.88:
            self.send('volume', 'volume', str(self.random.randint(0, 100)))
        else:
            self.send('outside 1-5', 'command', str(self.random.choice(RAW_COMMANDS)))

    def check(self):
        self.checks += 1
        before = time.monotonic()
        code, out = self.music('status', timeout_ms=ANSWER_TIMEOUT_MS)
        took = time.monotonic() - before
        self.slowest_answer = max(self.slowest_answer, took)
        if self.server.poll() is not None:
            self.fail('the server ended with %d' % self.server.returncode)
            return
        if code != 0:
            self.fail('no answer within %d ms' % ANSWER_TIMEOUT_MS)
            return
        fields = dict(item.split('=') for item in out.split())
        stopped, length, command = int(fields['stopped']), int(fields['length']), int(fields['command'])
        if command != 0 or not self.expected.check(stopped, length, time.monotonic()):
            self.fail('the block says "%s", the commands said loaded=%s length=%d' %
                      (out.strip(), self.expected.loaded, self.expected.length))
        self.check_memory()

    def check_memory(self):
        rss = rss_kib(self.server.pid)
        self.rss_last = rss
        elapsed = time.monotonic() - self.start
        if self.rss_base is None and elapsed >= min(60, self.seconds / 2):
            self.rss_base = rss
        if self.rss_first_minute is None and elapsed >= 60:
            self.rss_first_minute = rss
        if self.rss_base is not None:
            self.rss_worst = max(self.rss_worst, abs(rss - self.rss_base))
            if abs(rss - self.rss_base) > RSS_LIMIT_KIB:
                self.fail('resident memory %d KiB, %d KiB from %d KiB' %
                          (rss, rss - self.rss_base, self.rss_base))

    def kill_inside_the_critical_section(self):
        """A stand-in takes the mutex and is killed before it lets it go."""
        holder = subprocess.Popen([self.korun, 'music', 'hold', '60000'], env=self.env,
                                  stdout=subprocess.PIPE, text=True)
        line = holder.stdout.readline()
        if line.strip() != 'holding':
            self.fail('the stand-in did not get the mutex')
        time.sleep(0.2)
        holder.send_signal(signal.SIGKILL)
        holder.wait()
        self.kills += 1
        self.check()

    def start_programs(self):
        self.game_log = os.path.join(self.folder, 'game.log')
        self.game = subprocess.Popen([self.korun, '--log', self.game_log], env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if os.path.exists(self.game_log) and 'ready' in open(self.game_log).read():
                break
            time.sleep(0.02)
        self.server_errors = open(os.path.join(self.folder, 'server.err'), 'w')
        self.server = subprocess.Popen([self.server_program], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=self.server_errors)
        code, _ = self.music('status', timeout_ms=10000)
        if code != 0:
            raise SystemExit('soak: the music server did not start')

    def run(self):
        make_tracks(self.tracks)
        self.start_programs()
        self.start = time.monotonic()
        next_command = self.start
        next_check = self.start + 1
        next_kill = self.start + min(KILL_EVERY_S, self.seconds / 3)
        end = self.start + self.seconds
        while time.monotonic() < end and self.server.poll() is None:
            now = time.monotonic()
            if now >= next_kill:
                self.kill_inside_the_critical_section()
                next_kill += KILL_EVERY_S
            elif now >= next_check:
                self.check()
                next_check += 1
            elif now >= next_command:
                self.random_command()
                next_command = time.monotonic() + self.random.uniform(0.05, 0.5)
            else:
                time.sleep(min(next_command, next_check, next_kill) - now)
        self.check()
        self.finish()

    def finish(self):
        self.music('quit')
        try:
            code = self.server.wait(timeout=10)
            if code != 1:
                self.fail('the server ended with %d, not 1' % code)
        except subprocess.TimeoutExpired:
            self.fail('the server did not end on quit')
            self.server.kill()
        self.game.terminate()
        self.game.wait()
        self.server_errors.close()

    def report(self):
        total = sum(self.sent.values())
        print('music soak: %.1f minutes, %d commands sent (%s)' %
              (self.seconds / 60, total,
               ', '.join('%s %d' % (k, v) for k, v in sorted(self.sent.items()))))
        print('  %d checks, %d stand-ins killed holding the mutex, slowest answer %.0f ms' %
              (self.checks, self.kills, self.slowest_answer * 1000))
        first = '%d KiB' % self.rss_first_minute if self.rss_first_minute else 'n/a'
        print('  resident memory: %d KiB at the base, %s after 1 minute, %d KiB at the end, '
              'at most %d KiB from the base (limit %d)' %
              (self.rss_base or -1, first, self.rss_last or -1, self.rss_worst, RSS_LIMIT_KIB))
        print('  stalls and wrong answers: %s' % (len(self.failures) or 'none'))
        for failure in self.failures[:20]:
            print('    ' + failure)
        shutil.rmtree(self.folder, ignore_errors=True)
        return 1 if self.failures else 0


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    soak = Soak(float(sys.argv[1]), sys.argv[2])
    try:
        soak.run()
    finally:
        for process in (getattr(soak, 'server', None), getattr(soak, 'game', None)):
            if process and process.poll() is None:
                process.kill()
    return soak.report()


if __name__ == '__main__':
    sys.exit(main())
