#!/usr/bin/env python3
"""Writes the channel noise of the DBPSK link example (dbpsk_link.json).

The AWGN channel block draws no noise of its own: it adds s * n to its
signal, n read from its noise input, and s follows from Eb/No on the
assumption that n has unit power. For a complex signal that is complex
Gaussian noise with variance 1/2 in each part (for a real signal it would
be unit variance). This script writes COUNT such samples, one "re im" pair
per line, rounded to 4 decimals, from NumPy's legacy generator, whose
stream a seed fixes for good: the same seed always gives the same file.

    python3 examples/make_dbpsk_noise.py [--seed N] [--count COUNT] [OUTPUT]

OUTPUT defaults to examples/dbpsk_noise.txt. The script prints the mean
power of the noise it wrote.

It needs NumPy. ./scripts/setup installs Debian's python3-numpy, which
serves /usr/bin/python3; the python3 found first on PATH may be another
interpreter (pyenv's, say) without NumPy. Run by such an interpreter, the
script runs itself again with /usr/bin/python3, the same arguments and the
same output; where that one has no NumPy either, it stops with a message
that says what to do.
"""
import argparse
import os
import sys

# The interpreter for which ./scripts/setup installs NumPy.
SYSTEM_PYTHON = "/usr/bin/python3"
# Set for the second run: the interpreter the script was started with.
FIRST_PYTHON_VARIABLE = "CORVAN_EXAMPLE_FIRST_PYTHON"


def import_numpy():
    """NumPy, or a second run of this script under SYSTEM_PYTHON, or exit 1."""
    first = os.environ.pop(FIRST_PYTHON_VARIABLE, None)
    try:
        import numpy
        return numpy
    except ImportError:
        pass
    if first is None and os.access(SYSTEM_PYTHON, os.X_OK):
        os.environ[FIRST_PYTHON_VARIABLE] = sys.executable or "python3"
        sys.stdout.flush()
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, os.path.abspath(__file__)] + sys.argv[1:])
    tried = [first or sys.executable or "python3"]
    who = "which %s cannot import" % tried[0]
    if tried[0] != SYSTEM_PYTHON:
        who = "which neither %s nor %s can import" % (tried[0], SYSTEM_PYTHON)
    sys.exit("%s needs NumPy, %s. Run ./scripts/setup (it installs Debian's python3-numpy for %s), "
             "or run the script with a Python interpreter that has NumPy." % (os.path.basename(__file__), who, SYSTEM_PYTHON))


np = import_numpy()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seed", type=int, default=2024)
    parser.add_argument("--count", type=int, default=20000)
    parser.add_argument("output", nargs="?", default=os.path.join(here, "dbpsk_noise.txt"))
    args = parser.parse_args()

    rng = np.random.RandomState(args.seed)
    parts = rng.standard_normal((args.count, 2)) / np.sqrt(2.0)
    np.savetxt(args.output, parts, fmt="%.4f")
    print("mean noise power: %.4f" % np.mean(np.sum(np.round(parts, 4) ** 2, axis=1)))


if __name__ == "__main__":
    main()
