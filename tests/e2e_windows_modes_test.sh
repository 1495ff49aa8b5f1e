#!/usr/bin/env bash
# End-to-end tests of the Windows program's modes beyond the comparison run under Wine: the
# merge, the batch conversion, --kind, --text in place, --check, --textconv and the change
# list, on corpus forms in folders with blanks in their names, given as Windows paths. What the
# program writes is compared with what the native program writes for the same inputs.
#   e2e_windows_modes_test.sh LINTARK_PROGRAM PREFIX NATIVE_LINTARK CORPUS_DIR CASE
#   e2e_windows_modes_test.sh --list
# The cases share the prefix: run them one at a time.
set -uo pipefail
. "$(dirname "$0")/e2e_common.sh"

LINTARK=${1:-}
PREFIX=${2:-}
NATIVE=${3:-}
CORPUS=${4:-}

# The corpus forms of most cases: both letter cases of the extension.
FORM_UPPER=EquinoxOmega0__MultiDraw__MAIN.DFM
FORM_LOWER=AThomsen__mexp__src_delfiles.dfm

prepare_case() {
  prepare_wine "$PREFIX" "$NATIVE"
  PROGRAM_NAME=$(basename "$LINTARK")
  WORK="$(dirname "$LINTARK")/e2e-modes/$PROGRAM_NAME/$CASE"
  rm -rf "$WORK"
  FORMS="$WORK/my forms"
  NATIVE_FORMS="$WORK/native forms"
  mkdir -p "$FORMS" "$NATIVE_FORMS" "$WORK/program folder"
  cp "$LINTARK" "$WORK/program folder/$PROGRAM_NAME"
  LINTARK="$WORK/program folder/$PROGRAM_NAME"
}

finish_case() {
  [ -n "${LINTARK_E2E_KEEP:-}" ] && return
  if [ "$failures" = 0 ]; then rm -rf "$WORK"; fi
}

# Runs the Windows program in the forms folder: standard output in win.out, standard error in
# win.err, the exit code in status.
run_win() {
  (cd "$FORMS" && wine "$LINTARK" "$@") > "$WORK/win.out" 2> "$WORK/win.err"
  status=$?
}

# Runs the native program in the native forms folder: native.out, native.err, native_status.
run_native() {
  (cd "$NATIVE_FORMS" && "$NATIVE" "$@") > "$WORK/native.out" 2> "$WORK/native.err"
  native_status=$?
}

expect_native_status() {
  [ "$status" = "$native_status" ] || fail "$1: exit code $status, native $native_status"
}

expect_empty_stderr() {
  [ -s "$WORK/win.err" ] && fail "$1: standard error: $(cat "$WORK/win.err")"
}

# The text of the corpus form NAME with the sed script applied, as a text form in FILE of both
# forms folders.
put_edited_text() {
  local name=$1 script=$2 file=$3
  "$NATIVE" --text "$CORPUS/binary/$name" | sed "$script" > "$FORMS/$file" ||
    fail "no text of $name"
  cp "$FORMS/$file" "$NATIVE_FORMS/$file"
}

# As put_edited_text, stored as a binary form.
put_edited_binary() {
  put_edited_text "$1" "$2" "$3.txt"
  "$NATIVE" --binary "$FORMS/$3.txt" "$FORMS/$3" || fail "no binary form $3"
  cp "$FORMS/$3" "$NATIVE_FORMS/$3"
  rm -f "$FORMS/$3.txt" "$NATIVE_FORMS/$3.txt"
}

first_byte() { head -c 1 "$1" | od -An -tx1 | tr -d ' '; }

LEFT='0,/^  Left = [0-9]*/s//  Left = 500/'
TOP='0,/^  Top = [0-9]*/s//  Top = 600/'
OTHER_LEFT='0,/^  Left = [0-9]*/s//  Left = 700/'

# Puts base, ours and theirs of a merge in both forms folders: KIND (binary or text) for base
# and ours, THEIRS_KIND for theirs, with ours and theirs applying the sed scripts given.
put_merge_versions() {
  local kind=$1 theirs_kind=$2 name=$3 ours=$4 theirs=$5 extension=${3##*.}
  put_edited_"$kind" "$name" '' "Base.$extension"
  put_edited_"$kind" "$name" "$ours" "Ours.$extension"
  put_edited_"$theirs_kind" "$name" "$theirs" "Theirs.$extension"
}

# A clean merge of binary and text forms: the result over OURS, or to -o, as the native
# program's; then a conflicting one of the same: exit 1, one line a conflict, the markers.
case_merge() {
  local -a rows=(
    # base and ours | theirs | form | the result's first byte: binary, or theirs' kind alone
    "binary binary $FORM_UPPER ff"
    "text binary $FORM_LOWER ff"
  )
  local row kind theirs_kind name stored extension
  for row in "${rows[@]}"; do
    read -r kind theirs_kind name stored <<< "$row"
    extension=${name##*.}
    CASE="merge: $kind $theirs_kind $name"
    put_merge_versions "$kind" "$theirs_kind" "$name" "$LEFT" "$TOP"
    cp "$FORMS/Ours.$extension" "$WORK/ours.kept"
    local base ours theirs
    base=$(win "$FORMS/Base.$extension")
    ours=$(win "$FORMS/Ours.$extension")
    theirs=$(win "$FORMS/Theirs.$extension")

    # -o: the result elsewhere, OURS untouched.
    run_win --merge -o "$(win "$FORMS/Merged.$extension")" "$base" "$ours" "$theirs"
    run_native --merge -o "Merged.$extension" "Base.$extension" "Ours.$extension" "Theirs.$extension"
    expect_status 0
    expect_empty_stderr "clean merge -o"
    expect_same_file "$FORMS/Ours.$extension" "$WORK/ours.kept" "OURS after -o"
    [ -s "$FORMS/Merged.$extension" ] || fail "no merged form"
    [ "$(first_byte "$FORMS/Merged.$extension")" = "$stored" ] ||
      fail "the merged form is stored as $(first_byte "$FORMS/Merged.$extension")"
    expect_same_file "$FORMS/Merged.$extension" "$NATIVE_FORMS/Merged.$extension" "merge -o"
    "$NATIVE" --text "$FORMS/Merged.$extension" > "$WORK/merged.txt"
    grep -q "^  Left = 500"$'\r'"$" "$WORK/merged.txt" || fail "the merge lost ours' Left"
    grep -q "^  Top = 600"$'\r'"$" "$WORK/merged.txt" || fail "the merge lost theirs' Top"

    # -o - writes the result on standard output.
    run_win --merge -o - "$base" "$ours" "$theirs"
    expect_status 0
    expect_same_file "$WORK/win.out" "$FORMS/Merged.$extension" "merge -o -"

    # Over OURS, given by a relative name with "/".
    run_win --merge "Base.$extension" "./Ours.$extension" "Theirs.$extension"
    expect_status 0
    expect_empty_stderr "clean merge"
    expect_same_file "$FORMS/Ours.$extension" "$FORMS/Merged.$extension" "merge over OURS"
    [ -z "$(cd "$FORMS" && ls -A | grep -iv '^\(base\|ours\|theirs\|merged\)\.dfm$')" ] ||
      fail "a file is left beside: $(ls -A "$FORMS")"

    # Both sides change the form's Left: a conflict, the result a text form with markers.
    put_merge_versions "$kind" "$theirs_kind" "$name" "$LEFT" "$OTHER_LEFT"
    cp "$FORMS/Ours.$extension" "$WORK/ours.kept"
    run_win --merge "$base" "$ours" "$theirs"
    run_native --merge "Base.$extension" "Ours.$extension" "Theirs.$extension"
    expect_status 1
    local object
    object=$("$NATIVE" --text "$CORPUS/binary/$name" | sed -n '1s/^object \([^:]*\):.*/\1/p')
    [ "$(cat "$WORK/win.err")" = "lintark: $ours: $object.Left changed on both sides" ] ||
      fail "conflict stderr: '$(cat "$WORK/win.err")'"
    expect_same_file "$FORMS/Ours.$extension" "$NATIVE_FORMS/Ours.$extension" "conflicting merge"
    grep -q '^<<<<<<< ours'$'\r''\?$' "$FORMS/Ours.$extension" || fail "no conflict markers"

    # A version that does not read: nothing is written, OURS keeps its bytes.
    cp "$WORK/ours.kept" "$FORMS/Ours.$extension"
    head -c 200 "$CORPUS/binary/$name" > "$FORMS/Cut.$extension"
    run_win --merge "$base" "$ours" "$(win "$FORMS/Cut.$extension")"
    expect_status 1
    grep -q "$(win "$FORMS/Cut.$extension" | sed 's/\\/\\\\/g')" "$WORK/win.err" ||
      fail "stderr does not name the damaged form: $(cat "$WORK/win.err")"
    expect_same_file "$FORMS/Ours.$extension" "$WORK/ours.kept" "OURS after a failed merge"
    rm -f "$FORMS"/* "$NATIVE_FORMS"/*
  done
}

# The few corpus forms of the batch cases, binary ones with both letter cases of the extension
# and a text one, copied into PROJECT/Forms and PROJECT/Sub folder/Deeper.
copy_project() {
  PROJECT="$WORK/my forms/Project Folder"
  mkdir -p "$PROJECT/Forms" "$PROJECT/Sub folder/Deeper"
  install -m 644 "$CORPUS/binary/$FORM_UPPER" "$CORPUS/binary/$FORM_LOWER" \
    "$CORPUS/binary/Hierosoft__autorealm-classic__About.dfm" "$PROJECT/Forms/"
  install -m 644 "$CORPUS/binary/EquinoxOmega0__MultiDraw__ZERH.DFM" "$PROJECT/Sub folder/Deeper/Zerh.dfm"
  install -m 644 "$CORPUS/text/AThomsen__mexp__src_TagEditor.dfm" "$PROJECT/Sub folder/Tag Editor.Dfm"
  echo 'not a form' > "$PROJECT/Forms/Readme.txt"
  ORIGINAL="$WORK/original"
  cp -r "$PROJECT" "$ORIGINAL"
  NATIVE_PROJECT="$NATIVE_FORMS/Project Folder"
  cp -r "$ORIGINAL" "$NATIVE_PROJECT"
}

# --dry-run, --to-text, --kind and --to-binary of a folder: summaries as the native program's,
# every text as the original's, every binary form back byte for byte.
case_batch_round_trip() {
  copy_project
  local project
  project=$(win "$PROJECT")

  run_win --to-text --dry-run "$project"
  run_native --to-text --dry-run "Project Folder"
  expect_status 0
  expect_native_status "--dry-run"
  [ "$(tail -n 1 "$WORK/win.out")" = "$(tail -n 1 "$WORK/native.out")" ] ||
    fail "--dry-run summary: $(tail -n 1 "$WORK/win.out"), native $(tail -n 1 "$WORK/native.out")"
  grep -qxF "would convert $project\\Forms\\$FORM_UPPER" "$WORK/win.out" ||
    fail "--dry-run does not list $FORM_UPPER: $(cat "$WORK/win.out")"
  diff -r "$PROJECT" "$ORIGINAL" > /dev/null || fail "--dry-run changed files"

  run_win --to-text "$project"
  run_native --to-text "Project Folder"
  expect_status 0
  expect_empty_stderr "--to-text"
  [ "$(tail -n 1 "$WORK/win.out")" = "$(tail -n 1 "$WORK/native.out")" ] ||
    fail "--to-text summary: $(tail -n 1 "$WORK/win.out"), native $(tail -n 1 "$WORK/native.out")"
  [ "$(cat "$WORK/win.out")" = "converted 4, already text 1, failed 0" ] ||
    fail "--to-text summary: $(tail -n 1 "$WORK/win.out")"
  expect_same_file "$PROJECT/Forms/Readme.txt" "$ORIGINAL/Forms/Readme.txt" "a file that is no form"
  local file
  while IFS= read -r file; do
    expect_same_file "$PROJECT/$file" "$NATIVE_PROJECT/$file" "--to-text $file"
    "$NATIVE" --text "$ORIGINAL/$file" 2> /dev/null | cmp -s - "$PROJECT/$file" ||
      fail "$file after --to-text is not the original's text"
  done < <(cd "$ORIGINAL" && find . -type f -iname '*.dfm')

  run_win --kind "$project\\Forms\\$FORM_UPPER" "$project\\Forms\\Readme.txt" \
    "Project Folder/Sub folder/Tag Editor.Dfm"
  expect_status 0
  [ "$(cat "$WORK/win.out")" = "$project\\Forms\\$FORM_UPPER: text
$project\\Forms\\Readme.txt: not a form
Project Folder/Sub folder/Tag Editor.Dfm: text" ] || fail "--kind: $(cat "$WORK/win.out")"
  run_win --kind "$project\\Forms\\Missing.dfm"
  expect_status 1
  grep -qF "Missing.dfm" "$WORK/win.err" || fail "--kind of a missing file: $(cat "$WORK/win.err")"

  run_win --to-binary "$project"
  run_native --to-binary "Project Folder"
  expect_status 0
  expect_empty_stderr "--to-binary"
  [ "$(tail -n 1 "$WORK/win.out")" = "converted 5, already binary 0, failed 0" ] ||
    fail "--to-binary summary: $(tail -n 1 "$WORK/win.out")"
  # Each binary form of these has a text that holds all its bits: it comes back byte for byte.
  while IFS= read -r file; do
    expect_same_file "$PROJECT/$file" "$NATIVE_PROJECT/$file" "--to-binary $file"
    if [ "$(first_byte "$ORIGINAL/$file")" = ff ]; then
      expect_same_file "$PROJECT/$file" "$ORIGINAL/$file" "round trip of $file"
    fi
    "$NATIVE" --text "$PROJECT/$file" | cmp -s - <("$NATIVE" --text "$ORIGINAL/$file") ||
      fail "$file after the round trip does not give the original's text"
  done < <(cd "$ORIGINAL" && find . -type f -iname '*.dfm')
}

# --text FORMFILE OUTFILE with both the same file: the form replaced by its text, which
# --binary turns back into the form's bytes.
case_text_in_place() {
  local name
  for name in "$FORM_UPPER" "$FORM_LOWER"; do
    install -m 644 "$CORPUS/binary/$name" "$FORMS/$name"
    run_win --text "$(win "$FORMS/$name")" "$(win "$FORMS/$name")"
    expect_status 0
    expect_empty_stderr "--text in place"
    "$NATIVE" --text "$CORPUS/binary/$name" > "$WORK/native.txt"
    expect_same_file "$FORMS/$name" "$WORK/native.txt" "--text $name in place"
    run_win --binary "$name" "$name"
    expect_status 0
    expect_same_file "$FORMS/$name" "$CORPUS/binary/$name" "--binary $name in place"
  done
  [ "$(cd "$FORMS" && ls -A | wc -l)" = 2 ] || fail "files left beside: $(ls -A "$FORMS")"
}

# Windows replaces no read-only file: the batch, --text in place and the merge each refuse
# it with a line naming it, and it keeps its bytes and its attribute.
case_read_only_forms() {
  mkdir -p "$FORMS/Locked"
  install -m 644 "$CORPUS/binary/$FORM_UPPER" "$CORPUS/binary/$FORM_LOWER" "$FORMS/Locked/"
  chmod a-w "$FORMS/Locked/$FORM_UPPER"  # the read-only attribute under Wine
  cp "$FORMS/Locked/$FORM_UPPER" "$WORK/locked.kept"
  local locked
  locked=$(win "$FORMS/Locked/$FORM_UPPER")
  expect_refused() {
    [[ "$(cat "$WORK/win.err")" == "lintark: "*"$1"*"EFCreateError)" ]] ||
      fail "$2: standard error: $(cat "$WORK/win.err")"
    expect_same_file "$FORMS/Locked/$FORM_UPPER" "$WORK/locked.kept" "$2: the read-only form"
    [ -n "$(find "$FORMS/Locked/$FORM_UPPER" -perm /222)" ] && fail "$2: the form lost its read-only attribute"
    [ "$(ls -A "$FORMS/Locked" | wc -l)" = 2 ] || fail "$2: files left: $(ls -A "$FORMS/Locked")"
  }

  run_win --to-text "$(win "$FORMS/Locked")"
  expect_status 1
  [ "$(cat "$WORK/win.out")" = "converted 1, already text 0, failed 1" ] ||
    fail "--to-text summary: $(cat "$WORK/win.out")"
  expect_refused "$locked" "--to-text"
  [ "$(head -c 6 "$FORMS/Locked/$FORM_LOWER")" = object ] || fail "the writable form was not converted"

  run_win --text "$locked" "$locked"
  expect_status 1
  expect_refused "$locked" "--text in place"

  "$NATIVE" --text "$WORK/locked.kept" > "$FORMS/Base.dfm"
  sed "$TOP" "$FORMS/Base.dfm" > "$FORMS/Theirs.dfm"
  run_win --merge "$(win "$FORMS/Base.dfm")" "$locked" "$(win "$FORMS/Theirs.dfm")"
  expect_status 1
  expect_refused "$locked" "--merge"
}

# --check and --textconv on Windows paths: a sound binary and text form, a damaged one, a text
# form with conflict markers; the same lines as the native program but for the paths.
case_check_and_textconv() {
  install -m 644 "$CORPUS/binary/$FORM_UPPER" "$FORMS/Sound.DFM"
  install -m 644 "$CORPUS/text/AThomsen__mexp__src_TagEditor.dfm" "$FORMS/Sound text.dfm"
  head -c 500 "$CORPUS/binary/$FORM_UPPER" > "$FORMS/Cut.dfm"
  "$NATIVE" --text "$CORPUS/binary/$FORM_LOWER" |
    sed '0,/^  Left = [0-9]*\r$/s//<<<<<<< ours\r\n&\r\n=======\r\n  Left = 9\r\n>>>>>>> theirs\r/' \
      > "$FORMS/Merged.dfm"
  cp "$FORMS"/* "$NATIVE_FORMS/"
  local folder name
  folder=$(win "$FORMS")
  run_win --check "$folder\\Sound.DFM" "$folder\\Sound text.dfm"
  expect_status 0
  [ -s "$WORK/win.out" ] && fail "--check of sound forms: $(cat "$WORK/win.out")"
  expect_empty_stderr "--check of sound forms"
  run_win --check "$folder\\Sound.DFM" "$folder\\Cut.dfm" "$folder\\Merged.dfm"
  run_native --check Sound.DFM Cut.dfm Merged.dfm
  expect_status 1
  expect_native_status "--check"
  # The native lines with the Windows paths in front of the files' findings.
  [ -s "$WORK/native.out" ] || fail "no native findings"
  [ "$(cat "$WORK/win.out")" = "$(sed "/^lintark: /!s|^|${folder//\\/\\\\}\\\\|" "$WORK/native.out")" ] ||
    fail "--check findings: $(cat "$WORK/win.out"); native: $(cat "$WORK/native.out")"
  grep -q "^$(printf '%s' "$folder" | sed 's/\\/\\\\/g')\\\\Cut.dfm:" "$WORK/win.out" ||
    fail "--check does not name the damaged form"

  for name in Sound.DFM "Sound text.dfm" Cut.dfm Merged.dfm; do
    run_win --textconv "$folder\\$name"
    run_native --textconv "$name"
    expect_status 0
    expect_same_file "$WORK/win.out" "$WORK/native.out" "--textconv $name"
  done
  grep -q "^  Left = 9"$'\r'"\?$" "$WORK/win.out" || fail "--textconv lost theirs' side"
}

# --changes and --changes --json between a binary corpus form and an edited text of it.
case_changes() {
  install -m 644 "$CORPUS/binary/$FORM_UPPER" "$FORMS/$FORM_UPPER"
  install -m 644 "$CORPUS/binary/$FORM_UPPER" "$NATIVE_FORMS/$FORM_UPPER"
  put_edited_text "$FORM_UPPER" "$LEFT;s/^  Caption = '.*'/  Caption = 'Neu'/" "Edited text.dfm"
  local old new option
  old=$(win "$FORMS/$FORM_UPPER")
  new=$(win "$FORMS/Edited text.dfm")
  for option in --changes "--changes --json" "--changes --utf8" "--changes --json --utf8=1252"; do
    # shellcheck disable=SC2086
    run_win $option "$old" "$new"
    # shellcheck disable=SC2086
    run_native $option "$FORM_UPPER" "Edited text.dfm"
    expect_status 1
    expect_empty_stderr "$option"
    expect_same_file "$WORK/win.out" "$WORK/native.out" "$option"
    grep -q "Left" "$WORK/win.out" || fail "$option does not list the change of Left"
  done
  grep -q '"kind": *"property-changed"' "$WORK/win.out" || fail "--json: $(cat "$WORK/win.out")"

  # A binary form and its own text are equal.
  "$NATIVE" --text "$FORMS/$FORM_UPPER" > "$FORMS/Own text.dfm"
  run_win --changes "$old" "$(win "$FORMS/Own text.dfm")"
  expect_status 0
  [ -s "$WORK/win.out" ] && fail "changes between a form and its text: $(cat "$WORK/win.out")"
  run_win --changes --json "$old" "$(win "$FORMS/Own text.dfm")"
  expect_status 0
  [ "$(cat "$WORK/win.out")" = "[]" ] || fail "--json of equal forms: $(cat "$WORK/win.out")"

  # The null device as the old form: every component added.
  run_win --changes NUL "$old"
  run_native --changes /dev/null "$FORM_UPPER"
  expect_status 1
  expect_same_file "$WORK/win.out" "$WORK/native.out" "--changes NUL"

  # The 8-bit text is decoded in the system's ANSI code page: 1252 here, 932 in Japanese,
  # where the bytes 95 5C are one character.
  printf "object F: TF\r\n  Caption = 'X'\r\nend\r\n" > "$FORMS/Before.dfm"
  printf "object F: TF\r\n  Caption = '\x95\x5c\xe9'\r\nend\r\n" > "$FORMS/After.dfm"
  cp "$FORMS/Before.dfm" "$FORMS/After.dfm" "$NATIVE_FORMS/"
  mkdir -p "$WORK/locales"
  localedef -i ja_JP -f UTF-8 "$WORK/locales/ja_JP.UTF-8" >/dev/null 2>&1 ||
    { fail "localedef cannot make the ja_JP.UTF-8 locale (package locales)"; return; }
  local row locale code_page
  for row in "C.UTF-8 1252" "ja_JP.UTF-8 932"; do
    read -r locale code_page <<< "$row"
    for option in --json --utf8; do
      LOCPATH="$WORK/locales" LC_ALL=$locale run_win --changes "$option" Before.dfm After.dfm
      # shellcheck disable=SC2046
      run_native --changes $([ "$option" = --json ] && echo --json) "--utf8=$code_page" \
        Before.dfm After.dfm
      expect_status 1
      expect_same_file "$WORK/win.out" "$WORK/native.out" "--changes $option in code page $code_page"
    done
  done

  # A form that does not read: exit code 2, named on standard error.
  head -c 300 "$CORPUS/binary/$FORM_UPPER" > "$FORMS/Cut.dfm"
  run_win --changes "$old" "$(win "$FORMS/Cut.dfm")"
  expect_status 2
  grep -qF "Cut.dfm" "$WORK/win.err" || fail "--changes of a damaged form: $(cat "$WORK/win.err")"
}

e2e_main "$@"
