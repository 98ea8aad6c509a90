#!/usr/bin/env python3
"""Writes the seed inputs of every fuzz target, taken from the sample game data
and from small hand-made cases, into SEEDS/TARGET/.

    make_seeds.py SOURCE_DIR SEEDS

scripts/fuzz.sh --seed merges them into tests/fuzz/corpus (libFuzzer -merge=1
keeps only the inputs that add coverage)."""
import os
import struct
import sys

SCRAMBLE_MASK = 0x5A3C96E1
# Seeds of the readers of large files are cut to this many bytes: the start of
# a picture or map holds its headers, and the fuzzer works fast on short inputs.
LONGEST_SEED = 16384


def unscramble(data):
    data = bytearray(data)
    if len(data) > 4:
        mask = struct.pack('<I', SCRAMBLE_MASK)
        for i in range(((len(data) - 4 + 3) // 4) * 4):
            data[i] ^= mask[i % 4]
    return bytes(data)


class Seeds:
    def __init__(self, source, out):
        self.source = source
        self.out = out

    def read(self, *parts):
        with open(os.path.join(self.source, *parts), 'rb') as f:
            return f.read()

    def put(self, target, name, data):
        folder = os.path.join(self.out, target)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data[:LONGEST_SEED])

    def put_all(self, target, cases):
        for i, data in enumerate(cases):
            self.put(target, 'seed%02d' % i, data)


def compact_script(script, triggers_per_seed=4):
    """Short scripts from a long one: the declarations without the default names
    of the numbered groups (DynGroup7_Dyn, Switch12, ...), and the triggers a few
    at a time, each with the block end and the auxiliary block. Short inputs keep
    the fuzzer fast and the corpus small; the reader meets every part anyway."""
    import re
    numbered = re.compile(rb'^(DynGroup\d+_Dyn|Switch\d+|Timer\d+|Trigger\d+|Objective\d+)\r?$')
    lines = [l for l in script.split(b'\n') if not numbered.match(l)]
    text = b'\n'.join(lines)
    start = text.index(b'#SCRIPT')
    body_start = text.index(b'\n', start) + 1
    end = text.index(b'#END', body_start)
    head, body, tail = text[:body_start], text[body_start:end], text[end:]
    dash = b'%' + b'-' * 79
    triggers = [t for t in body.split(dash) if t.strip()]
    seeds = []
    for i in range(0, len(triggers), triggers_per_seed):
        part = triggers[i:i + triggers_per_seed]
        seeds.append(head + dash.join(part) + dash + b'\r\n' + tail)
    return seeds


def data_folders(seeds):
    return [('gamedata', 'Data'), ('tests', 'files', 'golden', 'small_mission', 'Data')]


def editor_seeds(s):
    for n, folder in enumerate(data_folders(s)):
        s.put('catalogs', 'units%d' % n,
              s.read(*folder, 'unitslist.dat') + b'\0' + s.read(*folder, 'upglist.dat'))
        s.put('catalogs', 'orders%d' % n, s.read(*folder, 'orders.lst'))
        s.put('declarations', 'decl%d' % n,
              s.read(*folder, 'FuncDecl') + b'\0' + s.read(*folder, 'FuncStruct'))
        s.put('string_table', 'str%d' % n, s.read(*folder, 'str'))

    bitmaps = [('gamedata', 'Data', 'ScEd_default.bmp'),
               ('gamedata', 'UserMissions', 'Thornvale', 'Thornvale.bmp')]
    skin = os.path.join(s.source, 'editor', 'skin', 'bitmaps')
    for name in sorted(os.listdir(skin)):
        bitmaps.append(('editor', 'skin', 'bitmaps', name))
    for path in bitmaps:
        s.put('bmp_file', path[-1], s.read(*path))

    pictures = os.path.join(s.source, 'gamedata', 'Missions', 'Pictures')
    for name in sorted(os.listdir(pictures)):
        s.put('gp_picture', name, s.read('gamedata', 'Missions', 'Pictures', name))
    palette = s.read('gamedata', 'drive_c', 'GpArch', '1', 'agew_1.pal')
    s.put_all('palette', [palette, palette[:767], palette + b'tail', bytes(range(256)) * 3])

    maps = os.path.join(s.source, 'gamedata', 'Maps')
    for name in sorted(os.listdir(maps)):
        s.put('map_reader', name, s.read('gamedata', 'Maps', name))

    mission = ('gamedata', 'UserMissions')
    script = unscramble(s.read(*mission, 'Thornvale', 'Thornvale.cms'))
    pages = s.read(*mission, 'Thornvale', 'Thornvale.txt')
    add = s.read(*mission, 'Thornvale.add')
    description = s.read(*mission, 'Thornvale', 'Thornvale.dsc')
    golden = ('tests', 'files', 'golden', 'small_mission', 'expected')
    golden_script = s.read(*golden, 'Ford.script')
    golden_pages = s.read(*golden, 'Ford.txt')
    scripts = compact_script(script) + [golden_script]
    s.put_all('script_reader', scripts + [pages, golden_pages])
    s.put_all('script_round_trip', [pages + b'\0' + sc for sc in scripts] +
              [golden_pages + b'\0' + golden_script])
    s.put_all('pages_file', [pages, golden_pages])
    s.put_all('mission_files', [
        add + b'\0' + description + b'\0' + pages + b'\0' + scripts[0],
        s.read(*golden, 'Ford.add') + b'\0' + s.read(*golden, 'Ford.dsc') + b'\0' +
        golden_pages + b'\0' + golden_script,
        b'\0' + description + b'\0' + pages + b'\0' + scripts[1]])
    s.put_all('dump', [
        b'#TITLE\r\nThe Ford\r\n#END\r\n\r\n#DESCRIPTION\r\nHold it.\r\n#END\r\n\r\n'
        b'#OBJECTIVES\r\nHold the ford\r\nKeep the bridge\r\n#END\r\n\r\n'
        b'#TRIGGERS\r\nStart\r\nWin\r\n#END\r\n\r\n#SWITCHES\r\nS0\r\n#END\r\n\r\n'
        b'#TIMERS\r\nT0\r\n#END\r\n\r\n#PLAYERS\r\nRed\r\nBlue\r\n#END\r\n',
        b'#DYNGROUPS\r\nRaiders\r\n#END\r\n#PAGES\r\n#END\r\n'])


def netlyx_seeds(s):
    upload = b'games.example/up?x=1\r\nhost.example\r\n'
    postponed = b'games.example/p?a=1\r\n1\r\nhost.example/q\r\n4\r\nbad/x\r\nfour\r\n'
    downloaded = (b'files.example/a.dat\r\n1.0\r\nData\\a.dat\r\n'
                  b'FILES.example/b.dat\r\n2\r\nMaps\\b.m3d\r\n')
    updates = (b'files.example/a.dat\r\n1.1\r\nData\\a.dat\r\n'
               b'files.example/b.dat\r\n2\r\nMaps\\b.m3d\r\nnew.example/c\r\n1\r\nc.txt\r\n'
               b'tail\r\n')
    s.put_all('netlyx_lists', [
        upload + b'\0' + postponed + b'\0' + downloaded + b'\0' + updates,
        b'[::1]:8080/x\r\nhost:99999/y\n\0x\r\n+3\r\n\0\0a\rb\rc\r',
        b'\0\0\0' + updates])
    s.put_all('netlyx_local_path', [
        b'Data\\new.dat', b'data/maps/New.m3d', b'..\\outside', b'INTERNET\\upload.dat',
        b'internet/x', b'away\\x', b'net\\x', b'Data\\escape', b'c:\\x', b'\\abs', b'./a/./b',
        b'Missions\\Pictures\\A.gp', b'Data\\str\\below', b'\xc4\xe0\xed\xed\xfb\\x'])
    s.put_all('netlyx_reply', [
        b'\x05HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello',
        b'\x11HTTP/1.1 200 OK\nContent-Type: text/plain\n\nbody without length',
        b'\x30HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found',
        b'\x01HTTP/1.0 200 OK\r\ncontent-length:  3 \r\nContent-Length: 4\r\n\r\nabcd',
        b'\x7fHTTP/1.0 200 OK\r\nX-Pad: ' + b'p' * 80 + b'\r\n\r\nok',
        b'\x00HTTP/1.0 200 OK\r\nContent-Length: 18446744073709551615\r\n\r\n'])


def platform_seeds(s):
    s.put_all('registry', [
        b'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Korvelsoft]\r\n'
        b'"netlyxUseProxy"=dword:00000001\r\n"netlyxProxyAddr"="127.0.0.1"\r\n'
        b'"netlyxProxyPort"=dword:00000c38\r\n',
        b'\xef\xbb\xbfREGEDIT4\n\n[HKCU\\Software\\A]\n@="default"\n"q"="a \\"b\\" c\\\\"\n'
        b'"bin"=hex:01,02,\\\n  03,04\n; a comment\n[HKEY_LOCAL_MACHINE\\X]\n"k"=dword:ffffffff\n'
        b'[HKEY_CLASSES_ROOT\\.m3d\\]\n"\xd0\x9a\xd0\xb0\xd1\x80\xd1\x82\xd0\xb0"="\xd0\xbc\xd0\xb0\xd0\xbf"\n'])
    s.put_all('window_request', [
        b'send 43981 0 0', b'post 43981 1 1\n', b'show 9\r\n', b'send 16 -1 9223372036854775807',
        b'post  18   0  0', b'send 1 2', b'show x', b'send 4294967295 0 0\nshow 9\n',
        b'send 1 2 3' + b' ' * 250 + b'\n'])


def gamehost_seeds(s):
    cases = os.path.join(s.source, 'tests', 'missionmodule', 'cases')
    worlds = []
    for name in sorted(os.listdir(cases)):
        path = os.path.join(cases, name, 'world.txt')
        if os.path.exists(path):
            worlds.append(s.read('tests', 'missionmodule', 'cases', name, 'world.txt'))
    worlds.append(b'zone Ford\r\ngroup Guards\r\nunits 4 1 Pike Ford Guards selected\r\n'
                  b'units 2 7 Bow - -\r\nresource 1 1 -2147483648\r\nresource 0 1 2147483647\r\n'
                  b'# comment\r\nunits 10000 0 T Z\r\n')
    s.put_all('world_file', worlds)
    s.put_all('start_file', [b'Maps\\Thornvale.m3d\r\n', b'C:\\Games\\Vantorra\\Maps\\A B.m3d',
                             b'\r\n\r\nsecond', b'a\rb\nc'])


def music_block(command, path=b'', argument=0, length=0, stopped=0):
    return (struct.pack('<i', command) + path.ljust(260, b'\0')[:260] +
            struct.pack('<iii', argument, length, stopped))


def music_seeds(s):
    play = lambda name: music_block(1, name)
    s.put_all('music_block', [
        play(b'tone.ogg'), play(b'mono22050.ogg'), play(b'missing.ogg'), play(b'broken.ogg'),
        play(b'empty.ogg'), play(b'text.ogg'), play(b'folder.ogg'), play(b'pipe.ogg'),
        play(b'x' * 260), play(b'tone.ogg') + music_block(2) + music_block(3),
        play(b'tone.ogg') + music_block(5, argument=50) + music_block(3) + music_block(4),
        music_block(5, argument=0), music_block(5, argument=100), music_block(5, argument=-7),
        music_block(5, argument=1000000), music_block(6), music_block(-1), music_block(4),
        music_block(2, length=99, stopped=7), play(b'tone.ogg') + music_block(1, b'tone.ogg')])


def main():
    source, out = sys.argv[1], sys.argv[2]
    s = Seeds(source, out)
    for make in (editor_seeds, netlyx_seeds, platform_seeds, gamehost_seeds, music_seeds):
        make(s)


if __name__ == '__main__':
    main()
