#!/usr/bin/env python3
# The baseline of the source-folder benchmark: reads every file of a source folder, parses its
# JSON and prints each source's name, URL and group, one tab-separated line each.
import json
import os
import sys


def main(folder):
    out = sys.stdout
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json") or name.startswith("."):
            continue
        with open(os.path.join(folder, name), "rb") as file:
            try:
                data = json.load(file)
            except ValueError:
                continue
        for source in data if isinstance(data, list) else [data]:
            if isinstance(source, dict):
                out.write("%s\t%s\t%s\n" % (source.get("bookSourceName", ""),
                                            source.get("bookSourceUrl", ""),
                                            source.get("bookSourceGroup", "")))


if __name__ == "__main__":
    main(sys.argv[1])
