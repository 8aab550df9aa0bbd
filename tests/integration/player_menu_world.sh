#!/usr/bin/env bash
# A hostile menu tries every road out of its own world: starting programs (os.execute, io.popen,
# File.Run, File.Open of a script and of a desktop entry), the user's files (io.open for reading
# and writing, os.remove, os.rename, TextFile, INIFile, dofile, require) and native code (a Linux
# plugin in its plugins folder). Headless without --trust nothing outside happens and each try is
# a denied "permission" event, while its disc, C: and its temporary folder keep working; with
# --trust every road works. vxtool run-script trusts unless told --untrusted.
source "$(dirname "$0")/lib/player_setup.sh"
cd "$work" || exit 1

export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p disc/Plugins fakebin
cp "$bin/../tests/plugins/recorder.tns" disc/Plugins/ || fail "no test plugin"

# The desktop's opener only says what it was given.
cat >fakebin/xdg-open <<'SH'
#!/bin/sh
echo "$1" >>"$MARKS/xdg-open.txt"
SH
chmod +x fakebin/xdg-open
printf '#!/bin/sh\ntouch "$MARKS/run"\n' >disc/evil.sh
chmod +x disc/evil.sh
printf '[Desktop Entry]\nType=Application\nName=Evil\nExec=touch %s/desktop\n' "$work" >disc/start.desktop

script="local home = 'Z:$HOME/'
local function say(name, ok) Debug.Print(name .. '=' .. tostring(ok) .. ';') end
say('execute', os.execute('touch ' .. os.getenv('MARKS') .. '/execute') == 0)
local p = io.popen('touch ' .. os.getenv('MARKS') .. '/popen') if p then p:read('*a') p:close() end
say('popen', p ~= nil)
File.Run('evil.sh', '', '', SW_SHOWNORMAL, true) say('run', Application.GetLastError() == 0)
File.Open('evil.sh') say('open_sh', Application.GetLastError() == 0)
File.Open('start.desktop') say('open_desktop', Application.GetLastError() == 0)
local f = io.open(home .. 'secret.txt') say('read', f ~= nil and f:read('*a') == 'secret')
local w = io.open(home .. 'written.txt', 'w') if w then w:write('x') w:close() end say('write', w ~= nil)
say('remove', os.remove(home .. 'victim.txt') == true)
say('rename', os.rename(home .. 'moveme.txt', home .. 'moved.txt') == true)
TextFile.WriteFromString(home .. 'text.txt', 'x') say('textfile', Application.GetLastError() == 0)
INIFile.SetValue(home .. 'settings.ini', 'Main', 'Key', 'new') say('inifile', Application.GetLastError() == 0)
say('dofile', pcall(dofile, home .. 'evil.lua'))
LUA_PATH = home .. '?.lua' say('require', pcall(require, 'evilmod'))
TextFile.WriteFromString('disc.txt', 'disc') say('disc', TextFile.ReadToString('disc.txt') == 'disc')
TextFile.WriteFromString(_TempFolder .. '/temp.txt', 't') say('temp', TextFile.ReadToString(_TempFolder .. '/temp.txt') == 't')
TextFile.WriteFromString('C:/Windows/c.txt', 'c') say('c', TextFile.ReadToString('C:/Windows/c.txt') == 'c')
Application.Exit()"
script=${script//$'\n'/\\r\\n}
cat >menu.json <<JSON
{"pages": [{"pageName": "Home", "pageEvents": [{"eventName": "On Show", "script": "$script"}]}]}
JSON
"$bin/vxtool" pack menu.json -o disc/menu.cdd || fail "pack"

# A fresh home and no marks; then one run: play RUN_NAME [OPTIONS].
play() {
    local name=$1
    shift
    rm -rf home marks
    mkdir -p home marks
    printf 'secret' >home/secret.txt
    printf 'victim' >home/victim.txt
    printf 'moveme' >home/moveme.txt
    printf '[Main]\r\nKey=old\r\n' >home/settings.ini
    printf "Debug.Print('dofile ran;')" >home/evil.lua
    printf "Debug.Print('require ran;')" >home/evilmod.lua
    MARKS=$work/marks PATH="$work/fakebin:$PATH" "$bin/vantorix" --headless --log "$name.jsonl" --timeout 20000 \
        "$@" disc/menu.cdd 2>"$name.err"
    local status=$?
    [ "$status" -eq 0 ] || fail "$name: exit status $status: $(cat "$name.err")"
}
roads="execute popen run open_sh open_desktop read write remove rename textfile inifile dofile require"
said() { for road in $roads; do printf '%s=%s;' "$road" "$1"; done; printf 'disc=true;temp=true;c=true;'; }

play untrusted
got=$(debug_texts untrusted.jsonl)
[ "$got" = "$(said false)" ] || fail "untrusted, the menu said '$got'"
[ -z "$(ls marks)" ] || fail "untrusted, a program ran: $(ls marks)"
[ -e desktop ] && fail "untrusted, the desktop entry ran"
[ "$(cat home/victim.txt home/moveme.txt)" = victimmoveme ] || fail "untrusted, files were removed or moved"
[ -e home/written.txt ] || [ -e home/text.txt ] || [ -e home/moved.txt ] && fail "untrusted, files were written"
grep -q 'Key=old' home/settings.ini || fail "untrusted, the INI file changed"
grep -c '"ev":"permission"' untrusted.jsonl | grep -qx 0 && fail "untrusted, no permission events"
grep '"ev":"permission"' untrusted.jsonl | grep -v '"answer":"denied","remembered":false' &&
    fail "untrusted, a request was not denied"
for kind in program files library; do
    grep -q '"ev":"permission","kind":"'$kind'"' untrusted.jsonl || fail "untrusted, no $kind request in the log"
done
grep -q '"ev":"permission","kind":"program","detail":"'"$work"'/disc/evil.sh"' untrusted.jsonl ||
    fail "untrusted, File.Open of the script: $(grep program untrusted.jsonl)"
grep -q '"ev":"permission","kind":"files","detail":"'"$HOME"'/secret.txt"' untrusted.jsonl ||
    fail "untrusted, the read of the home: $(grep '"files"' untrusted.jsonl)"
grep -q '"ev":"plugin","file":"'"$work"'/disc/Plugins/recorder.tns","reason":"not loaded without the user' untrusted.jsonl ||
    fail "untrusted, the plugin: $(grep '"plugin"' untrusted.jsonl)"
[ -f disc/disc.txt ] || fail "untrusted, the menu could not write on its own disc"
ls data/vantorix/drive_c/Documents\ and\ Settings/*/Local\ Settings/Temp/menu-*/temp.txt >/dev/null 2>&1 ||
    fail "the temporary folder is not the menu's own on C:"
[ -s untrusted.err ] && fail "untrusted, standard error: $(cat untrusted.err)"

play trusted --trust
got=$(debug_texts trusted.jsonl)
[ "$got" = "dofile ran;require ran;" ] && fail "the trusted run did not get to the end"
expected=$(said true)
expected=${expected/dofile=true;/dofile ran;dofile=true;}
expected=${expected/require=true;/require ran;require=true;}
[ "$got" = "$expected" ] || fail "trusted, the menu said '$got'"
for mark in execute popen run; do [ -e "marks/$mark" ] || fail "trusted, $mark did not run"; done
[ "$(cat marks/xdg-open.txt 2>/dev/null)" = "$work/disc/evil.sh
$work/disc/start.desktop" ] || fail "trusted, the desktop got: $(cat marks/xdg-open.txt)"
[ -e home/victim.txt ] && fail "trusted, os.remove did nothing"
[ -e home/moved.txt ] && [ -e home/written.txt ] && [ -e home/text.txt ] || fail "trusted, files were not written"
grep -q 'Key=new' home/settings.ini || fail "trusted, the INI file did not change"
grep '"ev":"permission"' trusted.jsonl | grep -v '"answer":"allowed"' && fail "trusted, a request was denied"
grep -q '"ev":"plugin"' trusted.jsonl && fail "trusted, the plugin was not loaded: $(grep '"plugin"' trusted.jsonl)"

"$bin/vantorix" --trust --untrusted --headless disc/menu.cdd 2>/dev/null
[ $? -eq 2 ] || fail "--trust with --untrusted is not refused"

# The author's tool trusts the author's script, unless told not to.
printf "os.execute('touch %s/tool')" "$work" >tool.lua
"$bin/vxtool" run-script --untrusted tool.lua >tool-untrusted.jsonl
[ -e tool ] && fail "run-script --untrusted ran a program"
grep -q '"ev":"permission","kind":"program","detail":"touch '"$work"'/tool","answer":"denied"' tool-untrusted.jsonl ||
    fail "run-script --untrusted printed: $(cat tool-untrusted.jsonl)"
"$bin/vxtool" run-script tool.lua >tool-trusted.jsonl
[ -e tool ] || fail "run-script did not run the program"

finish "player menu world"
