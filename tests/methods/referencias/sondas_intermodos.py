#!/usr/bin/python3
"""Writes sondas_intermodos.tsv: ImageJ 1.53t's Intermodes level (as a first
white level, t + 1) on small made histograms, each showing one convention of
its reading (which levels are smoothed, when the counts are first looked at,
what a maximum is, how the midpoint is rounded). A cell "x1" is a give-up
with t = 0, as in niveles.tsv.

Usage: sondas_intermodos.py   (needs the Debian package imagej; the test
suite never runs this)."""
import os
import subprocess
import tempfile

AQUI = os.path.dirname(os.path.abspath(__file__))
IJ_JAR = "/usr/share/java/ij.jar"

# (name, {level: count}).
RACIMO = {37: 1, 40: 1, 45: 1}
PENDIENTE = {0: 1, 101: 10, 150: 10, **{g: 9 for g in range(151, 161)}, 255: 1}
SONDAS = [
    ("dos_40_45", {40: 1, 45: 1}),
    ("dos_40_46", {40: 1, 46: 1}),
    ("dos_100_104", {100: 5, 104: 5}),
    ("dos_100_105", {100: 5, 105: 5}),
    ("dos_100x1_105x1000", {100: 1, 105: 1000}),
    ("dos_100x1_106x1000", {100: 1, 106: 1000}),
    ("tres_20_50_80", {20: 1, 50: 1, 80: 1}),
    ("cuatro_20_50_80_110", {20: 1, 50: 1, 80: 1, 110: 1}),
    ("racimo", RACIMO),
    ("racimo_x1000", {g: 1000 * n for g, n in RACIMO.items()}),
    ("racimo_92", {**RACIMO, 92: 1}),
    ("racimo_255x1000", {**RACIMO, 255: 1000}),
    ("racimo_0", {0: 1, **RACIMO}),
    ("racimo_92_200", {**RACIMO, 92: 1, 200: 1}),
    ("pendiente", PENDIENTE),
]


def main():
    lineas = []
    for _, cuentas in SONDAS:
        h = [0] * 256
        for g, n in cuentas.items():
            h[g] = n
        lineas.append(" ".join(map(str, h)) + "\n")
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(["javac", "-d", tmp, "-cp", IJ_JAR, os.path.join(AQUI, "NivelesImageJ.java")],
                       check=True)
        salida = subprocess.run(
            ["java", "-Djava.awt.headless=true", "-cp", IJ_JAR + os.pathsep + tmp, "NivelesImageJ",
             "Intermodes"], input="".join(lineas), capture_output=True, text=True,
            check=True).stdout.splitlines()
    assert len(salida) == len(SONDAS)
    with open(os.path.join(AQUI, "sondas_intermodos.tsv"), "w") as f:
        f.write("# ImageJ 1.53t Intermodes on made histograms (first white level; x1: no "
                "threshold found, t = 0), written by sondas_intermodos.py.\n")
        for (nombre, cuentas), celda in zip(SONDAS, salida):
            if celda.startswith("x"):
                assert celda.endswith("(0)"), celda
                nivel = "x1"
            else:
                nivel = str(int(celda) + 1)
            texto = ",".join(f"{g}:{n}" for g, n in sorted(cuentas.items()))
            f.write(f"{nombre}\t{texto}\t{nivel}\n")


if __name__ == "__main__":
    main()
