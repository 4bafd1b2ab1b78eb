"""Times sqlglot reading the tables of the contract query with each search condition; prints the
seconds of the best pass.

usage: sqlglot_tables_peer.py PASSES QUERY_FILE CONDITIONS_FILE
"""
import sys
import time

import sqlglot
from sqlglot import exp


def main():
    passes = int(sys.argv[1])
    with open(sys.argv[2], "rb") as f:
        query = f.read().decode("utf-8")
    with open(sys.argv[3], "rb") as f:
        conditions = [c for c in f.read().decode("utf-8").splitlines() if c.strip()]
    texts = [query + "WHERE " + c for c in conditions]

    def run():
        n = 0
        for text in texts:
            tree = sqlglot.parse_one(text, read="tsql")
            n += sum(1 for _ in tree.find_all(exp.Table))
        return n

    run()  # warm-up
    best = None
    for _ in range(passes):
        start = time.perf_counter()
        run()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print("%.9f" % best)


if __name__ == "__main__":
    main()
