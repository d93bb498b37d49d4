#!/usr/bin/env bash
# Regenerates the ZIP fixtures of the bundle reader's tests from the files under content/, each
# archive written by another tool:
#   info-zip-deflate.zip  Info-ZIP zip, DEFLATE entries with sizes in the local headers
#   info-zip-stored.zip   Info-ZIP zip -0, stored entries and the directory entry images/
#   python-stream.zip     Python's zipfile writing to a pipe: DEFLATE entries with data descriptors
set -euo pipefail
cd "$(dirname "$0")"

rm -rf content
mkdir -p content/data content/images
printf '{"name":"fixture","assets":[]}\n' >content/library.json
for number in $(seq 1 300); do printf 'line %d of the fixture text\n' "$number"; done >content/data/lines.txt
printf 'dot\n' >content/images/dot.txt
touch -d '2020-01-01 00:00:00' content/library.json content/data/lines.txt content/images/dot.txt \
  content/images content/data

rm -f info-zip-deflate.zip info-zip-stored.zip python-stream.zip
(cd content && zip -q -X -D -9 ../info-zip-deflate.zip library.json data/lines.txt)
(cd content && zip -q -X -0 -r ../info-zip-stored.zip library.json images)

python3 -c '
import sys, zipfile
with zipfile.ZipFile(sys.stdout.buffer, "w", zipfile.ZIP_DEFLATED) as archive:
    for name in ["library.json", "data/lines.txt"]:
        info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        with open("content/" + name, "rb") as source:
            archive.writestr(info, source.read())
' | cat >python-stream.zip
