#!/usr/bin/env python3
"""Writes examples/dir.lst: 40 entries of a staff directory, in no order.

Each record is 96 bytes: the office address (30), the phone and room (30) and
the key, "Surname, Given name" (36), each padded with blanks. The output is the
same on every run, so the committed file can be checked against this script.
"""
import os

PEOPLE = [
    ("Okafor", "Chinedu"), ("Lindqvist", "Maja"), ("Abernathy", "Rose"),
    ("Tanaka", "Hiroshi"), ("Moreau", "Claire"), ("Kowalski", "Piotr"),
    ("Zimmermann", "Jonas"), ("Haddad", "Layla"), ("Brennan", "Siobhan"),
    ("Castillo", "Mateo"), ("Nguyen", "Linh"), ("Ferreira", "Beatriz"),
    ("Ivanova", "Daria"), ("MacLeod", "Ewan"), ("Rossi", "Giulia"),
    ("Achebe", "Ngozi"), ("Weber", "Lukas"), ("Yilmaz", "Emre"),
    ("Dubois", "Antoine"), ("O'Connell", "Aoife"), ("Petrov", "Nikolai"),
    ("Sato", "Yui"), ("Gallagher", "Liam"), ("Novak", "Tereza"),
    ("Eriksen", "Sofie"), ("Bauer", "Anna"), ("Vargas", "Lucia"),
    ("Kim", "Min-jun"), ("Fitzgerald", "Nora"), ("Haugen", "Ingrid"),
    ("Alvarez", "Diego"), ("Schmidt", "Felix"), ("Duarte", "Ines"),
    ("Quinn", "Declan"), ("Jansen", "Femke"), ("Mbeki", "Thabo"),
    ("Larsen", "Henrik"), ("Costa", "Rafael"), ("Chen", "Wei"),
    ("Underwood", "Grace"),
]
STREETS = ["Harbour Road", "Mill Lane", "Station Street", "Church Walk",
           "Queens Parade", "Orchard Close", "Bridge Street", "Park Avenue"]
TOWNS = ["Kingsbridge", "Ashford", "Millbrook", "Westerly", "Fenwick"]


def field(text, width):
    data = text.encode("ascii")
    assert len(data) <= width, text
    return data.ljust(width, b" ")


def main():
    records = []
    for n, (surname, given) in enumerate(PEOPLE):
        address = f"{12 + n * 7} {STREETS[n % len(STREETS)]}, {TOWNS[n % len(TOWNS)]}"
        phone = f"Tel 01632 {960000 + n * 137:06d} Rm {100 + n * 3}"
        key = f"{surname}, {given}"
        records.append(field(address, 30) + field(phone, 30) + field(key, 36))
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dir.lst")
    with open(out, "wb") as f:
        f.write(b"".join(records))


if __name__ == "__main__":
    main()
