"""Times sqlparse parsing SQL files; prints the seconds of the best pass over all of them.

usage: sqlparse_parse_peer.py PASSES FILE...
"""
import sys
import time

import sqlparse


def main():
    passes = int(sys.argv[1])
    texts = []
    for name in sys.argv[2:]:
        with open(name, "rb") as f:
            texts.append(f.read().decode("utf-8"))
    for text in texts:  # warm-up
        sqlparse.parse(text)
    best = None
    for _ in range(passes):
        start = time.perf_counter()
        for text in texts:
            sqlparse.parse(text)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print("%.9f" % best)


if __name__ == "__main__":
    main()
