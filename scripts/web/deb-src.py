#!/usr/bin/env python3
"""Prints a deb-src entry (deb822) for each of the machine's Debian bookworm deb entries:
same address, same signed-by, suite bookworm only."""
import glob
import re

stanzas = []
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    with open(path, encoding="utf-8") as f:
        for block in re.split(r"\n\s*\n", f.read()):
            fields = {}
            for line in block.splitlines():
                if line.startswith("#") or ":" not in line or line[0].isspace():
                    continue
                k, v = line.split(":", 1)
                fields[k.strip().lower()] = v.strip()
            if fields.get("enabled", "yes").lower() == "no":
                continue
            if "deb" in fields.get("types", "").split() and "bookworm" in fields.get("suites", "").split():
                stanzas.append((fields["uris"].split()[0], fields.get("signed-by", "")))

for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        lines = open(path, encoding="utf-8").read().splitlines()
    except OSError:
        continue
    for line in lines:
        m = re.match(r"^\s*deb\s+(\[[^\]]*\]\s+)?(\S+)\s+bookworm\s+", line)
        if m:
            opts = m.group(1) or ""
            sb = re.search(r"signed-by=(\S+?)[\s\]]", opts)
            stanzas.append((m.group(2), sb.group(1) if sb else ""))

seen = set()
for uri, signed in stanzas:
    if uri in seen:
        continue
    seen.add(uri)
    print("Types: deb-src")
    print("URIs: " + uri)
    print("Suites: bookworm")
    print("Components: main")
    if signed:
        print("Signed-By: " + signed)
    print()
