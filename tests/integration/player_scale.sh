#!/usr/bin/env bash
# The page shown scaled: the window's size for --scale 3, fit and stretch; shot-window at 2x and
# 3x holds the page's pixels at their scaled places, sharp (each pixel a block) and smooth
# (blended edges); `shot` stays the page's own pixels; a click at page coordinates through a 3x
# window hits the object there, and one between objects hits none; full screen letterboxes the
# page in black and Alt+Enter switches.
source "$(dirname "$0")/lib/player_setup.sh"
cd "$work" || exit 1
export XDG_CONFIG_HOME=$work/config

# A blue page of 200 x 150 with a red picture at 20..60 x 30..70 and two labels to click.
convert -size 40x40 xc:red menu_red.png
mkdir -p menu && mv menu_red.png menu/red.png
cat >scale.json <<JSON
{"project": {"windowWidth": 200, "windowHeight": 150}, "pages": [{"pageName": "Home", "backgroundColor": 16711680,
  "pageObjects": [
   {"typeCode": 3, "objectName": "Red", "rect": [20, 30, 60, 70], "image": {"imageFile": "red.png"}},
   $(label One "[100, 20, 140, 40]" "Debug.Print('one;')"),
   $(label Two "[100, 60, 140, 80]" "Debug.Print('two;')")]}]}
JSON
"$bin/vxtool" pack scale.json -o menu/scale.cdd || fail "pack"

size() { identify -format '%wx%h' "$1" 2>/dev/null; }
run() {  # run NAME OPTIONS...: a shot of the page and of the window, clicks on One, between, on Two
    local name=$1
    shift
    printf 'wait 300\nshot %s-page.png\nshot-window %s-window.png\nclick 120 30\nclick 120 50\nclick 120 70\nclose\n' \
        "$name" "$name" >"$name.txt"
    "$bin/vantorix" --headless --screen 1600x1200 --replay "$name.txt" --log "$name.jsonl" --timeout 20000 "$@" \
        menu/scale.cdd || fail "$name: the run"
}

run one --scale 1
run three --scale 3
[ "$(size three-window.png)" = 600x450 ] || fail "--scale 3 gives a window of $(size three-window.png)"
[ "$(size three-page.png)" = 200x150 ] || fail "shot at 3x is $(size three-page.png), not the page's own"
[ "$(compare -metric AE one-page.png three-page.png null: 2>&1)" = 0 ] || fail "shot at 3x differs from shot at 1x"
[ "$(debug_texts three.jsonl)" = "one;two;" ] || fail "clicks through the 3x window said '$(debug_texts three.jsonl)'"
# Sharp: every page pixel is a 3 x 3 block, so the window brought back pixel by pixel is the page.
convert three-window.png -filter point -sample 200x150 three-back.png
[ "$(compare -metric AE one-page.png three-back.png null: 2>&1)" = 0 ] || fail "the sharp 3x window is not the page"
# The red picture covers view pixels 20..59 x 30..69: widget pixels 60..179 x 90..209.
for at in "60 90" "179 209"; do
    [ "$(shot_pixel three-window.png $at)" = "255,0,0" ] || fail "the red picture at $at of the 3x window"
done
for at in "59 90" "180 209" "60 89" "179 210"; do
    [ "$(shot_pixel three-window.png $at)" = "0,0,255" ] || fail "the page beside the red picture at $at of the 3x window"
done

run smooth --scale 2 --filter smooth
[ "$(size smooth-window.png)" = 400x300 ] || fail "--scale 2 gives a window of $(size smooth-window.png)"
IFS=, read -r r g b < <(shot_pixel smooth-window.png 40 100)
[ "$r" -gt 0 ] && [ "$b" -gt 0 ] || fail "the smooth edge of the red picture is not blended: $r,$g,$b"
[ "$(shot_pixel smooth-window.png 80 100)" = "255,0,0" ] || fail "inside the red picture, smooth"
run sharp2 --scale 2
[ "$(shot_pixel sharp2-window.png 40 100)" = "255,0,0" ] || fail "the sharp edge at 2x: $(shot_pixel sharp2-window.png 40 100)"
[ "$(shot_pixel sharp2-window.png 39 100)" = "0,0,255" ] || fail "left of the sharp edge at 2x"

run fit --scale fit
[ "$(size fit-window.png)" = 1600x1200 ] || fail "--scale fit on 1600x1200 gives $(size fit-window.png)"
[ "$(debug_texts fit.jsonl)" = "one;two;" ] || fail "clicks through the fitted window said '$(debug_texts fit.jsonl)'"
[ "$(compare -metric AE one-page.png fit-page.png null: 2>&1)" = 0 ] || fail "shot of the fitted window differs from shot at 1x"
[ "$(compare -metric AE one-page.png smooth-page.png null: 2>&1)" = 0 ] || fail "shot at a smooth 2x differs from shot at 1x"
run stretch --scale stretch
[ "$(size stretch-window.png)" = 200x150 ] || fail "--scale stretch starts at the page's size: $(size stretch-window.png)"

# Full screen: the page as large as a 1000 x 1000 screen allows (5x), centred, black around;
# Alt+Enter goes back to the window, and the clicks land through both.
printf 'wait 300\nshot-window full.png\nclick 120 30\nkey RETURN alt\nwait 100\nshot-window back.png\nclick 120 70\nkey RETURN alt\nwait 100\nshot-window again.png\nclose\n' >full.txt
"$bin/vantorix" --headless --screen 1000x1000 --fullscreen --replay full.txt --log full.jsonl --timeout 20000 \
    menu/scale.cdd || fail "full screen: the run"
[ "$(size full.png)" = 1000x1000 ] || fail "full screen is $(size full.png)"
[ "$(shot_pixel full.png 500 50)" = "0,0,0" ] || fail "above the page in full screen: $(shot_pixel full.png 500 50)"
[ "$(shot_pixel full.png 500 126)" = "0,0,255" ] || fail "the page's top in full screen: $(shot_pixel full.png 500 126)"
[ "$(shot_pixel full.png 101 276)" = "255,0,0" ] || fail "the red picture at 5x in full screen"
[ "$(size back.png)" = 200x150 ] || fail "Alt+Enter gave a window of $(size back.png)"
[ "$(size again.png)" = 1000x1000 ] || fail "Alt+Enter again gave $(size again.png)"
[ "$(debug_texts full.jsonl)" = "one;two;" ] || fail "clicks in and out of full screen said '$(debug_texts full.jsonl)'"

"$bin/vantorix" --headless --scale 9 menu/scale.cdd 2>/dev/null
[ $? -eq 2 ] || fail "--scale 9 is not refused"
"$bin/vantorix" --headless --filter blurry menu/scale.cdd 2>/dev/null
[ $? -eq 2 ] || fail "--filter blurry is not refused"

finish "player scale"
