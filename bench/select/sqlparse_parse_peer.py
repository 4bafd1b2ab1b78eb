"""Times sqlparse parsing SQL files; prints the seconds of the best pass over all of them.

usage: sqlparse_parse_peer.py PASSES FILE...
"""
import os
import sys
import time

import sqlparse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import corpus_text  # noqa: E402


def main():
    passes = int(sys.argv[1])
    texts = []
    for name in sys.argv[2:]:
        texts.append(corpus_text.read_statement(name))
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
