#!/usr/bin/env bash
# Proof that a change leaves every picture and every dump as it was: runs the same set of
# headless scripts with two builds of the program and compares what they wrote, byte for
# byte (pictures as PNG, state dumps as JSON with their frame counts).
#
#   tests/golden/compare.sh [--ignore KEY]... OLD_KELVORIN NEW_KELVORIN
#   tests/golden/compare.sh [--ignore KEY]... --rev REV [NEW_KELVORIN]   builds REV in a scratch worktree first
#
# NEW_KELVORIN defaults to build/qt/kelvorin. Exit 0 when everything is identical, 1 with
# the list of files that differ (both copies are kept under the scratch folder printed).
# --ignore KEY leaves a top-level number of the dumps out of the comparison (on both
# sides), for a build that adds one: `--ignore presented` against a build from before
# frames were presented once per event. Everything else in the dumps is still compared.
# The set: the start view at two sizes; every ATM and VAC pose and a slot change; the
# transfer at x1 every fifth tick of one cycle and at x2 over real timer waits; frame-only,
# lights off, ortho turned and shifted, both plasma glows, recoloured swatches, see-through,
# scene-fixed and screen-fixed text, a view drag; a texture list with a bitmap and a gap.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)

ignored=()
while [ "${1:-}" = --ignore ]; do
  ignored+=("${2:?"--ignore needs a KEY"}")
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
run() {  # run EXE OUTDIR SCRIPT [SIZE]
  local exe=$1 out=$2 script=$3 size=${4:-598x300}
  mkdir -p "$out"
  (cd "$out" && LC_ALL=C "$exe" --headless --script "$S/$script" --size "$size" >/dev/null)
}
for side in old new; do
  exe=$old
  [ "$side" = new ] && exe=$new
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
# A dump holds one member a line, two spaces in for the top level.
same() {  # same OLD NEW
  if [[ ${#ignored[@]} -eq 0 || $1 != *.json ]]; then
    cmp -s "$1" "$2"
    return
  fi
  local pattern
  pattern="^  \"($(IFS='|'; echo "${ignored[*]}"))\": "
  cmp -s <(grep -Ev "$pattern" "$1") <(grep -Ev "$pattern" "$2" 2>/dev/null)
}
count=0
differ=()
while IFS= read -r -d '' f; do
  rel=${f#"$scratch/old/"}
  count=$((count + 1))
  same "$f" "$scratch/new/$rel" || differ+=("$rel")
done < <(find "$scratch/old" -type f \( -name '*.png' -o -name '*.json' \) -print0 | sort -z)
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
if ((${#ignored[@]})); then
  echo "all $count pictures and dumps identical (dumps without: ${ignored[*]})"
else
  echo "all $count pictures and dumps identical"
fi
rm -rf "$scratch/old" "$scratch/new"
