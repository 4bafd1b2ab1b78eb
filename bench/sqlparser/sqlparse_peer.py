"""Times sqlparse formatting the SQL files of a folder; prints the seconds of one pass.

usage: sqlparse_peer.py CORPUS_DIR PASSES
"""
import os
import sys
import time

import sqlparse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import corpus_text  # noqa: E402


def main():
    folder, passes = sys.argv[1], int(sys.argv[2])
    texts = []
    for name in sorted(os.listdir(folder)):
        if name.endswith(".sql"):
            texts.append(corpus_text.read_statement(os.path.join(folder, name)))
    for text in texts:  # warm-up
        sqlparse.format(text, keyword_case="upper", reindent=True)
    best = None
    for _ in range(passes):
        start = time.perf_counter()
        for text in texts:
            sqlparse.format(text, keyword_case="upper", reindent=True)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print("%.9f" % best)


if __name__ == "__main__":
    main()
