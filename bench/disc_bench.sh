#!/usr/bin/env bash
# A menu started from a 700 MB disc image against the same menu in a folder, headless: the time
# from the start of the player to its first page (the log's "page" event) and to the end of the
# run that closes right after it, the median of 7 runs of each, taken in turns; and the largest
# resident memory of a run that reads a 600 MB file of the image through a script.
# Usage: bench/disc_bench.sh BUILD_BIN_FOLDER
set -u
bin=$(cd "${1:-build/bin}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VANTORIX_DATA_HOME=$work/data
cd "$work" || exit 1
mkdir disc
cat >menu.json <<'JSON'
{"pages": [{"pageName": "Home", "backgroundColor": 255,
  "pageEvents": [{"eventName": "On Key",
    "script": "local f = io.open('filler.bin', 'rb') local n = 0 while true do local b = f:read(1048576) if not b then break end n = n + string.len(b) end f:close() Debug.Print('read ' .. n)"}]}]}
JSON
"$bin/vxtool" pack menu.json -o disc/menu.cdd || exit 1
head -c 600000000 /dev/urandom >disc/filler.bin
head -c 100000000 /dev/zero >disc/more.bin
xorriso -as mkisofs -quiet -J -R -o disc.iso disc >/dev/null 2>&1 || { echo "xorriso failed"; exit 1; }
echo "image: $(($(stat -c %s disc.iso) / 1000000)) MB"
printf 'close\n' >steps.txt

now() { date +%s%N; }
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
for round in 1 2 3 4 5 6 7; do
    for kind in folder image; do
        project=disc/menu.cdd
        [ "$kind" = image ] && project=disc.iso
        start=$(now)
        "$bin/vantorix" --headless --replay steps.txt --log "$kind.jsonl" --timeout 20000 "$project" || exit 1
        end=$(now)
        echo $(((end - start) / 1000000)) >>"$kind.wall"
        grep -o '"t":[0-9]*,"ev":"page"' "$kind.jsonl" | sed 's/"t":\([0-9]*\).*/\1/' >>"$kind.page"
    done
done
for kind in folder image; do
    echo "$kind: first page at $(median <"$kind.page") ms of the log, whole run $(median <"$kind.wall") ms (medians of 7)"
done

printf 'key 32\nclose\n' >read.txt
/usr/bin/time -f '%M' -o rss.txt "$bin/vantorix" --headless --replay read.txt --log read.jsonl --timeout 60000 disc.iso
grep -o '"text":"read [0-9]*"' read.jsonl
echo "reading 600 MB from the image: $(($(cat rss.txt) / 1024)) MB resident at most"
