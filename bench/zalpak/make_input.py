#!/usr/bin/env python3
"""Writes about 300 MB of backup-like input: SQLite tables, text, many small
files and already compressed data, in a folder with subfolders. Same content
on every run."""
import os, random, sqlite3, sys, zlib

root = sys.argv[1]
target_mb = int(sys.argv[2]) if len(sys.argv) > 2 else 300
rng = random.Random(6)
words = ("mouka cukr máslo vejce mléko droždí sůl tvaroh mák ořechy rohlík chléb "
         "koláč bábovka perník dodavatel příjemka prodej sklad inventura cena dph").split()

def text_block(lines):
    out = []
    for n in range(lines):
        out.append("%d;%s;%s;%d.%02d;%s\r\n" % (n, rng.choice(words), rng.choice(words),
                   rng.randint(0, 9999), rng.randint(0, 99), " ".join(rng.choices(words, k=6))))
    return "".join(out).encode("utf-8")

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)

mb = 1024 * 1024
share = target_mb * mb
# SQLite tables: about 40 %.
db_bytes = 0
n = 0
while db_bytes < share * 0.40:
    path = os.path.join(root, "sklady", "t%02d.db" % n)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    con = sqlite3.connect(path)
    con.execute("create table t (id integer, nazev text, skupina integer, cena real, datum text, pozn text)")
    rows = [(i, rng.choice(words) + " " + rng.choice(words), rng.randint(1, 40), rng.random() * 1000,
             "2024-%02d-%02d" % (rng.randint(1, 12), rng.randint(1, 28)), " ".join(rng.choices(words, k=5)))
            for i in range(rng.randint(50000, 200000))]
    con.executemany("insert into t values (?,?,?,?,?,?)", rows)
    con.commit()
    con.close()
    db_bytes += os.path.getsize(path)
    n += 1
# Text files (INI, CSV exports, logs): about 30 %, many small and a few large.
text_bytes = 0
n = 0
while text_bytes < share * 0.30:
    lines = rng.choice([20, 200, 2000, 20000, 100000])
    data = text_block(lines)
    write(os.path.join(root, "data", "txt%d" % (n % 7), "soubor%04d.txt" % n), data)
    text_bytes += len(data)
    n += 1
# Many small files (settings, exports, issue slips): 3,000 of 1 to 16 KB.
small_bytes = 0
for n in range(3000):
    data = text_block(rng.randint(10, 160))
    write(os.path.join(root, "data", "vydejky", "v%02d" % (n % 30), "vydejka%05d.txt" % n), data)
    small_bytes += len(data)
# Already compressed data: about 30 %, half random, half deflated text.
comp_bytes = 0
n = 0
while comp_bytes < share * 0.30:
    if n % 2:
        data = zlib.compress(text_block(40000), 9)
    else:
        data = rng.randbytes(rng.randint(1, 8) * mb)
    write(os.path.join(root, "archiv", "balik%03d.bin" % n), data)
    comp_bytes += len(data)
    n += 1
print("sqlite %.0f MB, text %.0f MB, small files %.0f MB, compressed %.0f MB"
      % (db_bytes / mb, text_bytes / mb, small_bytes / mb, comp_bytes / mb))
