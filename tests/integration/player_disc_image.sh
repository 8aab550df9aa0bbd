#!/usr/bin/env bash
# A menu played straight from a disc image, as the disc in drive D:: it shows a picture, plays a
# sound and a video, loads a module with require, reads a text file and fails to write one, sees
# its folders on D:, opens a document that reaches the desktop whole, with its folder, from the
# cache, and never loads the plugin on it; headless and in a real window. The same menu from a
# BIN/CUE image, and from an image on another letter next to a D: of the user's. Taking the
# image away is taking the disc out.
source "$(dirname "$0")/lib/player_setup.sh"
cd "$work" || exit 1
command -v xorriso >/dev/null || { echo "xorriso is missing"; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is missing"; exit 1; }

mkdir -p disc/Setup/Docs disc/Vantorix/Modules fakebin
convert -size 40x40 xc:'#FF0000' disc/Setup/red.png || fail "make red.png"
"$bin/vx_sound_tool" tone disc/Setup/tone.wav 0.3 440 22050 || fail "make tone.wav"
ffmpeg -loglevel error -f lavfi -i "color=blue:s=160x120:r=25:d=3" -c:v mpeg4 disc/Setup/Blue.avi || fail "make Blue.avi"
printf 'notes on the disc\r\n' >disc/Setup/Notes.txt
printf 'greeting = "hello from the module"\n' >disc/Vantorix/Modules/greet.lua
printf '<html><img src="logo.png"></html>' >disc/Setup/Docs/Readme.htm
convert -size 8x8 xc:'#00FF00' disc/Setup/Docs/logo.png
printf '[autorun]\r\nopen=Menu.exe\r\n' >disc/autorun.inf
# A transition plugin built for this very machine: on a disc it is still never loaded.
mkdir -p disc/Plugins && cp "$bin/../plugins/transitions/blinds.tns" disc/Plugins/Blinds.tns
: >disc/Menu.exe

# The script reads and writes through the paths a menu builds from _SourceFolder.
script='require(\"greet\") Debug.Print(greeting .. \";\")
Debug.Print(_SourceFolder .. \" \" .. _SourceDrive .. \";\")
Debug.Print(TextFile.ReadToString(_SourceFolder .. \"Setup\\\\notes.TXT\") .. \";\")
local f = io.open(\"setup\\\\notes.txt\") Debug.Print(\"io \" .. f:read(\"*l\") .. \";\") f:close()
TextFile.WriteFromString(_SourceFolder .. \"written.txt\", \"x\", false) Debug.Print(\"write \" .. Application.GetLastError() .. \";\")
local w, message = io.open(_SourceDrive .. \"\\\\written.txt\", \"w\") Debug.Print(\"io write \" .. tostring(w) .. \";\")
Audio.Load(CHANNEL_NARRATION, \"Setup\\\\tone.wav\") Audio.Play(CHANNEL_NARRATION)
File.Open(_SourceFolder .. \"Setup\\\\Docs\\\\README.HTM\") Debug.Print(\"open \" .. Application.GetLastError() .. \";\")'
script=$(printf '%s' "$script" | sed ':a;N;$!ba;s/\n/\\r\\n/g')
cat >menu.json <<JSON
{"project": {"windowWidth": 400, "windowHeight": 300},
 "pages": [{"pageName": "Home", "pageEvents": [{"eventName": "On Show", "script": "$script"}],
  "pageObjects": [
   {"typeCode": 3, "objectName": "Red", "rect": [10, 10, 50, 50], "image": {"imageFile": "SETUP\\\\RED.PNG"}},
   {"typeCode": 5, "objectName": "V", "rect": [100, 10, 260, 130], "objectEvents": [],
    "video": {"file": "setup\\\\blue.avi", "controllerStyle": 0}},
   $(label Seek "[300, 200, 380, 220]" "Video.Pause('V') Video.Seek('V', SEEK_SPECIFIC, 2) Debug.Print('at ' .. string.format('%.1f', Video.GetCurrentPos('V')) .. ' of ' .. string.format('%.0f', Video.GetLength('V')) .. ';')")]},
  {"pageName": "Two"}]}
JSON
"$bin/vxtool" pack menu.json -o disc/Menu.cdd || fail "pack"
xorriso -as mkisofs -quiet -J -R -o "Disc One.iso" disc >/dev/null 2>&1 || fail "make the image"

# The desktop's opener, which only says what it was given.
cat >fakebin/xdg-open <<'SH'
#!/bin/sh
echo "$1" >>"$OPENED"
SH
chmod +x fakebin/xdg-open
export OPENED=$work/opened.txt XDG_CACHE_HOME=$work/cache

printf 'wait 1200\nshot shot.png\nclick 310 205\nwait 300\nclose\n' >steps.txt
PATH="$work/fakebin:$PATH" "$bin/vantorix" --headless --audio-out sound.wav --replay steps.txt --log log.jsonl \
    --timeout 20000 "Disc One.iso"
status=$?
[ "$status" -eq 0 ] || fail "the run from the image ended with status $status"
got=$(debug_texts log.jsonl)
expected='hello from the module;D:\\ D:;notes on the disc\r\n;io notes on the disc\r;write 1902;io write nil;open 0;at 2.0 of 3;'
[ "$got" = "$expected" ] || fail "the menu said '$got', not '$expected'"
[ "$(shot_pixel shot.png 20 20)" = "255,0,0" ] || fail "the picture is not shown: $(shot_pixel shot.png 20 20)"
IFS=, read -r r g b < <(shot_pixel shot.png 180 70)
[ "$r" -lt 30 ] && [ "$g" -lt 30 ] && [ "$b" -gt 220 ] || fail "the video is not shown: $r,$g,$b"
grep -q '"ev":"video","action":"open","file":"'"$work"'/Disc One.iso!/Setup/Blue.avi"' log.jsonl ||
    fail "the video's file is not named IMAGE!/PATH: $(grep '"ev":"video"' log.jsonl | head -1)"
read -r first last < <("$bin/vx_sound_tool" span sound.wav)
[ -n "$first" ] && [ "$first" != none ] || fail "the sound on the image is not heard"
grep -q '"ev":"plugin","file":"'"$work"'/Disc One.iso!/Plugins/Blinds.tns","reason":"not loaded from a disc image"' log.jsonl ||
    fail "the plugin on the image: $(grep '"plugin"' log.jsonl)"
# The document is a real file in the cache, with its picture beside it; nothing was written
# beside the image.
opened=$(cat opened.txt 2>/dev/null)
case "$opened" in "$work/cache/vantorix/discs/"*/Setup/Docs/Readme.htm) ;; *) fail "xdg-open got '$opened'" ;; esac
cmp -s "$opened" disc/Setup/Docs/Readme.htm || fail "the document did not arrive whole"
cmp -s "$(dirname "$opened")/logo.png" disc/Setup/Docs/logo.png || fail "the document's picture did not come along"
grep -q '"ev":"disc","action":"copy"' log.jsonl || fail "the log does not tell of the copy"
[ "$(ls "$work" | grep -c '!')" -eq 0 ] || fail "something was written beside the image: $(ls "$work")"

# The same disc in a real window, under Xvfb: the picture from the image on the screen.
if command -v xvfb-run >/dev/null; then
    printf 'wait 800\nshot window.png\nclose\n' >window.txt
    PATH="$work/fakebin:$PATH" xvfb-run -a "$bin/vantorix" --replay window.txt --log window.jsonl --timeout 20000 \
        "Disc One.iso"
    [ "$(shot_pixel window.png 20 20)" = "255,0,0" ] || fail "in a window the picture is not shown: $(shot_pixel window.png 20 20)"
fi

# The disc as BIN/CUE of raw 2,352-byte sectors, on E: beside a D: the user mapped.
python3 - "Disc One.iso" disc.bin <<'PY' || fail "make disc.bin"
import sys
iso = open(sys.argv[1], "rb").read()
out = open(sys.argv[2], "wb")
bcd = lambda v: ((v // 10) << 4) | (v % 10)
for lba in range(len(iso) // 2048):
    a = lba + 150
    header = b"\x00" + b"\xff" * 10 + b"\x00" + bytes([bcd(a // 4500), bcd(a // 75 % 60), bcd(a % 75), 1])
    out.write(header + iso[lba * 2048:(lba + 1) * 2048] + b"\x00" * 288)
PY
printf 'FILE "disc.bin" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n' >disc.cue
mkdir -p other
printf 'wait 600\nclose\n' >short.txt
PATH="$work/fakebin:$PATH" "$bin/vantorix" --headless --drive "D:=$work/other" --replay short.txt --log cue.jsonl \
    --timeout 20000 disc.cue
got=$(debug_texts cue.jsonl)
case "$got" in "hello from the module;E:\\\\ E:;notes on the disc"*) ;; *) fail "from the .cue the menu said '$got'" ;; esac

# The image taken away, as a disc out of its drive: the next page change asks for it back. The
# menu itself moves its image, which only a trusted menu may.
cat >gone.json <<JSON
{"pages": [{"pageName": "Home", "pageEvents": [{"eventName": "On Show",
   "script": "os.rename('Z:$work/gone.iso', 'Z:$work/moved.iso') Page.Jump('Two')"}]},
  {"pageName": "Two", "pageEvents": [$(print_event "On Show" "two")]}]}
JSON
mkdir -p gone && "$bin/vxtool" pack gone.json -o gone/gone.cdd || fail "pack gone"
xorriso -as mkisofs -quiet -o gone.iso gone >/dev/null 2>&1 || fail "make gone.iso"
printf 'wait 800\n' >gone.txt
"$bin/vantorix" --headless --trust --replay gone.txt --log gone.jsonl --timeout 20000 gone.iso
grep -q '"text":"Please put the CD-ROM back in the drive."' gone.jsonl || fail "no request for the disc: $(cat gone.jsonl)"
[ "$(debug_texts gone.jsonl)" = "" ] || fail "the page changed without its disc"

# An image without a menu says so, naming the image.
mkdir -p empty && echo x >empty/readme.txt && xorriso -as mkisofs -quiet -o empty.iso empty >/dev/null 2>&1
"$bin/vantorix" --headless --log empty.jsonl --timeout 20000 empty.iso
grep -q '"text":"No menu in '"$work"'/empty.iso: it holds no .cdd data file."' empty.jsonl ||
    fail "an image without a menu: $(grep dialog empty.jsonl)"

# Not an image, and an image that cannot be read: one clear message each.
head -c 40000 "Disc One.iso" >cut.iso
"$bin/vantorix" --headless --log cut.jsonl --timeout 20000 cut.iso
grep -q '"ev":"dialog"' cut.jsonl || fail "a cut image gives no message: $(cat cut.jsonl)"

finish "player disc image"
