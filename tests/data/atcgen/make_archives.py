#!/usr/bin/env python3
# Writes the hostile and damaged results archives of the generator's test.
import stat
import zipfile

MARKER = ("qopekresults.format", "1\n")


def archive(name, entries, link=None):
    with zipfile.ZipFile(name, "w") as z:
        for entry, data in entries:
            z.writestr(entry, data)
        if link:
            info = zipfile.ZipInfo(link[0])
            info.create_system = 3
            info.external_attr = (stat.S_IFLNK | 0o777) << 16
            z.writestr(info, link[1])


archive("parent_entry.zip", [MARKER, ("atcert.xml", "<a/>\n"), ("../escaped.txt", "outside\n")])
archive("absolute_entry.zip", [MARKER, ("/tmp/qopek_absolute_entry.txt", "outside\n")])
archive("folder_entry.zip", [MARKER, ("sub/atcert.xml", "<a/>\n")])
archive("link_entry.zip", [MARKER, ("atcert.xml", "<a/>\n")], link=("customtemplate.xml", "/etc/passwd"))
# File entries named "." and ".." (not folders): they would name the target or its parent.
archive("dot_entry.zip", [MARKER, ("atcert.xml", "<a/>\n"), (".", "here\n")])
archive("dotdot_entry.zip", [MARKER, ("atcert.xml", "<a/>\n"), ("..", "outside\n")])
archive("marker_only.zip", [MARKER])
archive("no_session.zip", [MARKER, ("pek_SBH_1_X1_0.png", "image\n")])
archive("no_marker.zip", [("atcert.xml", "<a/>\n")])
archive("other_format.zip", [("qopekresults.format", "7\n"), ("atcert.xml", "<a/>\n")])
with open("damaged.zip", "wb") as f:
    good = open("no_marker.zip", "rb").read()
    f.write(good[: len(good) // 2])


def flip_inside(name, source, entry):
    """Copies the archive `source` with one byte of `entry`'s stored data flipped."""
    data = bytearray(open(source, "rb").read())
    with zipfile.ZipFile(source) as z:
        info = z.getinfo(entry)
    # Local header: 30 bytes, then the name and the extra field.
    start = info.header_offset + 30 + len(info.filename.encode()) + len(info.extra)
    data[start + info.compress_size // 2] ^= 0x10
    open(name, "wb").write(bytes(data))


SESSION = "<AcceptanceTestResults>\n" + "  <Test>ok</Test>\n" * 200 + "</AcceptanceTestResults>\n"
with zipfile.ZipFile("good_for_crc.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(MARKER[0], MARKER[1])
    z.writestr("atcert.xml", "<a/>\n")
    z.writestr("pek_SBH_1_X1_0.xml", SESSION)
    z.writestr(zipfile.ZipInfo("pek_SBH_1_X1_0.png"), SESSION, zipfile.ZIP_STORED)
flip_inside("bad_crc_deflated.zip", "good_for_crc.zip", "pek_SBH_1_X1_0.xml")
flip_inside("bad_crc_stored.zip", "good_for_crc.zip", "pek_SBH_1_X1_0.png")
import os
os.remove("good_for_crc.zip")
# An entry one byte beyond the generator's limit of 256 MiB (zeros pack small).
with zipfile.ZipFile("oversized_entry.zip", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    z.writestr(MARKER[0], MARKER[1])
    z.writestr("atcert.xml", "<a/>\n")
    with z.open("pek_SBH_1_X1_0.xml", "w", force_zip64=True) as f:
        block = bytes(1 << 20)
        for _ in range(256):
            f.write(block)
        f.write(b"\0")
