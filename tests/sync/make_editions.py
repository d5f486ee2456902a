"""The NTA's editions as the sync tests' sites serve them, from August 2026 to
February 2027: the corporate register's full editions (made on the month's
last weekday; the national file of 2026-10-30 in two parts) and a day's
differences for each weekday that is no holiday; the invoice issuers'
register's full editions (dated the month's last day, published on the next
month's first business day) and their differences. Every row comes from the
NTA-shaped generators (nta_generator, invoice_generator); each file is zipped
as the NTA zips them, with a stand-in signature (X.csv.asc) beside it, and a
Shift_JIS national file and an XML one beside the Unicode one, as the
corporate site offers them. editions.json says what is where."""

import datetime
import json
import os
import subprocess
import zipfile

HOLIDAYS = {datetime.date(2026, 9, 21), datetime.date(2026, 9, 22), datetime.date(2026, 9, 23),
            datetime.date(2026, 10, 12), datetime.date(2026, 11, 3), datetime.date(2026, 11, 23),
            datetime.date(2026, 12, 29), datetime.date(2026, 12, 30), datetime.date(2026, 12, 31),
            datetime.date(2027, 1, 1), datetime.date(2027, 1, 11), datetime.date(2027, 2, 11)}
FIRST_DAY = datetime.date(2026, 8, 3)
LAST_DAY = datetime.date(2027, 2, 12)
MONTHS = [(2026, 8), (2026, 9), (2026, 10), (2026, 11), (2026, 12), (2027, 1)]
SPLIT_NATIONAL = datetime.date(2026, 10, 30)
CORPORATE_ROWS = 400
INVOICE_ROWS = 600

SIGNATURE = b"-----BEGIN PGP SIGNATURE-----\n\nA stand-in for the NTA's signature, made by the tests.\n" \
            b"-----END PGP SIGNATURE-----\n"


def business_day(day):
    return day.weekday() < 5 and day not in HOLIDAYS


def month_end(year, month):
    first_next = datetime.date(year + (month == 12), month % 12 + 1, 1)
    return first_next - datetime.timedelta(days=1)


def corporate_edition_day(year, month):
    """The month's last weekday that is no holiday and not 12/29-31."""
    day = month_end(year, month)
    while not business_day(day) or (day.month == 12 and day.day >= 29):
        day -= datetime.timedelta(days=1)
    return day


def first_business_day_after(day):
    day += datetime.timedelta(days=1)
    while not business_day(day) or (day.month == 1 and day.day <= 3):
        day += datetime.timedelta(days=1)
    return day


def ymd(day):
    return day.strftime("%Y%m%d")


def zip_pair(path, entry, data):
    """A zip of `entry` (deflated) and its signature (stored), as the NTA's."""
    with zipfile.ZipFile(path, "w") as archive:
        archive.writestr(entry, data, compress_type=zipfile.ZIP_DEFLATED)
        archive.writestr(entry + ".asc", SIGNATURE, compress_type=zipfile.ZIP_STORED)


class Generators:
    def __init__(self, nta, invoice, emulator, work):
        self.nta, self.invoice, self.emulator, self.work = nta, invoice, emulator, work

    def run(self, program, args, stdin=None):
        command = ([self.emulator] if self.emulator else []) + [program] + args
        return subprocess.run(command, input=stdin, stdout=subprocess.PIPE, check=True, cwd=self.work).stdout


def make_corporate(gen, out, rows=CORPORATE_ROWS, months=MONTHS):
    listing = {"full": {}, "diff": {}}
    for sub in ("full", "sjis", "xml", "diff"):
        os.makedirs(os.path.join(out, "corporate", sub), exist_ok=True)
    numbers = []
    for year, month in months:
        day = corporate_edition_day(year, month)
        csv = gen.run(gen.nta, ["--rows", str(rows), "--date", day.isoformat()])
        if not numbers:
            numbers = [line.split(b",")[1].decode() for line in csv.splitlines()]
        lines = csv.splitlines(keepends=True)
        parts = [lines[:len(lines) // 2], lines[len(lines) // 2:]] if day == SPLIT_NATIONAL else [lines]
        names = []
        for i, part in enumerate(parts, 1):
            stem = "00_zenkoku_all_" + ymd(day) + ("_%02d" % i if len(parts) > 1 else "")
            data = b"".join(part)
            zip_pair(os.path.join(out, "corporate", "full", stem + ".zip"), stem + ".csv", data)
            # The same name, in Shift_JIS, and the XML edition's.
            zip_pair(os.path.join(out, "corporate", "sjis", stem + ".zip"), stem + ".csv",
                     data.decode("utf-8").encode("cp932", errors="replace"))
            zip_pair(os.path.join(out, "corporate", "xml", stem + ".zip"), stem + ".xml",
                     b"<?xml version=\"1.0\" encoding=\"UTF-8\"?><corporations/>\n")
            names.append(stem + ".zip")
        listing["full"][ymd(day)] = names
    # Each business day's differences: three corporations renamed, their
    # rows made by the generator from the fields given.
    fields, days = [], []
    day = FIRST_DAY
    while day <= LAST_DAY:
        if business_day(day):
            days.append(day)
            for i in range(3):
                number = numbers[(len(days) * 3 + i) % len(numbers)]
                fields.append("%d\t%s\t11\t1\t株式会社変更後%s%d\t%s" % (i + 1, number, ymd(day), i, day.isoformat()))
        day += datetime.timedelta(days=1)
    rows = gen.run(gen.nta, ["row"], ("\n".join(fields) + "\n").encode("utf-8")).splitlines(keepends=True)
    assert len(rows) == len(fields), "nta_generator row wrote %d rows of %d" % (len(rows), len(fields))
    for i, day in enumerate(days):
        stem = "diff_" + ymd(day)
        zip_pair(os.path.join(out, "corporate", "diff", stem + ".zip"), stem + ".csv", b"".join(rows[i * 3:i * 3 + 3]))
        listing["diff"][ymd(day)] = stem + ".zip"
    return listing


def make_invoice(gen, out, rows=INVOICE_ROWS, months=MONTHS):
    listing = {"full": {}, "published": {}, "diff": {}}
    os.makedirs(os.path.join(out, "invoice", "full"), exist_ok=True)
    os.makedirs(os.path.join(out, "invoice", "diff"), exist_ok=True)
    diffs_from = {}
    for n, (year, month) in enumerate(months):
        day = month_end(year, month)
        generated = os.path.join(gen.work, "invoice-%s" % ymd(day))
        os.makedirs(generated, exist_ok=True)
        gen.run(gen.invoice, [str(rows), str(11 + n), os.path.relpath(generated, gen.work),
                              "--date", day.isoformat(), "--days", "45"])
        kinds = {"1": [], "2": [], "3": []}
        for name in sorted(os.listdir(generated)):
            path = os.path.join(generated, name)
            if "_all_" in name:
                letter, stem = name[0], name[:-4]
                kind = {"k": "1", "h": "2", "j": "3"}[letter]
                # The zip's name adds "_csv" before the part's number.
                parts = stem.split("_")
                zip_name = "_".join(parts[:3]) + "_csv" + ("_" + parts[3] if len(parts) > 3 else "") + ".zip"
                with open(path, "rb") as f:
                    zip_pair(os.path.join(out, "invoice", "full", zip_name), name, f.read())
                kinds[kind].append(zip_name)
            elif name.startswith("diff_"):
                diffs_from.setdefault(name[5:13], {})[ymd(day)] = path
        listing["full"][ymd(day)] = kinds
        listing["published"][ymd(day)] = ymd(first_business_day_after(day))
    day = FIRST_DAY
    while day <= LAST_DAY:
        # A day's file from the newest edition before it.
        sources = diffs_from.get(ymd(day), {})
        older = [e for e in sources if e < ymd(day)]
        if business_day(day) and older:
            stem = "diff_" + ymd(day)
            with open(sources[max(older)], "rb") as f:
                zip_pair(os.path.join(out, "invoice", "diff", stem + "_csv.zip"), stem + ".csv", f.read())
            listing["diff"][ymd(day)] = stem + "_csv.zip"
        day += datetime.timedelta(days=1)
    return listing


def make_editions(out, nta_generator, invoice_generator, emulator=None, corporate_rows=CORPORATE_ROWS,
                  invoice_rows=INVOICE_ROWS, months=MONTHS):
    """The tests' editions; a benchmark asks for fewer months of more rows."""
    work = os.path.join(out, "generated")
    os.makedirs(work, exist_ok=True)
    gen = Generators(nta_generator, invoice_generator, emulator, work)
    editions = {"corporate": make_corporate(gen, out, corporate_rows, months),
                "invoice": make_invoice(gen, out, invoice_rows, months)}
    with open(os.path.join(out, "editions.json"), "w", encoding="utf-8") as f:
        json.dump(editions, f, indent=1, sort_keys=True)
    return editions
