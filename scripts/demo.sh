#!/bin/sh
# Renders a generated stereo loop through the plug-in into out/: natively through Kelpa.so and,
# under wine, through Kelpa.dll, with a few settings each. Then says where the plug-in files are
# and how to install them in a host.
#   KELPA_NATIVE_BUILD  build folder holding Kelpa.so and tools/kelpa-host  (build/native-release)
#   KELPA_WIN64_BUILD   build folder holding Kelpa.dll and tools/kelpa-host.exe (build/win64-release)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
native=${KELPA_NATIVE_BUILD:-build/native-release}
win64=${KELPA_WIN64_BUILD:-build/win64-release}
out="$root/out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# The loop: a plucked figure over a low drone, panned apart, four bars at 120 BPM (8 s); a spoken
# phrase on top when espeak-ng is there.
make_input() {
    i=0
    for note in C3 G3 E4 B3 A3 E4 C4 G3; do
        sox -q -n -r 44100 -c 1 -b 16 "$work/note$i.wav" synth 0.25 pluck "$note" fade 0 0.25 0.2
        i=$((i + 1))
    done
    sox -q "$work"/note0.wav "$work"/note1.wav "$work"/note2.wav "$work"/note3.wav \
        "$work"/note4.wav "$work"/note5.wav "$work"/note6.wav "$work"/note7.wav "$work/figure.wav" repeat 3
    sox -q -n -r 44100 -c 1 -b 16 "$work/drone.wav" synth 8 sawtooth C2 lowpass 400 vol 0.3
    sox -q -M "$work/figure.wav" "$work/drone.wav" "$work/loop.wav" remix 1v0.8,2v0.4 1v0.3,2v0.7
    if command -v espeak-ng >/dev/null 2>&1 &&
        espeak-ng -w "$work/phrase-raw.wav" "Kelpa remembers what it hears, and plays it back in pieces." 2>/dev/null; then
        sox -q "$work/phrase-raw.wav" -r 44100 -c 2 -b 16 "$work/phrase.wav" pad 0.5 vol 0.8
        sox -q -m "$work/loop.wav" "$work/phrase.wav" "$out/demo-input.wav" trim 0 8 norm -1
    else
        sox -q "$work/loop.wav" "$out/demo-input.wav" norm -1
    fi
}

# name, then kelpa-host options; renders the input once per setting. $1 = host command prefix.
render_all() {
    run=$1
    plugin=$2
    input=$3
    prefix=$4
    $run "$plugin" --in "$input" --out "$(target "$prefix-default.wav")" --tail 2 --timing
    $run "$plugin" --in "$input" --out "$(target "$prefix-program-3.wav")" --program 3 --tail 2
    # Ring modulation and level jitter through a resonant filter, more delay feedback (normalized values).
    $run "$plugin" --in "$input" --out "$(target "$prefix-ring-filter.wav")" --tail 2 \
        --param 5=0.3 --param 11=0.5 --param 12=0.75 --param 13=0.35 --param 14=0.3 --param 16=0.7
    $run "$plugin" --in "$input" --out "$(target "$prefix-double-path.wav")" --path double --block 128 --tail 2
}

have_native() { [ -f "$native/Kelpa.so" ] && [ -x "$native/tools/kelpa-host" ]; }
have_win64() { [ -f "$win64/Kelpa.dll" ] && [ -f "$win64/tools/kelpa-host.exe" ]; }

make_input
echo "demo input: out/demo-input.wav"
rendered=""

if have_native; then
    target() { echo "$out/$1"; }
    echo "== Kelpa.so, natively"
    render_all "$native/tools/kelpa-host" "$native/Kelpa.so" "$out/demo-input.wav" demo-linux
    rendered="$rendered linux"
else
    echo "no native build in $native (Kelpa.so, tools/kelpa-host): skipped"
fi

if have_win64; then
    # Under wine a Unix path is reached through drive Z:.
    target() { echo "Z:$out/$1"; }
    echo "== Kelpa.dll, under wine"
    render_all "scripts/wine-run.sh $win64/tools/kelpa-host.exe" "Z:$root/$win64/Kelpa.dll" \
        "Z:$out/demo-input.wav" demo-windows
    rendered="$rendered windows"
else
    echo "no win64 build in $win64 (Kelpa.dll, tools/kelpa-host.exe): skipped"
fi

# Each factory program once, named after it (out/program-06-zeziraz-iro-cambodia.wav), through the
# native build or else the win64 one. The names come from the plug-in itself.
render_programs() {
    run=$1
    plugin=$2
    input=$3
    $run "$plugin" --info --json | python3 -c '
import json, re, sys
for p in json.load(sys.stdin)["programs"]:
    slug = re.sub(r"[^a-z0-9]+", "-", p["name"].lower()).strip("-")
    print(p["index"], "program-%02d-%s.wav" % (p["index"], slug))' |
    while read -r index file; do
        $run "$plugin" --in "$input" --out "$(target "$file")" --program "$index" --tail 2 </dev/null
    done
}
if have_native; then
    target() { echo "$out/$1"; }
    echo "== the eleven factory programs, natively"
    render_programs "$native/tools/kelpa-host" "$native/Kelpa.so" "$out/demo-input.wav"
elif have_win64; then
    target() { echo "Z:$out/$1"; }
    echo "== the eleven factory programs, under wine"
    render_programs "scripts/wine-run.sh $win64/tools/kelpa-host.exe" "Z:$root/$win64/Kelpa.dll" "Z:$out/demo-input.wav"
fi

if have_win64; then
    echo "== the editor, under wine"
    sh scripts/editor-screenshots.sh "$out" || echo "the editor screenshots failed"
fi

echo
echo "Renders in out/:"
ls -1 "$out" | sed 's/^/  /'
echo
echo "The plug-in:"
[ -f "$win64/Kelpa.dll" ] && echo "  Windows (64-bit): $root/$win64/Kelpa.dll"
[ -f "$native/Kelpa.so" ] && echo "  Linux (x86-64):   $root/$native/Kelpa.so"
cat <<'EOF'

To install, copy the file into a folder your host scans for VST2 plug-ins and rescan:
  Windows: Kelpa.dll into e.g. C:\Program Files\VSTPlugins (or the host's own VST2 folder)
  Linux:   Kelpa.so into ~/.vst (or /usr/lib/vst, or any folder listed in VST_PATH)
It shows up as the effect "Kelpa" with stereo or mono input and output.
EOF
[ -n "$rendered" ]
