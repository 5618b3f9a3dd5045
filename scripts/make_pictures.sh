#!/bin/sh
# Draws the title picture and the small window pictures with ImageMagick.
# The results are kept in data/pictures; run this again only to change them.
#   scripts/make_pictures.sh [output folder]
set -eu
out=${1:-"$(dirname "$0")/../data/pictures"}
mkdir -p "$out"
bold=DejaVu-Sans-Bold
plain=DejaVu-Sans
# No metadata, so that a rerun gives the same bytes.
strip="-depth 8 -strip -define png:exclude-chunks=date,time"

# Stator with eight poles and a toothed rotor, centred at 0,0.
stator() { # $1 scale
  s=$1
  printf 'push graphic-context scale %s,%s ' "$s" "$s"
  printf 'fill "#8c98a4" stroke "#2b3640" stroke-width 3 circle 0,0 0,120 '
  printf 'fill "#0d2138" circle 0,0 0,98 '
  for a in 0 45 90 135 180 225 270 315; do
    printf 'push graphic-context rotate %s fill "#b8c2cc" stroke "#2b3640" stroke-width 2 ' "$a"
    printf 'polygon -13,-99 13,-99 13,-70 22,-58 -22,-58 -13,-70 '
    printf 'fill "#c8742c" stroke none rectangle -12,-93 12,-74 pop graphic-context '
  done
  printf 'fill "#d9dee3" stroke "#2b3640" stroke-width 2 circle 0,0 0,50 '
  for a in 0 18 36 54 72 90 108 126 144 162 180 198 216 234 252 270 288 306 324 342; do
    printf 'push graphic-context rotate %s fill "#d9dee3" stroke "#2b3640" stroke-width 1 rectangle -3,-55 3,-48 pop graphic-context ' "$a"
  done
  printf 'fill "#4a5560" stroke none circle 0,0 0,14 '
  printf 'fill "#0d2138" rectangle -14,-14 14,-9 '
  printf 'pop graphic-context '
}

# Title picture, 640 x 436
convert -size 640x436 gradient:'#0b2a4a'-'#1f6496' \
  -fill none -stroke '#ffffff20' -strokewidth 1 \
  -draw "line 0,380 640,380 line 0,384 640,384" \
  -draw "translate 170,205 $(stator 1.25)" \
  -fill '#ffffff' -stroke none -font $bold -pointsize 54 -annotate +330+150 'DRIX /' \
  -annotate +330+215 'KDRIX' \
  -fill '#e6eef5' -font $plain -pointsize 24 -annotate +330+270 'Programmiersoftware' \
  -fill '#ffd24a' -font $bold -pointsize 24 -annotate +330+302 'V2.13' \
  -fill '#c9d8e6' -font $plain -pointsize 14 -annotate +30+412 'Schrittmotor-Positioniersteuerungen  -  RS-232 / RS-485' \
  -strip -interlace none -sampling-factor 2x2 -quality 90 "$out/title.jpg"

# Drive pictures, 65 x 65: off, on and three frames of the turning shaft.
drive() { # name body-colour led-colour marker-angle [arc start, arc end]
  arc="push graphic-context pop graphic-context"
  if [ $# -ge 6 ]; then
    arc="fill none stroke #00c000 stroke-width 2 arc 14,14 50,50 $5,$6"
  fi
  convert -size 65x65 xc:none \
    -fill "$2" -stroke '#2b3640' -strokewidth 2 -draw "roundrectangle 6,6 58,58 6,6" \
    -fill '#2b3640' -stroke none -draw "circle 11,11 11,13 circle 53,11 53,13 circle 11,53 11,55 circle 53,53 53,55" \
    -fill '#d9dee3' -stroke '#2b3640' -strokewidth 1 -draw "circle 32,32 32,16" \
    -fill '#4a5560' -stroke none -draw "circle 32,32 32,26" \
    -stroke '#ffd24a' -strokewidth 3 -draw "translate 32,32 rotate $4 line 0,0 0,-14" \
    -fill "$3" -stroke '#2b3640' -strokewidth 1 -draw "circle 53,32 53,35" \
    -draw "$arc" \
    $strip "$out/$1.png"
}
drive drive_off '#9aa4ad' '#d02020' 0
drive drive_on '#4f8fc0' '#20d020' 0
drive drive_run1 '#4f8fc0' '#20d020' 30 200 250
drive drive_run2 '#4f8fc0' '#20d020' 60 230 280
drive drive_run3 '#4f8fc0' '#20d020' 90 260 310

# View buttons: program editor, parameter list, reload.
convert -size 48x12 xc:none \
  -fill white -stroke '#2b3640' -strokewidth 1 -draw "rectangle 1,0 10,11" \
  -stroke '#4f8fc0' -draw "line 3,3 8,3 line 3,6 8,6 line 3,9 7,9" \
  -fill '#1d3550' -stroke none -font $bold -pointsize 10 -annotate +15+10 'PRG' \
  $strip "$out/bitbtn_program.png"
convert -size 51x12 xc:none \
  -fill white -stroke '#2b3640' -strokewidth 1 -draw "rectangle 1,0 12,11" \
  -draw "line 1,4 12,4 line 1,8 12,8 line 6,0 6,11" \
  -fill '#1d3550' -stroke none -font $bold -pointsize 10 -annotate +17+10 'PAR' \
  $strip "$out/bitbtn_parameter.png"
convert -size 12x12 xc:none \
  -fill none -stroke '#1d7a1d' -strokewidth 2 -draw "arc 1,1 11,11 40,320" \
  -fill '#1d7a1d' -stroke none -draw "polygon 7,0 12,4 7,7" \
  $strip "$out/bitbtn_reload.png"

# Icon of the controller message box.
convert -size 32x32 xc:none \
  -fill '#ffd24a' -stroke '#6a4a00' -strokewidth 2 -draw "polygon 16,2 30,29 2,29" \
  -fill '#202020' -stroke none -draw "rectangle 14,10 18,21 circle 16,25 16,27" \
  $strip "$out/dialog_message.png"
