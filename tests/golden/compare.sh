#!/usr/bin/env bash
# Proof that a change leaves every picture and every dump as it was: runs the same set of
# headless scripts with two builds of the program and compares what they wrote: pictures
# (PNG) byte for byte, state dumps (JSON, with their frame counts) by value. Two dumps
# have the same value when they hold the same fields in the same order, the same strings
# and booleans, and the same numbers: whole numbers as integers, any other as the float32
# its text reads as (read exactly from the decimal, not through a double), bit for bit.
# So a dump laid out otherwise, or a float written in another form of the same value
# (15 or 15.0, 1234567 or 1.234567e+06), is the same dump; a value off by one float step
# is not.
#
#   tests/golden/compare.sh [--new-arg ARG]... OLD_KELVORIN NEW_KELVORIN
#   tests/golden/compare.sh [--new-arg ARG]... --rev REV [NEW_KELVORIN]   builds REV in a scratch worktree first
#
# NEW_KELVORIN defaults to build/qt/kelvorin. --new-arg passes an option to the new build
# only (--new-arg --no-overlay: its pictures without the interlock outlines). Exit 0 when
# everything is the same, 1 with the list of files that differ (both copies are kept
# under the scratch folder printed). A dump may hold fields the old build does not write:
# those are listed, and every field the old build writes must be there with the same value.
# The set: the start view at two sizes; every ATM and VAC pose and a slot change; the
# transfer at x1 every fifth tick of one cycle and at x2 over real timer waits; frame-only,
# lights off, ortho turned and shifted, both plasma glows, recoloured swatches, see-through,
# scene-fixed and screen-fixed text, a view drag; a texture list with a bitmap and a gap.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)

new_args=()
while [ "${1:-}" = --new-arg ]; do
  new_args+=("${2:?"--new-arg needs an option"}")
  shift 2
done

scratch=$(mktemp -d /tmp/kelvorin-golden.XXXXXX)
if [ "${1:-}" = --rev ]; then
  rev=${2:?"--rev needs a revision"}
  new=${3:-$top/build/qt/kelvorin}
  git -C "$top" worktree add -q --detach "$scratch/src" "$rev"
  trap 'git -C "$top" worktree remove --force "$scratch/src"' EXIT
  cmake -S "$scratch/src" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DKELVORIN_BENCH=OFF >/dev/null
  cmake --build "$scratch/build" -j2 --target kelvorin >/dev/null
  old=$scratch/build/qt/kelvorin
else
  old=${1:?"usage: $0 OLD_KELVORIN NEW_KELVORIN | --rev REV [NEW_KELVORIN]"}
  new=${2:-$top/build/qt/kelvorin}
fi
old=$(realpath "$old")
new=$(realpath "$new")

# --- the scripts -----------------------------------------------------------------------
mkdir -p "$scratch/scripts"
S=$scratch/scripts

printf 'snapshot start.png\ndump start.json\n' >"$S/start.kvs"

{
  for i in $(seq 0 16); do printf 'set Cmb_RBT1_Pos %d\nsnapshot atm-%02d.png\n' "$i" "$i"; done
  printf 'set Cmb_RBT1_Pos 7\nset Cmb_RBT1_Slot 24\nsnapshot atm-lp2-slot25.png\ndump atm.json\n'
  for i in $(seq 0 12); do printf 'set Cmb_RBT2_Pos %d\nsnapshot vac-%02d.png\n' "$i" "$i"; done
  printf 'dump vac.json\n'
} >"$S/poses.kvs"

{
  printf 'click Btn_AnimationStart\n'
  for t in $(seq 1 1095); do
    printf 'tick Tim_Animation\n'
    if [ $((t % 5)) -eq 0 ] || [ "$t" -le 12 ]; then printf 'snapshot x1-%04d.png\n' "$t"; fi
    if [ $((t % 50)) -eq 0 ]; then printf 'dump x1-%04d.json\n' "$t"; fi
  done
  printf 'dump x1-end.json\n'
} >"$S/cycle-x1.kvs"

{
  printf 'set Chk_x2 on\nset Chk_RBT_Test_Rotate on\nclick Btn_AnimationStart\n'
  for k in $(seq 1 120); do printf 'wait 125\nsnapshot x2-%03d.png\n' "$k"; done
  printf 'dump x2.json\nclick Btn_AnimationStart\nwait 200\ndump x2-stopped.json\n'
} >"$S/cycle-x2.kvs"

cat >"$S/views.kvs" <<'KVS'
set Chk_ShowDetail on
wait 100
snapshot detail.png
set Chk_DrawFill off
set Chk_DrawFrame on
snapshot frame-only.png
color Shp_Color_Frame 0x00FFFF
snapshot frame-only-yellow.png
set Chk_DrawFill on
set Chk_DrawFrame on
snapshot fill-and-frame.png
set Chk_DrawFrame off
set Chk_Light1 off
set Chk_Light2 off
snapshot lights-off.png
set Chk_Light1 on
set Chk_Light2 on
set Chk_Ortho on
set Tkb_X_Angle 450
set Tkb_Z_Angle 1200
set Tkb_X_Shift 200
set Tkb_Y_Shift -300
set Tkb_Z_Shift 100
snapshot ortho-turned-shifted.png
set Tkb_Zoom 300
snapshot ortho-zoomed.png
set Chk_Ortho off
set Tkb_X_Angle 150
set Tkb_Z_Angle -300
set Tkb_X_Shift 0
set Tkb_Y_Shift 100
set Tkb_Z_Shift -20
set Tkb_Zoom -250
set Chk_PM1_Plasma on
set Chk_PM2_Plasma on
snapshot glows.png
set Chk_PM1_Draw off
set Chk_TM_Chamber off
set Chk_LL_Chamber off
set Chk_DrawEFEM off
set Chk_PM1_Wafer on
set Cmb_PM1_Pin 0
set Cmb_PM2_Pin 1
set Cmb_TM_GV3 0
set Cmb_TM_GV4 2
set Cmb_LL1_DV 0
set Chk_LL1_Wafer1 on
set Chk_ALG_Wafer on
set Tkb_ALG_Angle 90
set Chk_LP2_FOUP on
set Chk_LP1_Dock on
snapshot equipment-open.png
color Shp_Color_PM1_Plasma 0x00FF00
color Shp_Color_Light1 0x8080FF
color Shp_Color_Back 0x402010
color Shp_Color_FOUP 0xFF00FF
color Shp_Color_Wafer 0x00C0FF
color Shp_Color_Chamber 0x606060
color Shp_Color_RBT1_Body 0x0000FF
color Shp_Color_RBT2_Hand 0x00FF00
snapshot recoloured.png
set Tkb_Trans 3
set Tkb_Resolution 100
snapshot see-through-fine.png
set Tkb_Resolution 4
snapshot coarse.png
set Tkb_Resolution 30
set Tkb_Trans 8
set Chk_DrawText on
set Edt_TextData "Kelvorin 3D #1"
set Tkb_Text_Z 80
set Tkb_TextWidth 40
snapshot text-scene.png
set Cmb_TextDir 1
snapshot text-scene-y.png
set Cmb_TextDir 2
set Cmb_TextSize 0
snapshot text-scene-down.png
set Chk_TextDir_Lock on
snapshot text-screen.png
set Chk_DrawFloor off
snapshot no-floor.png
mouse down 300 150 left
mouse move 340 170 left
mouse up 340 170 left
mouse down 300 150 right shift
mouse move 300 160 right shift
mouse up 300 160 right shift
snapshot dragged.png
dump views.json
KVS

printf 'snapshot textured.png\nset Cmb_RBT2_Pos 3\nset Chk_RBT2_R1_Wafer on\nsnapshot textured-wafer.png\ndump textures.json\n' \
  >"$S/textures.kvs"

# --- running them ----------------------------------------------------------------------
extra=()
run() {  # run EXE OUTDIR SCRIPT [SIZE]
  local exe=$1 out=$2 script=$3 size=${4:-598x300}
  mkdir -p "$out"
  (cd "$out" && LC_ALL=C "$exe" --headless --script "$S/$script" --size "$size" ${extra[@]+"${extra[@]}"} >/dev/null)
}
for side in old new; do
  exe=$old
  extra=()
  if [ "$side" = new ]; then
    exe=$new
    extra=(${new_args[@]+"${new_args[@]}"})
  fi
  d=$scratch/$side
  run "$exe" "$d/start" start.kvs
  run "$exe" "$d/start-large" start.kvs 1280x720
  run "$exe" "$d/poses" poses.kvs
  run "$exe" "$d/cycle-x1" cycle-x1.kvs
  run "$exe" "$d/cycle-x2" cycle-x2.kvs
  run "$exe" "$d/views" views.kvs 800x500
  mkdir -p "$d/textures"
  cp "$top/tests/fuzz/corpus/bitmap/rgb24.bmp" "$d/textures/panel.bmp"
  cp "$top/tests/fuzz/corpus/bitmap/pal8.bmp" "$d/textures/wafer.bmp"
  printf 'panel.bmp, wafer.bmp,,"missing one.bmp"\n' >"$d/textures/TexList.txt"
  run "$exe" "$d/textures" textures.kvs
done

# --- comparing -------------------------------------------------------------------------
# Two dumps agree when every field of the old one is in the new one, in its order, with
# the same value (see the top); fields only the new one has are named on stdout. Exit 0
# when they agree.
same_old_fields() {
  python3 - "$1" "$2" <<'PY'
import json, struct, sys
from fractions import Fraction

class Number(str):
    """A number, as its text."""

def float32_bits(text):
    # The float32 nearest to the decimal (ties to even). The double nearest to it, rounded
    # to float32, is at most one step off; the exact distances decide between the three.
    q = Fraction(text)
    if q == 0:
        return 0x80000000 if text.startswith("-") else 0
    sign, q = (0x80000000, -q) if q < 0 else (0, q)
    try:
        near = struct.unpack("<I", struct.pack("<f", float(q)))[0]
    except OverflowError:
        near = 0x7F7FFFFF
    def value(bits):  # a positive pattern's exact value; infinity's counts as 2**128
        e, m = bits >> 23, bits & 0x7FFFFF
        return Fraction(m, 1 << 149) if e == 0 else Fraction(m | 0x800000) * Fraction(2) ** (e - 150)
    steps = [b for b in (near - 1, near, near + 1) if 0 <= b <= 0x7F800000]
    return sign | min(steps, key=lambda b: (abs(value(b) - q), b & 1))

def same_number(old, new):
    whole = lambda t: not any(c in t for c in ".eE")
    if whole(old) and whole(new):
        return int(old) == int(new)
    return float32_bits(old) == float32_bits(new)

def load(path):
    def refuse(name):
        sys.exit(path + ": " + name + " is not JSON")
    with open(path, encoding="utf-8") as f:
        return json.load(f, object_pairs_hook=list, parse_float=Number, parse_int=Number, parse_constant=refuse)
def is_object(x):
    return isinstance(x, list) and len(x) > 0 and all(isinstance(e, tuple) for e in x)
def agree(old, new, path, added):
    if is_object(old) or (old == [] and is_object(new)):
        if not (new == [] or is_object(new)):
            return False
        keys = [k for k, _ in old]
        kept = [(k, v) for k, v in new if k in keys]
        added.extend(path + k for k, _ in new if k not in keys)
        return [k for k, _ in kept] == keys and all(
            agree(o, n, path + k + ".", added) for (k, o), (_, n) in zip(old, kept))
    if isinstance(old, list) and isinstance(new, list) and not is_object(new):
        return len(old) == len(new) and all(
            agree(o, n, path + str(i) + ".", added) for i, (o, n) in enumerate(zip(old, new)))
    if isinstance(old, Number) or isinstance(new, Number):
        return isinstance(old, Number) and isinstance(new, Number) and same_number(old, new)
    return type(old) is type(new) and old == new
added = []
ok = agree(load(sys.argv[1]), load(sys.argv[2]), "", added)
if ok and added:
    print("  " + ", ".join(sorted(set(a.split(".")[0] for a in added))))
sys.exit(0 if ok else 1)
PY
}
count=0
differ=()
added_fields=0
rewritten=0
while IFS= read -r -d '' f; do
  rel=${f#"$scratch/old/"}
  count=$((count + 1))
  cmp -s "$f" "$scratch/new/$rel" && continue
  if [[ $rel == *.json ]] && [ -f "$scratch/new/$rel" ] && fields=$(same_old_fields "$f" "$scratch/new/$rel"); then
    if [ -n "$fields" ]; then added_fields=$((added_fields + 1)); else rewritten=$((rewritten + 1)); fi
    continue
  fi
  differ+=("$rel")
done < <(find "$scratch/old" -type f \( -name '*.png' -o -name '*.json' \) -print0 | sort -z)
if ((added_fields)); then
  first=$(find "$scratch/new" -name '*.json' -print -quit)
  echo "$added_fields dumps hold every old field with its value, with fields only the new build writes:"
  same_old_fields "$scratch/old/${first#"$scratch/new/"}" "$first" || true
fi
newcount=$(find "$scratch/new" -type f \( -name '*.png' -o -name '*.json' \) | wc -l)
if [ "$count" -ne "$newcount" ]; then
  echo "the builds wrote $count and $newcount files"
  differ+=("(file count)")
fi
if ((${#differ[@]})); then
  echo "${#differ[@]} of $count files differ (both copies under $scratch/old and $scratch/new):"
  printf '  %s\n' "${differ[@]}"
  exit 1
fi
if ((rewritten)); then echo "$rewritten dumps written in other text, every value the same"; fi
if ((added_fields)); then echo "all $count pictures and dumps identical in everything the old build writes"; else echo "all $count pictures and dumps identical"; fi
rm -rf "$scratch/old" "$scratch/new"
