#!/usr/bin/env bash
# End-to-end tests of the picture: every real form's picture read by a real XML parser, real
# forms rendered to PNG by a real SVG renderer with pixels checked where the form puts a
# component, the picture of a changed real form, the program's exit codes and messages, and
# the review script with a real git repository in a temporary folder.
#   e2e_picture_test.sh LINTARK SOURCE_DIR CORPUS_DIR CASE
#   e2e_picture_test.sh --list
set -uo pipefail
. "$(dirname "$0")/e2e_common.sh"

LINTARK=${1:-}
SOURCE=${2:-}
CORPUS=${3:-}

# The fills the picture gives a component of no known kind, a button's or panel's face, and
# an added button: its face below the translucent green mark.
COMPONENT_FILL=ffffff
FACE=f0f0f0
ADDED_FACE=d3ecd0
ADDED_FILL=b6e8b0
# A deleted component's fill at 0.6 over the client area's f0f0f0.
DELETED_OVER_CLIENT=f2cece

prepare_case() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/lintark picture XXXXXX")
  trap 'rm -rf "$WORK"' EXIT
  export LC_ALL=C.UTF-8
}

need() {
  command -v "$1" > /dev/null && return 0
  fail "$1 is not installed (scripts/install-deps native)"
  return 1
}

# Renders the picture SVG to the PNG given.
render() {
  rsvg-convert "$1" -o "$2" || fail "rsvg-convert cannot render $1"
}

# Decodes an 8-bit RGBA or RGB PNG, as rsvg-convert writes, into PNG.rgb (three bytes a
# pixel, row by row) and its width into PNG.width, once.
png_decode() {
  [ -f "$1.rgb" ] && return 0
  python3 - "$1" << 'PYTHON'
import struct, sys, zlib
path = sys.argv[1]
data = open(path, 'rb').read()
at, chunks, header = 8, b'', None
while at < len(data):
    length, kind = struct.unpack('>I4s', data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    if kind == b'IHDR': header = struct.unpack('>IIBBBBB', body)
    if kind == b'IDAT': chunks += body
    at += 12 + length
width, height, depth, colour, _, _, interlace = header
assert depth == 8 and colour in (2, 6) and interlace == 0, header
size = 4 if colour == 6 else 3
raw, stride, out, previous = zlib.decompress(chunks), width * size, bytearray(), bytearray(width * size)
for row in range(height):
    kind, line = raw[row * (stride + 1)], bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
    for i in range(stride):
        left = line[i - size] if i >= size else 0
        up, corner = previous[i], previous[i - size] if i >= size else 0
        if kind == 1: line[i] = (line[i] + left) & 255
        elif kind == 2: line[i] = (line[i] + up) & 255
        elif kind == 3: line[i] = (line[i] + (left + up) // 2) & 255
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
    for x in range(width): out += line[x * size:x * size + 3]
    previous = line
open(path + '.rgb', 'wb').write(out)
open(path + '.width', 'w').write(str(width))
PYTHON
}

# The colour "rrggbb" of the pixel X, Y of a PNG.
png_pixel() {
  png_decode "$1" || return 1
  local width
  width=$(cat "$1.width")
  od -An -v -tx1 -j $((($3 * width + $2) * 3)) -N 3 "$1.rgb" | tr -d ' \n'
}

expect_pixel() {
  local png=$1 x=$2 y=$3 expected=$4 what=$5 colour
  colour=$(png_pixel "$png" "$x" "$y") || { fail "no pixel $x,$y in $png"; return; }
  [ "$colour" = "$expected" ] || fail "$what: pixel $x,$y is $colour, expected $expected"
}

# The pixel is within 3 of the colour given in each of red, green and blue.
expect_pixel_near() {
  local png=$1 x=$2 y=$3 expected=$4 what=$5 colour i
  colour=$(png_pixel "$png" "$x" "$y") || { fail "no pixel $x,$y in $png"; return; }
  for i in 0 2 4; do
    local got=$((16#${colour:i:2})) want=$((16#${expected:i:2}))
    [ $((got - want)) -le 3 ] && [ $((want - got)) -le 3 ] && continue
    fail "$what: pixel $x,$y is $colour, expected about $expected"
    return
  done
}

# The pixel is darker than the fills, as a component's outline makes it.
expect_outline() {
  local png=$1 x=$2 y=$3 what=$4 colour
  colour=$(png_pixel "$png" "$x" "$y") || { fail "no pixel $x,$y in $png"; return; }
  [ $((16#${colour:0:2})) -lt 208 ] || fail "$what: no outline at $x,$y ($colour)"
}

# A dashed outline crosses one of the nine pixels from X, Y to the right (a dash and a gap).
expect_dashed_outline() {
  local png=$1 x=$2 y=$3 what=$4 i colour
  for ((i = 0; i < 9; i++)); do
    colour=$(png_pixel "$png" $((x + i)) "$y") || break
    [ $((16#${colour:0:2})) -lt 208 ] && return
  done
  fail "$what: no dashed outline from $x,$y"
}

# A component drawn at X, Y of W x H pixels of the picture: inside it the fill given, on its
# four edges its outline.
expect_component() {
  local png=$1 x=$2 y=$3 w=$4 h=$5 fill=$6 what=$7
  expect_pixel "$png" $((x + w - 3)) $((y + h - 3)) "$fill" "$what inside"
  expect_outline "$png" $((x + w / 2)) "$y" "$what top edge"
  expect_outline "$png" $((x + w / 2)) $((y + h)) "$what bottom edge"
  expect_outline "$png" "$x" $((y + h / 2)) "$what left edge"
  expect_outline "$png" $((x + w)) $((y + h / 2)) "$what right edge"
}

# A raised control (a button, a panel) at X, Y of W x H pixels: its face inside, a light top
# edge and a dark bottom and right edge.
expect_raised() {
  local png=$1 x=$2 y=$3 w=$4 h=$5 face=$6 what=$7 colour
  expect_pixel_near "$png" $((x + 4)) $((y + h - 5)) "$face" "$what inside"
  colour=$(png_pixel "$png" $((x + w / 2)) "$y") || { fail "no pixel in $png"; return; }
  [ $((16#${colour:2:2})) -ge 232 ] || fail "$what: no light top edge ($colour)"
  expect_outline "$png" $((x + w / 2)) $((y + h - 1)) "$what bottom edge"
  expect_outline "$png" $((x + w - 1)) $((y + h / 2)) "$what right edge"
}

case_every_real_form_is_well_formed_svg() {
  need xmllint || return
  local form count=0
  for form in "$CORPUS"/binary/* "$CORPUS"/text/*; do
    "$LINTARK" --picture "$form" "$WORK/picture.svg" 2> "$WORK/stderr" ||
      { fail "no picture of $form: $(cat "$WORK/stderr")"; continue; }
    xmllint --noout "$WORK/picture.svg" 2> "$WORK/xmllint" ||
      fail "$form: the picture is not well-formed: $(head -3 "$WORK/xmllint")"
    # No larger than twice the form (whose images it embeds) and a little more.
    [ "$(stat -c %s "$WORK/picture.svg")" -le $((2 * $(stat -c %s "$form") + 262144)) ] ||
      fail "$form: a picture of $(stat -c %s "$WORK/picture.svg") bytes"
    count=$((count + 1))
  done
  [ "$count" -gt 300 ] || fail "only $count real forms"
}

case_real_forms_render_with_components_in_their_places() {
  need rsvg-convert && need python3 || return
  # The client area begins at 8, 30 of the picture.
  "$LINTARK" --picture "$CORPUS/binary/AThomsen__mexp__src_delfiles.dfm" "$WORK/binary.svg" ||
    fail "no picture of the binary form"
  render "$WORK/binary.svg" "$WORK/binary.png"
  # The default button in its dark frame.
  expect_pixel_near "$WORK/binary.png" 227 366 "$FACE" "OKBtn inside"
  expect_outline "$WORK/binary.png" 260 346 "OKBtn's frame"
  expect_raised "$WORK/binary.png" 303 346 75 25 "$FACE" "CancelBtn"
  expect_pixel "$WORK/binary.png" 200 360 f0f0f0 "the client area beside the buttons"
  # A button in a panel aligned to the bottom of a client area of 531 x 221.
  "$LINTARK" --picture "$CORPUS/text/MartinDrab__WlanClient__src_APSelectionForm.dfm" \
    "$WORK/text.svg" || fail "no picture of the text form"
  render "$WORK/text.svg" "$WORK/text.png"
  expect_raised "$WORK/text.png" 8 190 531 61 "$FACE" "Panel1 at the bottom"
  expect_raised "$WORK/text.png" 8 220 65 25 "$FACE" "Button1 in Panel1"
  # The list view, of no kind the picture knows, a plain box; the panel covers its bottom edge.
  expect_pixel "$WORK/text.png" 530 180 "$COMPONENT_FILL" "ListView1 taking the rest inside"
  expect_outline "$WORK/text.png" 273 30 "ListView1 top edge"
  expect_outline "$WORK/text.png" 539 110 "ListView1 right edge"
}

# True when the PNG holds a pixel in the box X, Y, W, H whose red, green and blue are each
# within the bounds given, as "r0-r1,g0-g1,b0-b1" in decimal.
png_has_pixel() {
  png_decode "$1" || return 1
  python3 - "$1" "$2" "$3" "$4" "$5" "$6" << 'PYTHON'
import sys
path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
bounds = [tuple(map(int, part.split('-'))) for part in sys.argv[6].split(',')]
data, width = open(path + '.rgb', 'rb').read(), int(open(path + '.width').read())
for row in range(y, y + h):
    for column in range(x, x + w):
        pixel = data[(row * width + column) * 3:(row * width + column) * 3 + 3]
        if len(pixel) == 3 and all(low <= value <= high for value, (low, high) in zip(pixel, bounds)):
            sys.exit(0)
sys.exit(1)
PYTHON
}

DARK=0-90,0-90,0-90
RED=200-255,0-60,0-60

# A dialog of the standard controls, as a text form.
write_controls_form() {
  cat > "$WORK/controls.dfm" << 'FORM'
object Controls: TForm
  Caption = 'Controls'
  ClientWidth = 400
  ClientHeight = 300
  Menu = MainMenu1
  object Name: TEdit
    Left = 10
    Top = 10
    Width = 120
    Height = 21
  end
  object Agree: TCheckBox
    Left = 10
    Top = 40
    Width = 120
    Height = 17
    Caption = 'I agree'
    Checked = True
    State = cbChecked
  end
  object Note: TPanel
    Left = 150
    Top = 10
    Width = 200
    Height = 60
    Color = clYellow
    ParentBackground = False
  end
  object Warning: TLabel
    Left = 10
    Top = 80
    Width = 150
    Height = 20
    Caption = 'WWWWWWWWWW'
    Font.Color = clRed
    Font.Height = -16
    ParentFont = False
  end
  object Pages: TPageControl
    Left = 10
    Top = 110
    Width = 380
    Height = 180
    ActivePage = Second
    object First: TTabSheet
      Caption = 'First'
      object Hidden: TPanel
        Left = 10
        Top = 10
        Width = 100
        Height = 100
        Color = clRed
      end
    end
    object Second: TTabSheet
      Caption = 'Second'
      object Shown: TPanel
        Left = 10
        Top = 10
        Width = 100
        Height = 100
        Color = clLime
      end
    end
  end
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '&File'
    end
    object Help1: TMenuItem
      Caption = '&Help'
    end
  end
end
FORM
}

case_the_standard_controls_look_as_they_are() {
  need rsvg-convert && need python3 || return
  write_controls_form
  "$LINTARK" --picture "$WORK/controls.dfm" "$WORK/controls.svg" || fail "no picture"
  render "$WORK/controls.svg" "$WORK/controls.png"
  local png=$WORK/controls.png
  # The main menu's bar between the caption bar (8 to 30) and the client area, now from 50.
  png_has_pixel "$png" 12 32 40 16 "$DARK" || fail "no menu caption above the client area"
  expect_pixel "$png" 200 45 ffffff "the menu bar"
  expect_pixel "$png" 100 53 f0f0f0 "the client area below the menu bar"
  # The edit box's white field; the checked box's dark check; the yellow panel.
  expect_pixel "$png" 120 75 ffffff "the edit box's field"
  png_has_pixel "$png" 20 94 10 10 "$DARK" || fail "no check in the checked box"
  expect_pixel "$png" 28 102 ffffff "the check box's white box"
  expect_pixel "$png" 250 90 ffff00 "the panel of clYellow"
  # The label's red text, and no frame around it.
  png_has_pixel "$png" 18 130 150 20 "$RED" || fail "no red text of the label"
  expect_pixel "$png" 90 130 f0f0f0 "the client area at the label's top edge"
  expect_pixel "$png" 18 149 f0f0f0 "the client area at the label's left edge"
  # The page control shows its active page, the second, with both tabs in its strip.
  expect_pixel "$png" 60 250 00ff00 "the active page's panel"
  png_has_pixel "$png" 18 162 40 16 "$DARK" || fail "no caption on the first tab"
  png_has_pixel "$png" 60 162 60 16 "$DARK" || fail "no caption on the second tab"
}

case_a_change_on_a_hidden_page_is_drawn_in_a_view_of_its_own() {
  need rsvg-convert && need python3 || return
  write_controls_form
  sed 's/        Color = clRed/        Color = clBlue/' "$WORK/controls.dfm" > "$WORK/changed.dfm"
  "$LINTARK" --picture "$WORK/controls.dfm" "$WORK/changed.dfm" "$WORK/change.svg" ||
    fail "no picture"
  render "$WORK/change.svg" "$WORK/change.png"
  # The form as it is, the second page shown; beside it, at 432, 66, the first page's view
  # with its now blue panel, and the note.
  expect_pixel "$WORK/change.png" 60 250 00ff00 "the active page's panel"
  expect_pixel "$WORK/change.png" 500 150 0000ff "the hidden page's panel in its view"
  grep -q '>Color changed clRed -&gt; clBlue</text>' "$WORK/change.svg" || fail "no note"
}

case_real_inherited_forms_and_grids_and_images_are_drawn() {
  need rsvg-convert && need python3 || return
  # An inherited form whose page control, page and grid store no place: the grid's header
  # with its columns' titles at the page's top, below the page control's tabs.
  "$LINTARK" --picture "$CORPUS/text/EdilanCF__ERP_Edilan__cadastro_uCadCliente.dfm" \
    "$WORK/inherited.svg" || fail "no picture of the inherited form"
  render "$WORK/inherited.svg" "$WORK/inherited.png"
  png_has_pixel "$WORK/inherited.png" 14 34 80 18 "$DARK" || fail "no tab caption"
  expect_pixel "$WORK/inherited.png" 200 57 "$FACE" "the grid's header"
  png_has_pixel "$WORK/inherited.png" 72 56 30 16 "$DARK" || fail "no column title"
  expect_pixel "$WORK/inherited.png" 200 100 ffffff "the grid's cells"
  grep -q '>endereco</text>' "$WORK/inherited.svg" || fail "no column title in the picture"
  grep -q '<title>grdListagem' "$WORK/inherited.svg" || fail "the grid is not drawn"
  # A real form's bitmap drawn in its image at 16, 38 (of 523 x 249): its pixels as the
  # renderer shows the bitmap alone.
  local about=$CORPUS/binary/Hierosoft__autorealm-classic__About.dfm
  "$LINTARK" --picture "$about" "$WORK/about.svg" || fail "no picture of the dialog"
  render "$WORK/about.svg" "$WORK/about.png"
  python3 - "$WORK/about.svg" "$WORK/bitmap.svg" << 'PYTHON' || fail "no bitmap in the image"
import re, sys
svg = open(sys.argv[1]).read()
image = re.search(r'<image x="16" y="38" width="(\d+)" height="(\d+)" [^>]*xlink:href="(data:image/bmp;base64,[^"]+)"', svg)
assert image, 'no bitmap at the image'
width, height, uri = image.groups()
open(sys.argv[2], 'w').write(
    f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
    f'width="{width}" height="{height}"><image width="{width}" height="{height}" '
    f'preserveAspectRatio="none" xlink:href="{uri}"/></svg>')
PYTHON
  render "$WORK/bitmap.svg" "$WORK/bitmap.png"
  local x y
  for x in 40 150 260 400; do
    for y in 30 120 200; do
      expect_pixel "$WORK/about.png" $((16 + x)) $((38 + y)) "$(png_pixel "$WORK/bitmap.png" "$x" "$y")" \
        "the bitmap's pixel $x, $y"
    done
  done
}

# The binary form of a dialog, and its text form with a button added in the free space
# before its OK button, its check box deleted and its Cancel button moved right by 100.
write_changed_dialog() {
  "$LINTARK" --text "$CORPUS/binary/AThomsen__mexp__src_delfiles.dfm" "$WORK/old.dfm" ||
    fail "no text form"
  python3 - "$WORK/old.dfm" "$WORK/new.dfm" << 'PYTHON'
import sys
text = open(sys.argv[1], 'rb').read()
start = text.index(b'  object DeleteEmtyDirs')
text = text[:start] + text[text.index(b'  end\r\n', start) + 7:]
added = (b'  object AddedBtn: TButton\r\n    Left = 20\r\n    Top = 316\r\n    Width = 90\r\n'
         b'    Height = 25\r\n    Caption = \'Added\'\r\n  end\r\n')
at = text.index(b'  object OKBtn')
text = text[:at] + added + text[at:]
cancel = text.index(b'  object CancelBtn')
text = text[:cancel] + text[cancel:].replace(b'    Left = 295\r\n', b'    Left = 395\r\n', 1)
open(sys.argv[2], 'wb').write(text)
PYTHON
}

case_a_changed_real_form_shows_its_changes() {
  need rsvg-convert && need python3 || return
  write_changed_dialog
  "$LINTARK" --picture "$CORPUS/binary/AThomsen__mexp__src_delfiles.dfm" "$WORK/new.dfm" \
    "$WORK/change.svg" 2> "$WORK/stderr"
  status=$?
  expect_status 0
  render "$WORK/change.svg" "$WORK/change.png"
  expect_pixel_near "$WORK/change.png" 32 366 "$ADDED_FACE" "the added button inside"
  expect_outline "$WORK/change.png" 73 346 "the added button's mark"
  expect_pixel_near "$WORK/change.png" 574 396 "$DELETED_OVER_CLIENT" "the deleted check box"
  expect_raised "$WORK/change.png" 403 346 75 25 "$FACE" "the moved button"
  expect_dashed_outline "$WORK/change.png" 330 346 "the moved button's old top edge"
  expect_pixel "$WORK/change.png" 340 360 f0f0f0 "the moved button's old place"
  grep -q '>Left changed 295 -&gt; 395</text>' "$WORK/change.svg" ||
    fail "the moved button's change is not beside it"
}

case_exit_codes_and_messages() {
  "$LINTARK" --picture "$CORPUS/binary/AThomsen__mexp__src_delfiles.dfm" - > "$WORK/stdout" \
    2> "$WORK/stderr"
  status=$?
  expect_status 0
  grep -q '^<svg ' "$WORK/stdout" || fail "no picture on standard output"
  # A file that is no form, and a missing one: exit code 2, the file and the reason named,
  # the output file left as it was.
  printf 'not a form\n' > "$WORK/broken.dfm"
  printf 'keep\n' > "$WORK/out.svg"
  "$LINTARK" --picture "$WORK/broken.dfm" "$WORK/out.svg" 2> "$WORK/stderr"
  status=$?
  expect_status 2
  grep -q "^lintark: $WORK/broken.dfm: " "$WORK/stderr" || fail "broken form: $(cat "$WORK/stderr")"
  [ "$(cat "$WORK/out.svg")" = keep ] || fail "the output file was changed by a failure"
  "$LINTARK" --picture "$WORK/broken.dfm" "$WORK/missing.dfm" "$WORK/out.svg" 2> "$WORK/stderr"
  status=$?
  expect_status 2
  "$LINTARK" --picture /dev/null "$WORK/missing.dfm" "$WORK/out.svg" 2> "$WORK/stderr"
  status=$?
  expect_status 2
  grep -q "missing.dfm" "$WORK/stderr" || fail "missing form: $(cat "$WORK/stderr")"
  # The null device for a form that does not exist, and standard input.
  "$LINTARK" --picture /dev/null - "$WORK/out.svg" \
    < "$CORPUS/binary/AThomsen__mexp__src_delfiles.dfm" 2> "$WORK/stderr"
  status=$?
  expect_status 0
  grep -q "fill=\"#$ADDED_FILL\"" "$WORK/out.svg" || fail "an added form is not green"
  "$LINTARK" --picture "$WORK/out.svg" 2> "$WORK/stderr"
  status=$?
  expect_status 2
}

# The slip after --changes OLD NEW, the output forgotten: NEW is a form and stays as it is,
# writable or read-only.
case_a_form_is_never_replaced_by_a_picture() {
  local mode
  cp "$CORPUS/binary/AThomsen__mexp__src_delfiles.dfm" "$WORK/old.dfm"
  for mode in 644 444; do
    "$LINTARK" --text "$WORK/old.dfm" "$WORK/new.dfm" || fail "no text form"
    chmod "$mode" "$WORK/new.dfm"
    cp -p "$WORK/new.dfm" "$WORK/before.dfm"
    "$LINTARK" --picture "$WORK/old.dfm" "$WORK/new.dfm" 2> "$WORK/stderr"
    status=$?
    [ "$status" != 0 ] || fail "a form ($mode) replaced by its picture, exit 0"
    cmp -s "$WORK/new.dfm" "$WORK/before.dfm" || fail "the form ($mode) was changed"
    [ "$(stat -c %a "$WORK/new.dfm")" = "$mode" ] || fail "the form's mode $mode was changed"
    grep -q "new.dfm: the output file is a form file" "$WORK/stderr" &&
      grep -q -- "--picture $WORK/old.dfm $WORK/new.dfm OUTFILE" "$WORK/stderr" ||
      fail "the message does not say which operand is which: $(cat "$WORK/stderr")"
    rm -f "$WORK/new.dfm"
  done
}

# A git repository with the dialog and a tiny form committed on main, and a branch that adds a
# button to the dialog, adds a form under an awkward name, deletes the tiny form and changes a
# file that is no form.
make_review_repository() {
  export HOME="$WORK/home" GIT_CONFIG_NOSYSTEM=1
  export GIT_AUTHOR_NAME=Tester GIT_AUTHOR_EMAIL=tester@example.org
  export GIT_COMMITTER_NAME=Tester GIT_COMMITTER_EMAIL=tester@example.org
  mkdir -p "$HOME" "$WORK/bin"
  ln -s "$LINTARK" "$WORK/bin/lintark"
  ln -s "$SOURCE/packaging/lintark-review" "$WORK/bin/lintark-review"
  export PATH="$WORK/bin:$PATH"
  REPO="$WORK/repository"
  write_changed_dialog
  mkdir -p "$REPO" && cd "$REPO" || return
  git init -q -b main .
  cp "$CORPUS/binary/AThomsen__mexp__src_delfiles.dfm" Dialog.dfm
  printf 'object Tiny: TForm\n  Width = 100\n  Height = 50\nend\n' > Tiny.dfm
  printf 'notes\n' > notes.txt
  git add . && git commit -qm "the dialog"
  git checkout -qb feature
  cp "$WORK/new.dfm" Dialog.dfm
  mkdir -p 'sub dir'
  # Unlike the tiny form, so that git takes them for an addition and a deletion, not a rename.
  printf "object Odd: TPanel\n  Caption = 'odd'\n  Left = 1\n  Top = 2\nend\n" > 'sub dir/<Odd> & "1".DFM'
  git rm -q Tiny.dfm
  printf 'more notes\n' >> notes.txt
  git add . && git commit -qm "a button"
  git checkout -q main
  printf 'object Main: TForm\nend\n' > Main.dfm
  git add . && git commit -qm "on main meanwhile"
}

case_review_script() {
  need git && need xmllint || return
  make_review_repository
  (cd "$REPO" && eval "$(doc_recipe git-review)") || fail "the manual's recipe"
  (cd "$REPO" && git review -o review main...feature > "$WORK/stdout" 2> "$WORK/stderr")
  status=$?
  expect_status 0
  local index=$REPO/review/index.html
  [ -f "$index" ] || { fail "no index page"; return; }
  [ "$(ls "$REPO/review" | grep -c '\.svg$')" = 3 ] ||
    fail "not one picture a changed form: $(ls "$REPO/review")"
  local svg
  for svg in "$REPO"/review/*.svg; do
    xmllint --noout "$svg" || fail "$svg is not well-formed"
  done
  grep -q "fill=\"#$ADDED_FILL\"" "$REPO"/review/*-Dialog.dfm.svg || fail "no added button"
  grep -q '<h2>sub dir/&lt;Odd&gt; &amp; &quot;1&quot;.DFM</h2>' "$index" ||
    fail "the awkward path is not escaped: $(grep '<h2>' "$index")"
  grep -q 'AddedBtn: added TButton' "$index" || fail "the change list is not on the page"
  grep -q 'Main.dfm' "$index" && fail "a form changed on main alone is listed"
  grep -q 'notes.txt' "$index" && fail "a file that is no form is listed"
  # One commit by default, a form that does not read named with exit code 1.
  (cd "$REPO" && git checkout -q feature && printf 'object Broken: TForm\n' > Broken.dfm &&
    git add . && git commit -qm broken && lintark-review -o "$WORK/one" > /dev/null 2> "$WORK/stderr")
  status=$?
  expect_status 1
  grep -q 'No picture: lintark: [0-9a-f]*:Broken.dfm: ' "$WORK/one/index.html" || fail "the broken form: $(cat "$WORK/one/index.html")"
  [ "$(ls "$WORK/one" | grep -c '\.svg$')" = 0 ] || fail "pictures of forms the commit did not change"
  (cd "$REPO" && lintark-review no-such-revision > /dev/null 2>&1)
  status=$?
  expect_status 2
  # Bidirectional controls in a path and, in code page 1256, in a caption are shown, not obeyed.
  local bidi_path=$'gpj\u202E.DFM'
  (cd "$REPO" && printf "object Bidi: TForm\n  Caption = 'ab'\nend\n" > "$bidi_path" &&
    git add . && git commit -qm bidi &&
    printf "object Bidi: TForm\n  Caption = 'a\376b'\nend\n" > "$bidi_path" &&
    git commit -qam "bidi caption" && lintark-review -o "$WORK/bidi" --utf8=1256 > /dev/null)
  status=$?
  expect_status 0
  grep -q '<h2>gpj\[U+202E\].DFM</h2>' "$WORK/bidi/index.html" ||
    fail "the path's control is not shown: $(grep '<h2>' "$WORK/bidi/index.html")"
  grep -qF "Bidi: Caption changed 'ab' -&gt; 'a[U+200F]b'" "$WORK/bidi/index.html" ||
    fail "the caption's control is not shown: $(cat "$WORK/bidi/index.html")"
  ! LC_ALL=C grep -q $'\u202E\\|\u200F' "$WORK/bidi/index.html" ||
    fail "a bidirectional control is left in the page"
  # A form renamed with an edit is one picture of the edit under its new name, not a deletion
  # and an addition.
  (cd "$REPO" && git mv Dialog.dfm Renamed.dfm &&
    sed -i "s/Caption = 'Delete from harddisk'/Caption = 'Remove from disk'/" Renamed.dfm &&
    git commit -qam renamed && lintark-review -o "$WORK/renamed" > /dev/null)
  status=$?
  expect_status 0
  [ "$(ls "$WORK/renamed" | tr '\n' ' ')" = "001-Renamed.dfm.svg index.html " ] ||
    fail "the renamed form's pictures: $(ls "$WORK/renamed")"
  grep -q '<p>Renamed from Dialog.dfm</p>' "$WORK/renamed/index.html" || fail "the old name is not on the page"
  grep -q ": Caption changed 'Delete from harddisk' -&gt; 'Remove from disk'" "$WORK/renamed/index.html" ||
    fail "the edit: $(cat "$WORK/renamed/index.html")"
  grep -q ': added T\|: deleted T' "$WORK/renamed/index.html" && fail "the rename as a deletion and an addition"
  # Outside a repository the script says so.
  (cd "$WORK" && lintark-review > /dev/null 2> "$WORK/stderr")
  status=$?
  expect_status 2
  grep -q '^lintark-review: not inside a git repository' "$WORK/stderr" ||
    fail "outside a repository: $(cat "$WORK/stderr")"
}

e2e_main "$@"
