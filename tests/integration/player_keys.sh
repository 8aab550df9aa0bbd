#!/usr/bin/env bash
# The player's own keys, pressed by a replay through the same road as a person's: Alt+Down and
# Alt+M turn the player's volume down and mute it (heard in --audio-out), Alt+S saves the page
# to the pictures folder, Alt+Plus makes the window twice as large, and none of them reaches
# "On Key", while a plain key and AltGr do. The volume and the size are remembered for the menu
# and come back in its next run; --volume and --scale win over them. shot-window writes the
# window as the screen shows it.
source "$(dirname "$0")/lib/player_setup.sh"
cd "$work" || exit 1
tool="$bin/vx_sound_tool"
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p menu "$HOME/Bilder" "$XDG_CONFIG_HOME"
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
"$tool" tone menu/tone.wav 3 440 || fail "tone"

cat >keys.json <<'JSON'
{"project": {"projectTitle": "Key Test"}, "pages": [{"pageName": "Home", "backgroundColor": 255,
  "pageEvents": [{"eventName": "On Show", "script": "Audio.Load(CHANNEL_NARRATION, 'tone.wav') Audio.Play(CHANNEL_NARRATION)"},
                 {"eventName": "On Key", "script": "Debug.Print('key ' .. e_Key .. ';')"}]}]}
JSON
"$bin/vxtool" pack keys.json -o menu/keys.cdd || fail "pack"

# 0.6 s at full volume, 0.6 s at 90%, then muted.
printf 'wait 600\nkey DOWN alt\nwait 600\nkey M alt\nkey S alt\nkey 65\nkey M ctrl alt\nkey OEM_PLUS alt\nshot page.png\nshot-window window.png\nwait 600\nclose\n' >steps.txt
"$bin/vantorix" --headless --screen 1600x1200 --replay steps.txt --audio-out first.wav --log first.jsonl \
    --timeout 20000 menu/keys.cdd || fail "the first run"
got=$(debug_texts first.jsonl)
[ "$got" = "key 65;key 77;" ] || fail "On Key saw '$got', not only A and AltGr+M"
read -r first last < <("$tool" span first.wav)
[ -n "$first" ] && [ "$first" != none ] || fail "nothing is heard"
full=$("$tool" peak first.wav $((first + 100)) $((first + 500)))
lower=$("$tool" peak first.wav $((first + 750)) $((first + 1100)))
# 90% of the volume is 0.9 cubed of the amplitude.
ratio=$((lower * 1000 / full))
[ "$ratio" -gt 700 ] && [ "$ratio" -lt 760 ] || fail "Alt+Down gives $ratio/1000 of the amplitude, not 729"
[ $((last - first)) -lt 1400 ] || fail "Alt+M did not silence the sound: heard for $((last - first)) ms"

shots=("$HOME"/Bilder/Vantorix/Key\ Test\ *.png)
[ -f "${shots[0]}" ] || fail "Alt+S saved nothing in the pictures folder: $(ls -R "$HOME")"
[ "$(identify -format '%wx%h' "${shots[0]}" 2>/dev/null)" = "$(identify -format '%wx%h' page.png)" ] ||
    fail "the screenshot is not the page's size"
[ "$(shot_pixel "${shots[0]}" 5 5)" = "255,0,0" ] || fail "the screenshot is not the page: $(shot_pixel "${shots[0]}" 5 5)"
grep -q '"ev":"shot","file":"'"$HOME"'/Bilder/Vantorix/Key Test ' first.jsonl || fail "the log does not tell of Alt+S"
[ "$(identify -format '%wx%h' window.png 2>/dev/null)" = 1260x850 ] ||
    fail "after Alt+Plus the window is $(identify -format '%wx%h' window.png 2>/dev/null), not twice the page"
[ "$(shot_pixel window.png 5 5)" = "255,0,0" ] || fail "shot-window does not show the page"

# The next run of the menu comes back muted and twice as large; --volume and --scale win.
printf 'wait 800\nshot-window quiet.png\nclose\n' >quiet.txt
"$bin/vantorix" --headless --screen 1600x1200 --replay quiet.txt --audio-out second.wav --timeout 20000 \
    menu/keys.cdd || fail "second run"
[ "$("$tool" span second.wav)" = none ] || fail "the remembered mute did not come back"
[ "$(identify -format '%wx%h' quiet.png)" = 1260x850 ] || fail "the remembered size did not come back"
"$bin/vantorix" --headless --screen 1600x1200 --volume 50 --scale 1 --replay quiet.txt --audio-out third.wav \
    --timeout 20000 menu/keys.cdd || fail "third run"
[ "$(identify -format '%wx%h' quiet.png)" = 630x425 ] || fail "--scale 1 did not win over the remembered size"
read -r first last < <("$tool" span third.wav)
half=$("$tool" peak third.wav $((first + 100)) $((first + 500)))
ratio=$((half * 1000 / full))
[ "$ratio" -gt 110 ] && [ "$ratio" -lt 140 ] || fail "--volume 50 gives $ratio/1000 of the amplitude, not 125"
"$bin/vantorix" --headless --volume 101 menu/keys.cdd 2>/dev/null
[ $? -eq 2 ] || fail "--volume 101 is not refused"

finish "player keys"
