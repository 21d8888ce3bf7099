#!/usr/bin/env python3
"""Draws the program's two 32 x 32 icons as XPM files in the 16-colour
standard palette (with transparency): 1.xpm (main frame, About box) and
110.xpm (every MDI child frame). Run it here to regenerate them."""
import math

PALETA = {
    ' ': 'None',     # transparent
    'k': '#000000',  # black
    'r': '#FF0000',  # red
    'g': '#008000',  # dark green
    'G': '#00FF00',  # green
    'b': '#0000FF',  # blue
    'n': '#000080',  # navy
    's': '#C0C0C0',  # light grey
    'd': '#808080',  # dark grey
    'w': '#FFFFFF',  # white
}
LADO = 32


def lienzo():
    return [[' '] * LADO for _ in range(LADO)]


def rect(c, x0, y0, x1, y1, color):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            c[y][x] = color


def histograma(c, x0, x1, base, alto, color):
    """Two peaks over [x0, x1], the valley between them near the middle."""
    ancho = x1 - x0
    for x in range(x0, x1 + 1):
        t = (x - x0) / ancho
        h = math.exp(-((t - 0.25) / 0.13) ** 2) + 0.8 * math.exp(-((t - 0.75) / 0.12) ** 2)
        for y in range(base - round(h * alto), base + 1):
            c[y][x] = color


def letras(c, x0, x1, y):
    """A line of small black lettering: words of 2-4 letters, 2 pixels high."""
    patron = "xx.x.xx..x.xxx.x..xx.x.x.xx"
    for i, p in enumerate(patron):
        x = x0 + i
        if x > x1:
            break
        if p == 'x':
            c[y][x] = 'k'
            c[y + 1][x] = 'k' if (i % 3) else 'w'


def icono1():
    c = lienzo()
    # White card with a blue rounded border.
    rect(c, 1, 1, 30, 30, 'w')
    for x in range(3, 29):
        c[1][x] = c[30][x] = 'b'
    for y in range(3, 29):
        c[y][1] = c[y][30] = 'b'
    for (x, y) in [(2, 2), (29, 2), (2, 29), (29, 29)]:
        c[y][x] = 'b'
    for (x, y) in [(1, 1), (2, 1), (1, 2), (29, 1), (30, 1), (30, 2),
                   (1, 29), (1, 30), (2, 30), (30, 29), (29, 30), (30, 30)]:
        c[y][x] = ' '
    letras(c, 4, 27, 4)
    letras(c, 4, 27, 26)
    histograma(c, 4, 27, 23, 13, 'b')
    # Red arrow pointing down into the valley.
    valle = 16
    for y in range(8, 14):
        c[y][valle] = 'r'
        c[y][valle - 1] = 'r'
    for i, y in enumerate(range(14, 18)):
        for x in range(valle - 4 + i, valle + 4 - i):
            c[y][x] = 'r'
    return c


def icono110():
    c = lienzo()
    # A small grey picture in a green frame.
    rect(c, 5, 1, 26, 17, 'g')
    rect(c, 7, 3, 24, 15, 's')
    for y in range(3, 16):
        for x in range(7, 25):
            if (x - 12) ** 2 + (y - 9) ** 2 <= 12:
                c[y][x] = 'd'
            if (x - 20) ** 2 + (y - 11) ** 2 <= 6:
                c[y][x] = 'k'
            if y >= 13 and (x + y) % 3 == 0:
                c[y][x] = 'd'
            if (x - 19) ** 2 + (y - 5) ** 2 <= 2:
                c[y][x] = 'w'
    # A blue two-peaked histogram below it.
    histograma(c, 3, 28, 30, 10, 'b')
    return c


def escribe(nombre, c):
    usados = sorted({p for fila in c for p in fila})
    with open(nombre, 'w') as f:
        f.write('/* XPM */\nstatic const char* icono[] = {\n')
        f.write(f'"{LADO} {LADO} {len(usados)} 1",\n')
        for p in usados:
            f.write(f'"{p} c {PALETA[p]}",\n')
        f.write(',\n'.join('"' + ''.join(fila) + '"' for fila in c))
        f.write('\n};\n')


escribe('1.xpm', icono1())
escribe('110.xpm', icono110())
