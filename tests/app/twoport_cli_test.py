"""`kalvero twoport` against an independent network library (scikit-rf) and formulas written
apart here.

Arguments: path of the kalvero binary, source dir.
A random active two-port (and its noise parameters) is written by scikit-rf as a Touchstone
file in each of its forms, and by this test as normalised Z, Y, H and G data (the library's
own conversions of the same S) and as a version 2 file at two port references. The program's
S at fo, interpolated between the file's points, must be the library's linear interpolation
renormalised to --z0; its K the library's; mu, mu', |Delta|, the conjugate match, G_Tmax and
the stability circles the textbook formulas as written below; a point of each gain and noise
circle must give that gain (from the S matrix) and that noise figure (the library's noise
figure of a source reflection). The text form must say what the JSON says, and bad files and
bad command lines exit 2 with one line on stderr that names the line and nothing on stdout.
"""

import json
import os
import subprocess
import sys
import tempfile

import numpy as np

# scikit-rf 0.15 still uses the aliases that numpy 1.24 removed.
np.complex = complex
np.float = float
import skrf  # noqa: E402

TOLERANCE = 1e-9
FILE_GHZ = [1.0, 1.5, 2.0, 2.5]
WORKING_MHZ = [1000.0, 1730.0, 2250.0, 2500.0]


def run(kalvero, *args):
    return subprocess.run([kalvero, *args], capture_output=True, text=True)


def device(seed):
    """A transistor-like S matrix at each frequency of the file, and noise parameters."""
    rng = np.random.default_rng(seed)
    n = len(FILE_GHZ)
    polar = lambda mag, deg: mag * np.exp(1j * np.radians(deg))  # noqa: E731
    s = np.zeros((n, 2, 2), complex)
    s[:, 0, 0] = polar(rng.uniform(0.5, 0.9, n), rng.uniform(-170, -40, n))
    s[:, 0, 1] = polar(rng.uniform(0.02, 0.1, n), rng.uniform(20, 80, n))
    s[:, 1, 0] = polar(rng.uniform(1.5, 5.0, n), rng.uniform(40, 160, n))
    s[:, 1, 1] = polar(rng.uniform(0.3, 0.8, n), rng.uniform(-90, -20, n))
    noise = np.column_stack([np.array(FILE_GHZ), rng.uniform(0.5, 2.0, n),
                             rng.uniform(0.2, 0.7, n), rng.uniform(30, 170, n),
                             rng.uniform(0.1, 0.6, n)])
    return s, noise


def write_matrix_file(path, kind, values, reference, noise=None):
    """A version 1 file of normalised matrices in RI, in the order N11 N21 N12 N22."""
    with open(path, "w") as f:
        f.write(f"# GHz {kind} RI R {reference}\n")
        for ghz, m in zip(FILE_GHZ, values):
            row = [m[0, 0], m[1, 0], m[0, 1], m[1, 1]]
            f.write(f"{ghz!r} " + " ".join(f"{v.real!r} {v.imag!r}" for v in row) + "\n")
        if noise is not None:
            for line in noise:
                f.write(" ".join(repr(float(v)) for v in line) + "\n")


def library_network(s, noise, reference):
    freq = skrf.Frequency.from_f(np.array(FILE_GHZ), unit="ghz")
    net = skrf.Network(frequency=freq, s=s, z0=reference)
    return net


def interpolated(s, mhz):
    """The library's linear interpolation in re and im, the nearest point outside."""
    f = np.array(FILE_GHZ) * 1e3
    out = np.zeros((2, 2), complex)
    for i in range(2):
        for j in range(2):
            out[i, j] = (np.interp(mhz, f, s[:, i, j].real) + 1j * np.interp(mhz, f, s[:, i, j].imag))
    return out


def renormalised(s, from_ohm, to_ohm):
    net = skrf.Network(frequency=skrf.Frequency.from_f([1.0], unit="ghz"),
                       s=s.reshape(1, 2, 2), z0=from_ohm)
    net.renormalize(to_ohm)
    return net.s[0]


def pair(v):
    return complex(v[0], v[1])


def textbook(s):
    """The figures as the textbook writes them (Pozar 11.3, 12.3; Edwards and Sinsky)."""
    s11, s12, s21, s22 = s[0, 0], s[0, 1], s[1, 0], s[1, 1]
    d = s11 * s22 - s12 * s21
    loop = abs(s12 * s21)
    k = (1 - abs(s11) ** 2 - abs(s22) ** 2 + abs(d) ** 2) / (2 * loop)
    out = {
        "mu": (1 - abs(s11) ** 2) / (abs(s22 - d * np.conj(s11)) + loop),
        "mu_prime": (1 - abs(s22) ** 2) / (abs(s11 - d * np.conj(s22)) + loop),
        "delta_mag": abs(d),
        "k": k,
    }
    cl = np.conj(s22 - d * np.conj(s11)) / (abs(s22) ** 2 - abs(d) ** 2)
    rl = loop / abs(abs(s22) ** 2 - abs(d) ** 2)
    cs = np.conj(s11 - d * np.conj(s22)) / (abs(s11) ** 2 - abs(d) ** 2)
    rs = loop / abs(abs(s11) ** 2 - abs(d) ** 2)
    out["load_stability"] = (cl, rl)
    out["source_stability"] = (cs, rs)
    if k > 1 and abs(d) < 1:
        b1 = 1 + abs(s11) ** 2 - abs(s22) ** 2 - abs(d) ** 2
        b2 = 1 + abs(s22) ** 2 - abs(s11) ** 2 - abs(d) ** 2
        c1 = s11 - d * np.conj(s22)
        c2 = s22 - d * np.conj(s11)
        gs = (b1 - np.sqrt(b1 ** 2 - 4 * abs(c1) ** 2)) / (2 * c1)
        gl = (b2 - np.sqrt(b2 ** 2 - 4 * abs(c2) ** 2)) / (2 * c2)
        out["gamma_ms"], out["gamma_ml"] = gs, gl
        out["gt_max_db"] = 10 * np.log10(abs(s21 / s12) * (k - np.sqrt(k * k - 1)))
        out["max_gain_db"] = out["gt_max_db"]
    else:
        out["gamma_ms"] = out["gamma_ml"] = out["gt_max_db"] = None
        out["max_gain_db"] = 10 * np.log10(abs(s21 / s12))
    return out


def available_gain_db(s, gs):
    s11, s12, s21, s22 = s[0, 0], s[0, 1], s[1, 0], s[1, 1]
    gout = s22 + s12 * s21 * gs / (1 - s11 * gs)
    return 10 * np.log10(abs(s21) ** 2 * (1 - abs(gs) ** 2) /
                         (abs(1 - s11 * gs) ** 2 * (1 - abs(gout) ** 2)))


def close(a, b, what):
    assert abs(a - b) <= TOLERANCE * max(1.0, abs(b)), (what, a, b)


def check_figures(kalvero, path, s_file, reference, mhz, z0, noise=None):
    args = [path, "--fo", repr(mhz), "--gain", "8", "--format", "json"]
    if z0 is not None:
        args += ["--z0", repr(z0)]
    if noise is not None:
        args += ["--nf", "3"]
    r = run(kalvero, "twoport", *args)
    assert r.returncode == 0 and r.stderr == "", (path, mhz, r.stderr)
    j = json.loads(r.stdout)
    s = interpolated(s_file, mhz)
    if z0 is not None and z0 != reference:
        s = renormalised(s, reference, z0)
    for name, (i, k) in {"s11": (0, 0), "s12": (0, 1), "s21": (1, 0), "s22": (1, 1)}.items():
        close(pair(j["s"][name]), s[i, k], (path, mhz, name))
    # K as the library computes it.
    net = skrf.Network(frequency=skrf.Frequency.from_f([1.0], unit="ghz"), s=s.reshape(1, 2, 2),
                       z0=z0 or reference)
    close(j["k"], float(net.stability[0]), (path, mhz, "k"))
    expected = textbook(s)
    for name in ("mu", "mu_prime", "delta_mag", "max_gain_db"):
        close(j[name], expected[name], (path, mhz, name))
    for name in ("load_stability", "source_stability"):
        centre, radius = expected[name]
        close(pair(j[name]["centre"]), centre, (path, mhz, name))
        close(j[name]["radius"], radius, (path, mhz, name))
    for name in ("gamma_ms", "gamma_ml", "gt_max_db"):
        if expected[name] is None:
            assert j[name] is None, (path, mhz, name)
        else:
            got = pair(j[name]) if name != "gt_max_db" else j[name]
            close(got, expected[name], (path, mhz, name))
    if j["gain_circle"] is not None:
        c, radius = pair(j["gain_circle"]["centre"]), j["gain_circle"]["radius"]
        for a in np.linspace(0, 2 * np.pi, 7):
            close(available_gain_db(s, c + radius * np.exp(1j * a)), 8.0, (path, mhz, "gain"))
    if noise is not None:
        # The library's noise figure of a source on the circle, at the program's Z0.
        nf = noise_network(s_file, noise, reference, mhz)
        assert j["noise_circle"] is not None, (path, mhz)
        c, radius = pair(j["noise_circle"]["centre"]), j["noise_circle"]["radius"]
        z0_here = z0 or reference
        for a in np.linspace(0, 2 * np.pi, 5):
            g = c + radius * np.exp(1j * a)
            z = z0_here * (1 + g) / (1 - g)
            close(10 * np.log10(nf(z)), 3.0, (path, mhz, "noise"))
    return j, r


def noise_network(s_file, noise, reference, mhz):
    """The library's noise figure at a source impedance, its noise parameters at mhz."""
    freq = skrf.Frequency.from_f([mhz], unit="mhz")
    f = noise[:, 0] * 1e3
    fmin_db = np.interp(mhz, f, noise[:, 1])
    opt = noise[:, 2] * np.exp(1j * np.radians(noise[:, 3]))
    g_opt = np.interp(mhz, f, opt.real) + 1j * np.interp(mhz, f, opt.imag)
    rn = np.interp(mhz, f, noise[:, 4]) * reference
    net = skrf.Network(frequency=freq, s=interpolated(s_file, mhz).reshape(1, 2, 2), z0=reference)
    net.set_noise_a(freq, nfmin_db=fmin_db, gamma_opt=g_opt, rn=rn)
    return lambda z: float(np.real(net.nf(z)[0]))


def text_agrees(kalvero, path, mhz, j, extra):
    r = run(kalvero, "twoport", path, "--fo", repr(mhz), "--gain", "8", *extra)
    assert r.returncode == 0, r.stderr
    rows = {line.split(" ")[0]: line.split(" ")[1:] for line in r.stdout.splitlines()}
    assert float(rows["k"][0]) == j["k"]
    assert float(rows["mu_prime"][0]) == j["mu_prime"]
    if j["gamma_ms"] is None:
        assert rows["gamma_ms"] == ["refused"] and rows["gt_max_db"] == ["refused"]
    else:
        assert [float(v) for v in rows["gamma_ms"]] == j["gamma_ms"]
        assert float(rows["gt_max_db"][0]) == j["gt_max_db"]
    load = rows["load_stability"]
    assert [float(load[1]), float(load[2])] == j["load_stability"]["centre"]
    assert float(load[4]) == j["load_stability"]["radius"]
    assert load[6] == j["load_stability"]["unstable"]


def file_cases(directory, s, noise, reference):
    """The same device in every form: (path, noise data written)."""
    net = library_network(s, noise, reference)
    cases = []
    for form in ("ri", "ma", "db"):
        base = os.path.join(directory, f"device_{form}")
        net.write_touchstone(base, form=form)
        cases.append(base + ".s2p")
    for kind, convert in (("Z", skrf.network.s2z), ("Y", skrf.network.s2y),
                          ("H", skrf.network.s2h)):
        values = convert(s, reference)
        if kind == "Z":
            values = values / reference
        elif kind == "Y":
            values = values * reference
        else:
            values = values * np.array([[1 / reference, 1], [1, reference]])
        path = os.path.join(directory, f"device_{kind}.s2p")
        write_matrix_file(path, kind, values, reference)
        cases.append(path)
    # G: the inverse of H.
    h = skrf.network.s2h(s, reference) * np.array([[1 / reference, 1], [1, reference]])
    path = os.path.join(directory, "device_G.s2p")
    write_matrix_file(path, "G", np.linalg.inv(h), reference)
    cases.append(path)
    return cases


def bad_files(kalvero, directory):
    cases = [
        ("# GHz S RI R 50\n1 0.1 0\n", "line 2"),
        ("# GHz S RI R 50\n1 0 0 1 0 1 0 0 0\n0.5 0 0 1 0 1 0 0 0\n", "line 3"),
        ("# GHz S RI R 50\n1 0 0 1 0 1 0 0 0\n1 1.5 x 90 0.4\n", "line 3"),
        ("# GHz S RI R (50+5j)\n1 0 0 1 0 1 0 0 0\n", "line 1"),
    ]
    for text, line in cases:
        path = os.path.join(directory, "bad.s2p")
        open(path, "w").write(text)
        r = run(kalvero, "twoport", path, "--fo", "1000")
        assert r.returncode == 2 and r.stdout == "", (text, r.returncode, r.stdout)
        assert len(r.stderr.splitlines()) == 1 and line in r.stderr, (text, r.stderr)
    good = os.path.join(directory, "good.s2p")
    open(good, "w").write("# GHz S RI R 50\n1 0 0 1 0 1 0 0 0\n")
    for args in (["--fo", "0"], ["--fo", "x"], [], ["--fo", "1", "--fo", "2"],
                 ["--fo", "1000", "--nf", "2"], ["--fo", "1000", "--z0", "-5"],
                 ["--fo", "1000", "--gain", "many"], ["--fo", "1000", "--format", "xml"]):
        r = run(kalvero, "twoport", good, *args)
        assert r.returncode == 2 and r.stdout == "" and len(r.stderr.splitlines()) == 1, (
            args, r.returncode, r.stderr)
    r = run(kalvero, "twoport", os.path.join(directory, "missing.s2p"), "--fo", "1000")
    assert r.returncode == 2 and r.stdout == "" and len(r.stderr.splitlines()) == 1
    # Outside the file: the nearest point, said on stderr, and the figures still printed.
    r = run(kalvero, "twoport", good, "--fo", "3000")
    assert r.returncode == 0 and "covers 1000 to 1000 MHz only: above" in r.stderr, r.stderr


def main():
    kalvero = sys.argv[1]
    checked = 0
    with tempfile.TemporaryDirectory() as directory:
        for seed, reference, z0 in ((1, 50.0, None), (2, 75.0, 50.0), (3, 50.0, 25.0)):
            s, noise = device(seed)
            for path in file_cases(directory, s, noise, reference):
                for mhz in WORKING_MHZ:
                    j, _ = check_figures(kalvero, path, s, reference, mhz, z0)
                    checked += 1
                text_agrees(kalvero, path, WORKING_MHZ[-1], j, [] if z0 is None else ["--z0", repr(z0)])
            # With noise data, version 1 after the points (S as the library wrote it in RI).
            path = os.path.join(directory, "noisy.s2p")
            write_matrix_file(path, "S", s, reference, noise)
            for mhz in WORKING_MHZ:
                check_figures(kalvero, path, s, reference, mhz, z0, noise)
                checked += 1
        # A version 2 file at two references comes to port 1's.
        s, _ = device(4)
        path = os.path.join(directory, "two_refs.ts")
        with open(path, "w") as f:
            f.write("[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 2\n"
                    "[Two-Port Data Order] 12_21\n[Number of Frequencies] 4\n"
                    "[Reference] 50 75\n[Network Data]\n")
            for ghz, m in zip(FILE_GHZ, s):
                row = [m[0, 0], m[0, 1], m[1, 0], m[1, 1]]
                f.write(f"{ghz!r} " + " ".join(f"{v.real!r} {v.imag!r}" for v in row) + "\n")
            f.write("[End]\n")
        net = skrf.Network(frequency=skrf.Frequency.from_f(np.array(FILE_GHZ), unit="ghz"), s=s,
                           z0=np.array([[50.0, 75.0]] * len(FILE_GHZ)))
        net.renormalize(50.0)
        check_figures(kalvero, path, net.s, 50.0, 1730.0, None)
        bad_files(kalvero, directory)
    print(checked, "two-port figures agree with the library and the textbook formulas")


if __name__ == "__main__":
    main()
