#!/usr/bin/env python3
"""Quality of 256-colour palettes on textures: texforge's PAC (classic, and
-best), beside ImageMagick (-dither FloydSteinberg -colors 256) and pngquant 256.

Usage: palette_quality.py <texforge> [--before <older texforge>] [--work <dir>] [--jobs N]
                          [--only-extra] [--pk3 <textures.pk3> [--count N]] [extra.tga|.jpg ...]

The built-in textures are made with ImageMagick's built-in pictures (rose:,
wizard:, logo:, granite:, netscape:, plasma fractals, patterns, gradients),
cropped or resized to power-of-two sizes. --pk3 adds real game textures: N of
the TGA files (many with alpha) and N of the JPEG files of a Quake-style
texture archive, evenly spread over its sorted names (Debian's
openarena-081-textures package has one, which scripts/install-deps.sh bench
installs). Files given on the command line are added as they are.

Each texture is read with texforge's own reader (a conversion to TGA) to get
the reference texels and the PNG the other tools quantise: Debian's
ImageMagick flips top-first TGA files. Measured on the largest level, over the
texels that are opaque in the source (all of them in an opaque texture):
PSNR of red, green and blue, and the texels off by more than 96 in a channel
(a texel that the converter made transparent counts as black).

Prints one row per texture, then per method and group (opaque, with alpha,
all): the median and the 10th percentile of the PSNR, the worst file, the
files that come back exactly and the texels off by more than 96.
"""

import argparse
import concurrent.futures
import math
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

TEXTURES = [
    ('rose', 'rose: -resize 256x256!'),
    ('rose-crop', 'rose: -crop 64x32+0+0 +repage -resize 128x64!'),
    ('wizard', 'wizard: -resize 256x256!'),
    ('wizard-face', 'wizard: -crop 256x256+100+60 +repage'),
    ('wizard-512', 'wizard: -resize 512x512!'),
    ('logo', 'logo: -resize 512x256!'),
    ('logo-crop', 'logo: -crop 256x256+150+100 +repage'),
    ('granite', 'granite: -resize 128x128!'),
    ('granite-tiled', '-size 256x256 tile:granite:'),
    ('netscape', 'netscape: -resize 256x256!'),
    ('plasma-1', '-seed 1 -size 256x256 plasma:fractal'),
    ('plasma-2', '-seed 2 -size 256x256 plasma:fractal'),
    ('plasma-3', '-seed 3 -size 512x512 plasma:fractal'),
    ('plasma-4', '-seed 4 -size 256x256 plasma:fractal -blur 0x2'),
    ('plasma-earth', '-seed 5 -size 256x256 plasma:tan-saddlebrown'),
    ('plasma-grass', '-seed 6 -size 256x256 plasma:olivedrab-darkgreen'),
    ('plasma-water', '-seed 7 -size 256x256 plasma:steelblue-navy'),
    ('plasma-rock', '-seed 8 -size 256x256 plasma:grey40-grey70'),
    ('plasma-sand', '-seed 9 -size 512x512 plasma:wheat-khaki'),
    ('bricks', '-size 256x256 pattern:bricks +level-colors firebrick,wheat -blur 0x1'),
    ('bricks-noise', '-size 256x256 pattern:bricks +level-colors brown,tan -attenuate 0.4 +noise Gaussian'),
    ('hexagons', '-size 256x256 pattern:hexagons +level-colors darkslategray,lightsteelblue -blur 0x0.8'),
    ('checker', '-size 128x128 pattern:checkerboard +level-colors sienna,burlywood'),
    ('crosshatch', '-size 256x256 pattern:crosshatch45 +level-colors black,goldenrod -blur 0x1.5'),
    ('gradient-sky', '-size 256x256 gradient:skyblue-navy'),
    ('gradient-dusk', '-size 256x256 gradient:orange-purple'),
    ('radial', '-size 256x256 radial-gradient:lightyellow-darkred'),
    ('wood', '-seed 10 -size 256x256 plasma:sienna-peru -motion-blur 0x12+0'),
    ('marble', '-seed 11 -size 256x256 plasma:white-grey60 -swirl 180'),
    ('rust', '-seed 12 -size 256x256 plasma:saddlebrown-orangered -attenuate 0.3 +noise Impulse'),
    ('rose-tile', '-size 256x256 tile:rose:'),
    ('wizard-grey', 'wizard: -resize 256x256! -colorspace gray -colorspace sRGB'),
]

COLUMNS = ['before', 'classic', 'best', 'magick', 'pngquant']
TITLES = {'before': 'PAC old', 'classic': 'PAC', 'best': 'PAC -best', 'magick': 'IM FS 256',
          'pngquant': 'pngquant 256'}
FAR = 96  # a texel off by more than this in a channel is a sparkle or lost structure

# Debian's ImageMagick by its own name, whatever else answers to "convert".
MAGICK = shutil.which('convert-im6.q16') or 'convert'


def run(command, **kwargs):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kwargs).stdout


def read_tga32(path):
    """The texels of a 32-bit TGA as written by texforge, top row first, RGBA bytes."""
    data = open(path, 'rb').read()
    width, height = struct.unpack_from('<HH', data, 12)
    if data[2] != 2 or data[16] != 32:
        raise ValueError('%s: not an uncompressed 32-bit TGA' % path)
    body = data[18 + data[0]:18 + data[0] + width * height * 4]
    rows = [body[y * width * 4:(y + 1) * width * 4] for y in range(height)]
    if not data[17] & 0x20:
        rows.reverse()
    rgba = bytearray(b''.join(rows))
    # BGRA -> RGBA
    rgba[0::4], rgba[2::4] = rgba[2::4], rgba[0::4]
    return width, height, bytes(rgba)


def write_png(path, width, height, rgba):
    """RGBA when any texel is not opaque, else RGB."""
    alpha = any(a != 255 for a in rgba[3::4])
    if alpha:
        channels, kind, pixels = 4, 6, rgba
    else:
        channels, kind = 3, 2
        rgb = bytearray(len(rgba) // 4 * 3)
        for k in range(3):
            rgb[k::3] = rgba[k::4]
        pixels = bytes(rgb)
    stride = width * channels
    raw = b''.join(b'\0' + pixels[y * stride:(y + 1) * stride] for y in range(height))

    def chunk(kind_name, body):
        return struct.pack('>I', len(body)) + kind_name + body + struct.pack('>I', zlib.crc32(kind_name + body))

    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, kind, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b''))
    return alpha


def png_rgba(path):
    return run([MAGICK, path, '-alpha', 'on', '-depth', '8', 'rgba:-'])


def compare(reference, result):
    """(PSNR, texels off by more than FAR) over the texels opaque in the reference."""
    if len(reference) != len(result):
        return float('nan'), -1
    squares = 0
    far = 0
    count = 0
    for i in range(0, len(reference), 4):
        if reference[i + 3] != 255:
            continue
        count += 1
        dr = reference[i] - result[i]
        dg = reference[i + 1] - result[i + 1]
        db = reference[i + 2] - result[i + 2]
        squares += dr * dr + dg * dg + db * db
        if max(abs(dr), abs(dg), abs(db)) > FAR:
            far += 1
    if count == 0:
        return float('nan'), 0
    if squares == 0:
        return float('inf'), far
    return 10 * math.log10(255.0 * 255.0 * 3 * count / squares), far


def through_pac(texforge, source, work, name, options):
    env = dict(os.environ, TEXFORGE_REGISTRY='/dev/null', TEXFORGE_THREADS='1')
    pac = os.path.join(work, name + '.pac')
    tga = os.path.join(work, name + '.back.tga')
    for path in (pac, tga):
        if os.path.exists(path):
            os.remove(path)
    run([texforge] + options + [source, pac], env=env)
    run([texforge, pac, tga], env=env)
    return read_tga32(tga)[2]


def measure(args, work, name, source):
    env = dict(os.environ, TEXFORGE_REGISTRY='/dev/null')
    reference = os.path.join(work, name + '.ref.tga')
    if os.path.exists(reference):
        os.remove(reference)
    run([args.texforge, source, reference], env=env)
    width, height, rgba = read_tga32(reference)
    png = os.path.join(work, name + '.png')
    alpha = write_png(png, width, height, rgba)
    outputs = {}
    if args.before:
        outputs['before'] = through_pac(args.before, source, work, name + '-before', [])
    outputs['classic'] = through_pac(args.texforge, source, work, name, [])
    outputs['best'] = through_pac(args.texforge, source, work, name + '-best', ['-best'])
    magick = os.path.join(work, name + '.magick.png')
    run([MAGICK, png, '-dither', 'FloydSteinberg', '-colors', '256', magick])
    outputs['magick'] = png_rgba(magick)
    quant = os.path.join(work, name + '.pngquant.png')
    run(['pngquant', '256', '--force', '--output', quant, png], env=dict(os.environ, OMP_NUM_THREADS='1'))
    outputs['pngquant'] = png_rgba(quant)
    row = {column: compare(rgba, result) for column, result in outputs.items()}
    return name, '%dx%d' % (width, height), alpha, row


def from_pk3(path, count, work):
    """count TGA and count JPEG textures of the archive, evenly spread over its sorted names."""
    chosen = []
    with zipfile.ZipFile(path) as archive:
        names = sorted(n for n in archive.namelist() if n.startswith('textures/'))
        for extension in ('.tga', '.jpg'):
            kind = [n for n in names if n.lower().endswith(extension)]
            step = max(1, len(kind) // count)
            for member in kind[::step][:count]:
                target = os.path.join(work, 'pk3', member.replace('/', '_'))
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, 'wb') as f:
                    f.write(archive.read(member))
                chosen.append(target)
    return chosen


def percentile(values, share):
    """The value below which share of the values lie (nearest rank)."""
    ordered = sorted(values)
    return ordered[max(0, min(len(ordered) - 1, int(math.ceil(share * len(ordered))) - 1))]


def summary(rows, columns, title):
    # A texture without an opaque texel has no colour to measure here.
    measured = [r for r in rows if not math.isnan(r[3][columns[0]][0])]
    if not measured:
        return
    left_out = len(rows) - len(measured)
    rows = measured
    print()
    print('**%s** (%d files%s)' % (title, len(rows), ', %d without an opaque texel left out' % left_out
                                   if left_out else ''))
    print()
    print('| method | median PSNR | 10th percentile | worst file | exact files | texels off by > %d (files) |' % FAR)
    print('|---|---:|---:|---|---:|---:|')
    for column in columns:
        values = [row[column][0] for _, _, _, row in rows]
        worst = min(rows, key=lambda r: r[3][column][0])
        far = sum(max(0, row[column][1]) for _, _, _, row in rows)
        far_files = sum(1 for _, _, _, row in rows if row[column][1] > 0)
        exact = sum(1 for v in values if v == float('inf'))
        print('| %s | %.2f dB | %.2f dB | %s %.2f dB | %d | %d (%d) |' %
              (TITLES[column], statistics.median(values), percentile(values, 0.10), worst[0],
               worst[3][column][0], exact, far, far_files))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('texforge')
    parser.add_argument('--before')
    parser.add_argument('--work')
    parser.add_argument('--jobs', type=int, default=1)
    parser.add_argument('--only-extra', action='store_true', help='skip the built-in textures')
    parser.add_argument('--pk3', help='a texture archive (zip) to take real textures from')
    parser.add_argument('--count', type=int, default=40, help='TGA and JPEG files each from --pk3')
    parser.add_argument('extra', nargs='*')
    args = parser.parse_intermixed_args()
    work = args.work or tempfile.mkdtemp(prefix='palette_quality-')
    os.makedirs(work, exist_ok=True)

    sources = []
    for name, spec in [] if args.only_extra else TEXTURES:
        path = os.path.join(work, name + '.tga')
        run([MAGICK] + spec.split() + ['-alpha', 'off', '-type', 'TrueColor', '-depth', '8', path])
        sources.append((name, path))
    extra = list(args.extra)
    if args.pk3:
        if os.path.exists(args.pk3):
            extra += from_pk3(args.pk3, args.count, work)
        else:
            print('skipped %s: no such archive (scripts/install-deps.sh bench installs it)' % args.pk3,
                  file=sys.stderr)
    for path in extra:
        # The extension stays in the name: wall.tga and wall.jpg are two textures.
        sources.append((os.path.basename(path).replace('.', '_'), path))

    columns = [c for c in COLUMNS if c != 'before' or args.before]
    print('| texture | size | alpha | ' + ' | '.join(TITLES[c] for c in columns) + ' |')
    print('|---|---|---|' + '---:|' * len(columns))
    rows = []
    with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = [pool.submit(measure, args, work, name, path) for name, path in sources]
        for future in futures:
            try:
                name, size, alpha, row = future.result()
            except (subprocess.CalledProcessError, ValueError) as error:
                print('skipped a texture: %s' % error, file=sys.stderr)
                continue
            rows.append((name, size, alpha, row))
            cells = ['%.2f%s' % (row[c][0], ' (%d far)' % row[c][1] if row[c][1] > 0 else '') for c in columns]
            print('| %s | %s | %s | ' % (name, size, 'yes' if alpha else '') + ' | '.join(cells) + ' |', flush=True)
    summary([r for r in rows if not r[2]], columns, 'opaque textures')
    summary([r for r in rows if r[2]], columns, 'textures with alpha (over their opaque texels)')
    summary(rows, columns, 'all textures')


if __name__ == '__main__':
    sys.exit(main())
