#!/usr/bin/env python3
"""Reference for the benchmark: sorts a list file in memory, the straightforward way.

Reads every 96-byte record, sorts them in the order the program produces (key,
then the first field, then the second, letters compared without regard to case,
ties broken by the bytes themselves) and writes them back over the file.
    reference_sort.py FILE
"""
import sys

RECORD = 96


def order(record):
    key, first = record[60:], record[:60]
    return key.upper() + first.upper() + key + first


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = f.read()
    whole = len(data) - len(data) % RECORD
    records = [data[i:i + RECORD] for i in range(0, whole, RECORD)]
    records.sort(key=order)
    with open(path, "r+b") as f:
        f.write(b"".join(records))


if __name__ == "__main__":
    main()
