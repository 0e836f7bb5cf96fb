#!/usr/bin/env python3
"""Writes the received values of the K=7 Viterbi example (viterbi_k7_soft.json).

The message is the 64 bits of the text "Viterbi!" (each character's 8 bits,
most significant first), followed by 6 zeros that return the encoder to
state 0. It is encoded with the rate-1/2 code of constraint length 7 and
generators 171 and 133 (octal; the first code bit of each step comes from
171), sent as BPSK (bit 0 as +1, bit 1 as -1) through a channel that adds
Gaussian noise of standard deviation SIGMA, and quantized to 3-bit soft
decisions: round((1 - r) / 2 * 7), kept within 0..7, so 0 is the surest 0
and 7 the surest 1, as the decoder reads soft decisions.

    python3 examples/make_k7_noise.py [--seed N] [--sigma S] [OUTPUT]

OUTPUT defaults to examples/viterbi_k7_received.txt; one line of 140 values.
The script prints the message and how many of the received values a hard
decision would get wrong. Only the Python standard library is used, and the
same seed always gives the same file.
"""
import argparse
import os
import random

GENERATORS = (0o171, 0o133)
MEMORY = 6


def message_bits(text="Viterbi!"):
    return [(ord(c) >> (7 - i)) & 1 for c in text for i in range(8)]


def encode(bits):
    state, out = 0, []
    for u in bits:
        register = (u << MEMORY) | state
        out += [bin(register & g).count("1") % 2 for g in GENERATORS]
        state = register >> 1
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--sigma", type=float, default=0.6)
    parser.add_argument("output", nargs="?", default=os.path.join(here, "viterbi_k7_received.txt"))
    args = parser.parse_args()

    rng = random.Random(args.seed)
    message = message_bits() + [0] * MEMORY
    code = encode(message)
    received = [(1.0 if c == 0 else -1.0) + rng.gauss(0.0, args.sigma) for c in code]
    soft = [min(7, max(0, round((1.0 - r) / 2.0 * 7.0))) for r in received]
    wrong = sum(1 for c, v in zip(code, soft) if (v >= 4) != (c == 1))
    with open(args.output, "w") as f:
        f.write(" ".join(str(v) for v in soft) + "\n")
    print("message:", " ".join(str(b) for b in message))
    print("hard-decision errors in the %d received values: %d" % (len(soft), wrong))


if __name__ == "__main__":
    main()
