"""Times sqlglot on the contract query with each search condition; prints the seconds of the best
pass. "tables": parse and list the tables read. "describe": parse, take the qualifiers off the
WHERE's columns and write the condition back.

usage: sqlglot_peer.py tables|describe PASSES QUERY_FILE CONDITIONS_FILE
"""
import os
import sys
import time

import sqlglot
from sqlglot import exp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import corpus_text  # noqa: E402


def tables(tree):
    return sum(1 for _ in tree.find_all(exp.Table))


def describe(tree):
    where = tree.args.get("where")
    if where is None:
        return 0
    for column in where.find_all(exp.Column):
        column.set("table", None)
    return len(where.this.sql(dialect="tsql"))


def main():
    work = {"tables": tables, "describe": describe}[sys.argv[1]]
    passes = int(sys.argv[2])
    query = corpus_text.read_statement(sys.argv[3])
    with open(sys.argv[4], "rb") as f:
        conditions = [c for c in f.read().decode("utf-8").splitlines() if c.strip()]
    texts = [query + "WHERE " + c for c in conditions]

    def run():
        return sum(work(sqlglot.parse_one(text, read="tsql")) for text in texts)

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
