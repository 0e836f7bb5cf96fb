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
"""
import argparse
import os

import numpy as np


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
