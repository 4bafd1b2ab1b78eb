"""The statement of a SQL corpus file: every byte before the line "-- expected --" and the line
break that ends the statement's last line (see tests/module/sqlparser/corpus/README.md)."""

SEPARATOR = b"-- expected --"


def statement(data):
    at = 0
    while True:
        at = data.find(SEPARATOR, at)
        if at < 0:
            return data
        end = at + len(SEPARATOR)
        if at > 0 and data[at - 1:at] == b"\n" and (
                end == len(data) or data[end:end + 1] == b"\n" or data[end:end + 2] == b"\r\n"):
            cut = at - 1
            if cut > 0 and data[cut - 1:cut] == b"\r":
                cut -= 1
            return data[:cut]
        at += 1


def read_statement(path):
    with open(path, "rb") as f:
        return statement(f.read()).decode("utf-8")
