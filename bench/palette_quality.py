#!/usr/bin/env python3
"""PSNR of 256-colour palettes on opaque textures: texforge's PAC (classic, and
-best), beside ImageMagick (-dither FloydSteinberg -colors 256) and pngquant 256.

Usage: palette_quality.py <texforge> [--before <older texforge>] [--work <dir>] [--only-extra] [extra.tga ...]

The textures are made with ImageMagick's built-in pictures (rose:, wizard:,
logo:, granite:, netscape:, plasma fractals, patterns, gradients), cropped or
resized to power-of-two sizes, plus any TGA files given. Each TGA is read with
texforge's own reader (a TGA -> TGA conversion) to get the reference pixels
and the PNG the other tools quantise: Debian's ImageMagick flips top-first
TGA files. PSNR is over red, green and blue of the largest level. Prints one
row per texture and the median of each column.
"""

import argparse
import math
import os
import statistics
import struct
import subprocess
import sys
import tempfile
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


def run(command, **kwargs):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kwargs).stdout


def read_tga32(path):
    """The pixels of a 32-bit TGA as written by texforge, top row first, RGB bytes."""
    data = open(path, 'rb').read()
    width, height = struct.unpack_from('<HH', data, 12)
    if data[2] != 2 or data[16] != 32:
        raise ValueError('%s: not an uncompressed 32-bit TGA' % path)
    body = data[18 + data[0]:18 + data[0] + width * height * 4]
    rows = [body[y * width * 4:(y + 1) * width * 4] for y in range(height)]
    if not data[17] & 0x20:
        rows.reverse()
    rgb = bytearray()
    for row in rows:
        for i in range(0, len(row), 4):
            rgb += bytes((row[i + 2], row[i + 1], row[i]))
    return width, height, bytes(rgb)


def write_png(path, width, height, rgb):
    raw = b''.join(b'\0' + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))

    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b''))


def png_rgb(path):
    return run(['convert', path, '-alpha', 'off', '-depth', '8', 'rgb:-'])


def psnr(a, b):
    if len(a) != len(b):
        return float('nan')
    squares = sum((x - y) * (x - y) for x, y in zip(a, b))
    if squares == 0:
        return float('inf')
    return 10 * math.log10(255.0 * 255.0 * len(a) / squares)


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
    width, height, rgb = read_tga32(reference)
    png = os.path.join(work, name + '.png')
    write_png(png, width, height, rgb)
    row = {}
    if args.before:
        row['before'] = psnr(rgb, through_pac(args.before, source, work, name + '-before', []))
    row['classic'] = psnr(rgb, through_pac(args.texforge, source, work, name, []))
    row['best'] = psnr(rgb, through_pac(args.texforge, source, work, name + '-best', ['-best']))
    magick = os.path.join(work, name + '.magick.png')
    run(['convert', png, '-dither', 'FloydSteinberg', '-colors', '256', magick])
    row['magick'] = psnr(rgb, png_rgb(magick))
    quant = os.path.join(work, name + '.pngquant.png')
    run(['pngquant', '256', '--force', '--output', quant, png])
    row['pngquant'] = psnr(rgb, png_rgb(quant))
    return '%dx%d' % (width, height), row


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('texforge')
    parser.add_argument('--before')
    parser.add_argument('--work')
    parser.add_argument('--only-extra', action='store_true', help='skip the built-in textures')
    parser.add_argument('extra', nargs='*')
    args = parser.parse_intermixed_args()
    work = args.work or tempfile.mkdtemp(prefix='palette_quality-')
    os.makedirs(work, exist_ok=True)

    sources = []
    for name, spec in [] if args.only_extra else TEXTURES:
        path = os.path.join(work, name + '.tga')
        run(['convert'] + spec.split() + ['-alpha', 'off', '-type', 'TrueColor', '-depth', '8', path])
        sources.append((name, path))
    for path in args.extra:
        sources.append((os.path.splitext(os.path.basename(path))[0], path))

    columns = (['before'] if args.before else []) + ['classic', 'best', 'magick', 'pngquant']
    titles = {'before': 'PAC old', 'classic': 'PAC', 'best': 'PAC -best', 'magick': 'IM FS 256',
              'pngquant': 'pngquant'}
    print('| texture | size | ' + ' | '.join(titles[c] for c in columns) + ' |')
    print('|---|---|' + '---:|' * len(columns))
    rows = []
    for name, path in sources:
        size, row = measure(args, work, name, path)
        rows.append(row)
        print('| %s | %s | ' % (name, size) + ' | '.join('%.2f' % row[c] for c in columns) + ' |', flush=True)
    medians = {c: statistics.median(row[c] for row in rows) for c in columns}
    print('| **median** | | ' + ' | '.join('**%.2f**' % medians[c] for c in columns) + ' |')


if __name__ == '__main__':
    sys.exit(main())
