"""Lossy inductors and capacitors against an independent network library (scikit-rf).

Arguments: path of the kalvero binary (the ladder_eval tool sits beside it), source dir.
Random ladders of series and shunt L and C, each with a Q0 by one of its laws, are built
twice: as text for ladder_eval, and as scikit-rf's lumped elements (an inductor or capacitor
with a resistor in series, in the line or in a shunt branch to ground). The input reflection
coefficients must agree over a sweep, by both engine paths, and so must the efficiency: the
library's from the two-port's S-parameters and the load, as the power the load takes over
the power that enters. Then the match of a 10 ohm load to 50 ohm at 10 MHz, with the
figures the program's users are told.
"""

import os
import random
import subprocess
import sys

import numpy as np

# scikit-rf 0.15 still uses the aliases that numpy 1.24 removed.
np.complex = complex
np.float = float
import skrf  # noqa: E402
from skrf.media import DefinedGammaZ0  # noqa: E402

PROGRAM_PI = 3.1415927
Z0 = 50.0
# The engine writes omega as 2 x 3.1415927 x f: L and C scaled by this give the library the
# same reactances.
OMEGA_RATIO = PROGRAM_PI / np.pi
TOLERANCE = 1e-9
LAWS = {"L": ["constant-q", "constant-r", "skin"], "C": ["constant-q", "constant-esr"]}


def tool_path(kalvero_binary):
    path = os.path.join(os.path.dirname(os.path.abspath(kalvero_binary)), "ladder_eval")
    if not os.path.exists(path):
        sys.exit(f"ladder_eval not found beside {kalvero_binary}: build the ladder_eval target")
    return path


def engine(tool, ladder, start, freqs, statement, sweep=False):
    lines = [f"z0 {Z0!r}", f"start {start.real!r} {start.imag!r}"]
    for (t, conn, value, loss) in ladder:
        lines.append(f"element {t} {conn} {value!r}")
        if loss:
            q0, f0, law = loss
            lines.append(f"lossy {q0!r} {f0!r} {law}")
    lines.append(statement + " " + " ".join(repr(f) for f in freqs))
    out = subprocess.run([tool] + (["--sweep"] if sweep else []), input="\n".join(lines) + "\n",
                         capture_output=True, text=True, check=True).stdout
    rows = [line.split() for line in out.splitlines() if line.strip()]
    if statement == "fo":
        return np.array([complex(float(re), float(im)) for (_, re, im) in rows])
    return np.array([np.nan if e == "-" else float(e) for (_, e) in rows])


def reactance(t, value, f_mhz):
    w = 2 * PROGRAM_PI * f_mhz
    return w * value if t == "L" else -1.0 / (w * value * 1e-6)


def loss_resistance(t, value, loss, f_mhz):
    """The series R each law gives, from the issue's definitions."""
    q0, f0, law = loss
    if law == "constant-q":
        return abs(reactance(t, value, f_mhz)) / q0
    r0 = abs(reactance(t, value, f0)) / q0
    return r0 * np.sqrt(f_mhz / f0) if law == "skin" else r0


def library_element(media, freq, element):
    t, conn, value, loss = element
    f_mhz = freq.f / 1e6
    if t == "L":
        part = media.inductor(value * 1e-6 * OMEGA_RATIO)
    else:
        part = media.capacitor(value * 1e-12 * OMEGA_RATIO)
    if loss:
        part = part ** media.resistor(loss_resistance(t, value, loss, f_mhz))
    if conn == "S":
        return part
    return media.shunt(part ** media.short())


def library(ladder, start, freqs):
    """Γ at the input and the efficiency, from the ladder's two-port and its load."""
    freq = skrf.Frequency.from_f(np.array(freqs), unit="mhz")
    media = DefinedGammaZ0(frequency=freq, z0=Z0, Z0=Z0)
    two = None
    for element in ladder:  # element 1 at the load, the last at the generator
        e = library_element(media, freq, element)
        two = e if two is None else e ** two
    s = two.s
    gl = start
    b2 = s[:, 1, 0] / (1 - s[:, 1, 1] * gl)  # with a1 = 1
    gin = s[:, 0, 0] + s[:, 0, 1] * gl * b2
    delivered = np.abs(b2) ** 2 * (1 - abs(gl) ** 2)
    entering = 1 - np.abs(gin) ** 2
    return gin, delivered / entering


def random_element(rng):
    t = rng.choice("LC")
    value = rng.uniform(0.05, 5.0) if t == "L" else rng.uniform(5, 800)
    loss = None
    if rng.random() < 0.85:
        loss = (rng.uniform(5, 500), rng.uniform(0.5, 40.0), rng.choice(LAWS[t]))
    return (t, rng.choice("SP"), value, loss)


def worst(a, b):
    return float(np.max(np.abs(a - b)))


def main():
    tool = tool_path(sys.argv[1])
    rng = random.Random(20261226)
    freqs = [1.0, 3.7, 7.1, 10.0, 14.2, 21.0, 29.9]
    failed = False
    largest = {"gamma": 0.0, "efficiency": 0.0}
    laws_seen = set()
    for trial in range(150):
        ladder = [random_element(rng) for _ in range(rng.randint(1, 8))]
        laws_seen |= {(e[0], e[3][2]) for e in ladder if e[3]}
        # A passive load, so that power enters.
        start = complex(rng.uniform(-0.7, 0.7), rng.uniform(-0.6, 0.6))
        theirs_gamma, theirs_eff = library(ladder, start, freqs)
        for sweep in (False, True):
            ours = engine(tool, ladder, start, freqs, "fo", sweep)
            largest["gamma"] = max(largest["gamma"], worst(ours, theirs_gamma))
            if worst(ours, theirs_gamma) > TOLERANCE:
                print(f"trial {trial} ({'sweep' if sweep else 'ladder'}): Γ {ours} against "
                      f"{theirs_gamma} for {ladder}, start {start}")
                failed = True
        ours_eff = engine(tool, ladder, start, freqs, "power")
        # Near full reflection both sides divide by the little power that enters, 1 - |Γ|²,
        # and the rounding grows as it shrinks.
        scaled = np.abs(ours_eff - theirs_eff) * (1 - np.abs(theirs_gamma) ** 2)
        largest["efficiency"] = max(largest["efficiency"], float(np.max(scaled)))
        if not np.all(np.isfinite(ours_eff)) or np.max(scaled) > TOLERANCE:
            print(f"trial {trial}: efficiency {ours_eff} against {theirs_eff} for {ladder}")
            failed = True
    print(f"largest |difference|: Γ {largest['gamma']:.3e}, "
          f"efficiency x (1 - |Γ|²) {largest['efficiency']:.3e}")
    if len(laws_seen) != 5:
        print(f"not every law was drawn: {sorted(laws_seen)}")
        failed = True

    # The match: series 318.3 nH at the load, shunt 636.6 pF, 10 ohm load at 50 ohm.
    load = (10.0 - Z0) / (10.0 + Z0)
    for cap_q0, want_gamma, want_eff in ((None, 0.0099, 0.9804), (1000.0, 0.0105, 0.9785)):
        ladder = [("L", "S", 0.3183, (100.0, 10.0, "constant-q")),
                  ("C", "P", 636.6, (cap_q0, 10.0, "constant-q") if cap_q0 else None)]
        ours_gamma = engine(tool, ladder, load, [10.0], "fo")[0]
        ours_eff = engine(tool, ladder, load, [10.0], "power")[0]
        theirs_gamma, theirs_eff = library(ladder, load, [10.0])
        print(f"capacitor Q0 {cap_q0}: |Γ| {abs(ours_gamma):.5f} (library "
              f"{abs(theirs_gamma[0]):.5f}), efficiency {ours_eff:.5f} (library "
              f"{theirs_eff[0]:.5f}, {-10 * np.log10(theirs_eff[0]):.4f} dB)")
        for got in (abs(ours_gamma), abs(theirs_gamma[0])):
            if abs(got - want_gamma) > 5e-5:
                print(f"|Γ| {got} is not {want_gamma}")
                failed = True
        for got in (ours_eff, theirs_eff[0]):
            if abs(got - want_eff) > 5e-5:
                print(f"efficiency {got} is not {want_eff}")
                failed = True
        if cap_q0 is None and abs(-10 * np.log10(theirs_eff[0]) - 0.086) > 5e-4:
            print("the inductor's loss is not 0.086 dB")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
