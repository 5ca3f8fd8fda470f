#!/usr/bin/env bash
# Makes the install package's own content: the sample sounds in music/, the lyrics beside the sample
# song and the timetable template zvcsh.txt. The results are committed; run this again only to change
# them. Needs sox, iconv and gst-launch-1.0 with lamemp3enc (gstreamer1.0-plugins-ugly).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
music="$here/music"
work=$(mktemp -d "${TMPDIR:-/tmp}/belvora-sounds.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$music"

rate=22050
# -R: the plucked tones start from noise; repeatable mode gives the same files on every run.
sx() { sox -R -V1 "$@"; }

freq() {
  # Equal-tempered frequency of a note name such as C5, F#4 or Bb3 (A4 = 440 Hz).
  awk -v n="$1" 'BEGIN {
    split("C C# D D# E F F# G G# A A# B", names, " ");
    for (i = 1; i <= 12; i++) idx[names[i]] = i - 1;
    idx["Db"] = 1; idx["Eb"] = 3; idx["Gb"] = 6; idx["Ab"] = 8; idx["Bb"] = 10;
    name = substr(n, 1, length(n) - 1); octave = substr(n, length(n), 1);
    semis = idx[name] + 12 * (octave + 1) - 69;
    printf "%.3f", 440 * exp(semis / 12 * log(2));
  }'
}

# A struck bell: a few inharmonic partials that die away, the higher ones sooner.
bell_tone() { # out note length
  local f
  f=$(freq "$2")
  sx -n -r $rate -c 1 "$work/p1.wav" synth "$3" sine "$f" fade l 0.005 "$3" "$3"
  sx -n -r $rate -c 1 "$work/p2.wav" synth "$3" sine "$(awk -v f="$f" 'BEGIN{print f*2.0}')" \
    fade l 0.005 "$3" "$(awk -v l="$3" 'BEGIN{print l*0.9}')" vol 0.5
  sx -n -r $rate -c 1 "$work/p3.wav" synth "$3" sine "$(awk -v f="$f" 'BEGIN{print f*2.76}')" \
    fade l 0.003 "$3" "$(awk -v l="$3" 'BEGIN{print l*0.6}')" vol 0.3
  sx -n -r $rate -c 1 "$work/p4.wav" synth "$3" sine "$(awk -v f="$f" 'BEGIN{print f*5.4}')" \
    fade l 0.002 "$3" "$(awk -v l="$3" 'BEGIN{print l*0.25}')" vol 0.15
  sx -m "$work/p1.wav" "$work/p2.wav" "$work/p3.wav" "$work/p4.wav" "$1"
}

# Mixes timed pieces, given as "onset file" pairs, into one normalised sound.
mix_at() { # out total-length onset file [onset file ...]
  local out=$1 total=$2
  shift 2
  local inputs=() i=0
  while [ $# -gt 0 ]; do
    sx "$2" "$work/at$i.wav" pad "$1" 0
    inputs+=("$work/at$i.wav")
    i=$((i + 1))
    shift 2
  done
  if [ ${#inputs[@]} -eq 1 ]; then
    sx "${inputs[0]}" "$work/mixed.wav"
  else
    sx -m "${inputs[@]}" "$work/mixed.wav"
  fi
  sx "$work/mixed.wav" -r $rate -c 1 -b 16 "$out" trim 0 "$total" gain -n -1 fade t 0 "$total" 0.3
}

chime() { # out gap length note...
  local out=$1 gap=$2 len=$3
  shift 3
  local args=() t=0 k=0
  for note in "$@"; do
    bell_tone "$work/n$k.wav" "$note" "$len"
    args+=("$t" "$work/n$k.wav")
    t=$(awk -v a="$t" -v b="$gap" 'BEGIN{print a+b}')
    k=$((k + 1))
  done
  local total
  total=$(awk -v a="$t" -v b="$gap" -v l="$len" 'BEGIN{print a-b+l}')
  mix_at "$out" "$total" "${args[@]}"
}

# Preparation bell: two soft strokes.
chime "$music/yubei.wav" 0.8 2.2 G5 E5
# Class begins: a rising chime, twice.
chime "$music/shangke.wav" 0.45 1.8 C5 E5 G5 C6 C5 E5 G5 C6
# Class ends: a falling chime, twice.
chime "$music/xiake.wav" 0.45 1.8 C6 G5 E5 C5 C6 G5 E5 C5
# End of the school day: a longer, cheerful run that settles on the keynote.
chime "$music/fangxue.wav" 0.35 2.4 C5 D5 E5 G5 A5 G5 E5 G5 C6 G5 C6

# An electric bell: a bright tone beaten by a fast hammer, for schools that want the old sound.
sx -n -r $rate -c 1 "$work/ring.wav" synth 4 sine 1180 sine 1790 remix - tremolo 22 95 fade t 0.01 4 0.3
sx "$work/ring.wav" -b 16 "$music/dianling.wav" gain -n -3

# The sample song, 120 beats a minute (half a second a beat): four bars of introduction, six sung
# lines of two bars each and a closing chord, about thirty seconds.
beat=0.5
melody=(
  "E5 1" "G5 1" "A5 1" "G5 1" "E5 1" "D5 1" "C5 2"
  "D5 1" "E5 1" "G5 1" "E5 1" "D5 1" "C5 1" "D5 2"
  "E5 1" "G5 1" "C6 1" "B5 1" "A5 1" "G5 1" "A5 2"
  "G5 1" "E5 1" "D5 1" "E5 1" "C5 4"
  "A5 1" "A5 1" "G5 1" "E5 1" "G5 1" "A5 1" "C6 2"
  "B5 1" "A5 1" "G5 1" "E5 1" "D5 1" "E5 1" "C5 2"
)
# One chord a bar (two beats here), as bass and soft triad; the first two bars are the introduction.
chords=(
  "C3 C4 E4 G4" "G2 B3 D4 G4"
  "C3 C4 E4 G4" "A2 A3 C4 E4" "F2 F3 A3 C4" "G2 G3 B3 D4"
  "C3 C4 E4 G4" "A2 A3 C4 E4" "D3 D4 F4 A4" "G2 G3 B3 D4"
  "C3 C4 E4 G4" "E3 E4 G4 B4" "F2 F3 A3 C4" "F2 F3 A3 C4"
  "G2 G3 B3 D4" "C3 C4 E4 G4" "C3 C4 E4 G4" "C3 C4 E4 G4"
  "F2 F3 A3 C4" "D3 D4 F4 A4" "F2 F3 A3 C4" "G2 G3 B3 D4"
  "G2 G3 B3 D4" "E3 E4 G4 B4" "A2 A3 C4 E4" "C3 C4 E4 G4"
  "C3 C4 E4 G4"
)
args=()
k=0
t=0
for chord in "${chords[@]}"; do
  for note in $chord; do
    sx -n -r $rate -c 1 "$work/c$k.wav" synth 2 sine "$(freq "$note")" fade h 0.05 2 0.6 vol 0.18
    args+=("$t" "$work/c$k.wav")
    k=$((k + 1))
  done
  t=$(awk -v a="$t" 'BEGIN{print a+1}')
done
# Introduction: a plucked arpeggio over the first two bars.
t=0
for note in C5 E5 G5 C6 B4 D5 G5 B5; do
  sx -n -r $rate -c 1 "$work/m$k.wav" synth 0.9 pluck "$(freq "$note")" fade t 0 0.9 0.3 vol 0.5
  args+=("$t" "$work/m$k.wav")
  k=$((k + 1))
  t=$(awk -v a="$t" -v b="$beat" 'BEGIN{print a+b/2}')
done
t=4
for entry in "${melody[@]}"; do
  read -r note beats <<<"$entry"
  len=$(awk -v b="$beats" -v s="$beat" 'BEGIN{print b*s+0.25}')
  sx -n -r $rate -c 1 "$work/m$k.wav" synth "$len" pluck "$(freq "$note")" \
    synth "$len" sine mix "$(freq "$note")" fade t 0.01 "$len" 0.2 vol 0.7
  args+=("$t" "$work/m$k.wav")
  k=$((k + 1))
  t=$(awk -v a="$t" -v b="$beats" -v s="$beat" 'BEGIN{print a+b*s}')
done
# Closing chord, struck.
for note in C5 E5 G5 C6; do
  bell_tone "$work/e$k.wav" "$note" 2.5
  args+=("28" "$work/e$k.wav")
  k=$((k + 1))
done
mix_at "$work/xiaoyuan.wav" 30.5 "${args[@]}"
gst-launch-1.0 -q filesrc location="$work/xiaoyuan.wav" ! wavparse ! audioconvert ! \
  lamemp3enc target=bitrate bitrate=64 cbr=true ! filesink location="$music/xiaoyuan.mp3"

# Lyrics of the song, in the lyrics form the player reads: four tag lines, then timed lines.
# GBK with CR LF like every data file; no ASCII comma inside a line, since the reader splits there.
gbk_crlf() { sed 's/$/\r/' | iconv -f UTF-8 -t GBK; }
gbk_crlf >"$music/xiaoyuan.lrc" <<'EOF'
[ti:校园晨光]
[ar:Belvora 作曲]
[al:Belvora 示例音乐]
[by:电子合成]
[00:00.50]（前奏）
[00:04.00]清晨的阳光洒满校园
[00:08.00]铃声响起我们走进课堂
[00:12.00]书声琅琅像小鸟在歌唱
[00:16.00]一起学习　一起成长
[00:20.00]课间的笑声飘过操场
[00:24.00]放学的路上晚霞金黄
[00:28.00]（完）
EOF

# The timetable template: a header line, then one row a line (name, start time, sound file, seconds,
# volume, folder). The folder is left empty: the installer puts the install folder's music folder there.
gbk_crlf >"$here/zvcsh.txt" <<'EOF'
"Belvora作息时间表模板"
"预备铃","7:50","yubei.wav","3","80",""
"早读","7:55","xiaoyuan.mp3","30","50",""
"第一节上课","8:00","shangke.wav","5","90",""
"第一节下课","8:40","xiake.wav","5","80",""
"第二节上课","8:50","shangke.wav","5","90",""
"第二节下课","9:30","xiake.wav","5","80",""
"眼保健操","9:35","xiaoyuan.mp3","30","70",""
"大课间","9:45","xiaoyuan.mp3","30","80",""
"第三节上课","10:10","shangke.wav","5","90",""
"第三节下课","10:50","xiake.wav","5","80",""
"第四节上课","11:00","shangke.wav","5","90",""
"第四节下课","11:40","xiake.wav","5","80",""
"午间音乐","12:10","xiaoyuan.mp3","30","40",""
"预备铃","13:50","yubei.wav","3","80",""
"第五节上课","14:00","shangke.wav","5","90",""
"第五节下课","14:40","xiake.wav","5","80",""
"眼保健操","14:45","xiaoyuan.mp3","30","70",""
"第六节上课","14:55","shangke.wav","5","90",""
"第六节下课","15:35","xiake.wav","5","80",""
"第七节上课","15:45","shangke.wav","5","90",""
"第七节下课","16:25","xiake.wav","5","80",""
"放学","16:30","fangxue.wav","6","90",""
EOF

ls -l "$music" "$here/zvcsh.txt"
