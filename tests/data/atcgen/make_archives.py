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
archive("no_marker.zip", [("atcert.xml", "<a/>\n")])
archive("other_format.zip", [("qopekresults.format", "7\n"), ("atcert.xml", "<a/>\n")])
with open("damaged.zip", "wb") as f:
    good = open("no_marker.zip", "rb").read()
    f.write(good[: len(good) // 2])
