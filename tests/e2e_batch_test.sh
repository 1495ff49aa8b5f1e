#!/usr/bin/env bash
# End-to-end tests of converting a whole project in place: copies of every real form of the
# corpus converted to text and back by the real program, one process each way, in a folder
# whose name holds a blank.
#   e2e_batch_test.sh LINTARK CORPUS_DIR CASE
#   e2e_batch_test.sh --list
set -uo pipefail
. "$(dirname "$0")/e2e_common.sh"

LINTARK=${1:-}
CORPUS=${2:-}

prepare_case() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/lintark batch XXXXXX")
  trap 'rm -rf "$WORK"' EXIT
  PROJECT="$WORK/my project"
  ORIGINAL="$WORK/original"
  TEXTS="$WORK/texts"
  mkdir -p "$PROJECT/Forms/Binary" "$PROJECT/Forms/Text" "$ORIGINAL" "$TEXTS"
  export LC_ALL=C.UTF-8
}

# Puts a copy of every corpus form into the project (the binary and the text ones in folders
# of their own) and keeps another below $ORIGINAL.
copy_corpus() {
  cp "$CORPUS"/binary/* "$PROJECT/Forms/Binary/"
  cp "$CORPUS"/text/* "$PROJECT/Forms/Text/"
  cp -r "$PROJECT/." "$ORIGINAL/"
}

# The project's files, one path a line relative to the project, sorted.
project_files() { (cd "$PROJECT" && find . -type f | LC_ALL=C sort); }

# Writes each original form's text (as the program gives it) below $TEXTS.
write_original_texts() {
  local file
  while IFS= read -r file; do
    mkdir -p "$TEXTS/$(dirname "$file")"
    "$LINTARK" --text "$ORIGINAL/$file" > "$TEXTS/$file" || fail "no text of the original $file"
  done < <(cd "$ORIGINAL" && find . -type f)
}

# Fails for each project form whose text is not its original's, or whose kind is not $1.
expect_same_texts_and_kind() {
  local file kinds
  while IFS= read -r file; do
    "$LINTARK" --text "$PROJECT/$file" 2> /dev/null | cmp -s - "$TEXTS/$file" ||
      fail "$file does not read back to the text of the original"
  done < <(cd "$ORIGINAL" && find . -type f)
  kinds=$(cd "$PROJECT" && find . -type f -print0 | xargs -0 "$LINTARK" --kind |
    sed 's/.*: //' | sort | uniq -c | sed 's/^ *//')
  [ "$kinds" = "390 $1" ] || fail "kinds after the batch: $kinds"
}

# Fails for each file of the folder $1 (relative to the project) that is not byte-identical to
# its original.
expect_folder_unchanged() {
  local file
  while IFS= read -r file; do
    cmp -s "$PROJECT/$1/$file" "$ORIGINAL/$1/$file" || fail "$1/$file changed"
  done < <(cd "$ORIGINAL/$1" && find . -type f)
}

# The summary line and the lines before it from standard output, in $WORK/stdout.
summary() { tail -n 1 "$WORK/stdout"; }

case_corpus_to_text_and_back() {
  copy_corpus
  write_original_texts
  local listed
  listed=$(project_files)

  "$LINTARK" --to-text "$PROJECT" > "$WORK/stdout" 2> "$WORK/stderr"
  status=$?
  expect_status 0
  [[ "$(summary)" =~ ^converted\ 139,\ already\ text\ 251,\ failed\ 0( \(([0-9]+)\ with\ bits\ the\ text\ cannot\ hold\))?$ ]] ||
    fail "summary after --to-text: $(summary)"
  local losing=${BASH_REMATCH[2]:-0}
  [ "$(grep -c '^converted .* with bits the text cannot hold$' "$WORK/stdout")" = "$losing" ] ||
    fail "not one line for each of the $losing forms whose text cannot hold all bits"
  [ "$losing" -gt 0 ] || fail "no binary form of the corpus counted as losing bits"
  [ -s "$WORK/stderr" ] && fail "standard error: $(cat "$WORK/stderr")"
  expect_folder_unchanged Forms/Text
  expect_same_texts_and_kind text
  [ "$(project_files)" = "$listed" ] || fail "files added or lost by --to-text"

  "$LINTARK" --to-binary "$PROJECT" > "$WORK/stdout" 2> "$WORK/stderr"
  status=$?
  expect_status 0
  [ "$(summary)" = "converted 390, already binary 0, failed 0" ] ||
    fail "summary after --to-binary: $(summary)"
  expect_same_texts_and_kind binary
  [ "$(project_files)" = "$listed" ] || fail "files added or lost by --to-binary"
}

# Every binary form is already binary: not one of its bytes changes.
case_binary_forms_untouched_by_to_binary() {
  copy_corpus
  "$LINTARK" --to-binary "$PROJECT" > "$WORK/stdout" 2> "$WORK/stderr"
  status=$?
  expect_status 0
  [ "$(summary)" = "converted 251, already binary 139, failed 0" ] ||
    fail "summary: $(summary)"
  expect_folder_unchanged Forms/Binary
}

case_dry_run_changes_nothing() {
  copy_corpus
  local option expected
  for option in --to-text --to-binary; do
    "$LINTARK" "$option" --dry-run "$PROJECT" > "$WORK/stdout" 2> "$WORK/stderr"
    status=$?
    expect_status 0
    if [ "$option" = --to-text ]; then expected=139; else expected=251; fi
    [ "$(grep -c '^would convert ' "$WORK/stdout")" = "$((expected + 1))" ] ||
      fail "$option --dry-run does not list $expected files and the summary"
    [[ "$(summary)" == "would convert $expected, already "* ]] ||
      fail "$option --dry-run summary: $(summary)"
  done
  diff -r "$PROJECT" "$ORIGINAL" > /dev/null || fail "a dry run changed the project"
}

# A file that is no form and a form cut short are reported, left as they were, and the rest of
# the batch goes on; the exit code is 1.
case_failures_reported_and_untouched() {
  local binary
  binary=$(ls "$CORPUS"/binary/* | head -n 1)
  cp "$binary" "$PROJECT/Forms/Good.dfm"
  printf 'just some notes\n' > "$PROJECT/Forms/Notes.dfm"
  head -c 200 "$binary" > "$PROJECT/Forms/Broken.DFM"
  printf 'unit Main;\n' > "$PROJECT/Forms/Main.pas"
  cp -r "$PROJECT/." "$ORIGINAL/"
  "$LINTARK" --to-text "$PROJECT" > "$WORK/stdout" 2> "$WORK/stderr"
  status=$?
  expect_status 1
  grep -q "^lintark: $PROJECT/Forms/Notes.dfm: not a form file; left as it was$" "$WORK/stderr" ||
    fail "no failure line for the file that is no form: $(cat "$WORK/stderr")"
  grep -q "^lintark: $PROJECT/Forms/Broken.DFM: the form breaks off (.*, E[A-Za-z]*Error)$" "$WORK/stderr" ||
    fail "no failure line for the form cut short: $(cat "$WORK/stderr")"
  [ "$(wc -l < "$WORK/stderr")" = 2 ] || fail "not two failure lines: $(cat "$WORK/stderr")"
  [ "$(summary)" = "converted 1, already text 0, failed 2" ] || fail "summary: $(summary)"
  local file
  for file in Notes.dfm Broken.DFM Main.pas; do
    cmp -s "$PROJECT/Forms/$file" "$ORIGINAL/Forms/$file" || fail "$file changed"
  done
  [ "$("$LINTARK" --kind "$PROJECT/Forms/Good.dfm")" = "$PROJECT/Forms/Good.dfm: text" ] ||
    fail "the good form was not converted"
  [ "$(ls -A "$PROJECT/Forms" | wc -l)" = 6 ] || fail "left beside: $(ls -A "$PROJECT/Forms")"
}

# A converted file keeps its mode.
case_mode_kept() {
  cp "$(ls "$CORPUS"/binary/* | head -n 1)" "$PROJECT/Main.dfm"
  chmod 640 "$PROJECT/Main.dfm"
  "$LINTARK" --to-text "$PROJECT/Main.dfm" > /dev/null || fail "--to-text failed"
  [ "$(stat -c %a "$PROJECT/Main.dfm")" = 640 ] ||
    fail "mode $(stat -c %a "$PROJECT/Main.dfm") after --to-text"
  "$LINTARK" --to-binary "$PROJECT/Main.dfm" > /dev/null || fail "--to-binary failed"
  [ "$(stat -c %a "$PROJECT/Main.dfm")" = 640 ] ||
    fail "mode $(stat -c %a "$PROJECT/Main.dfm") after --to-binary"
}

# Killed midway, a batch leaves each file either as it was or completely converted, and beside
# them at most the temporary file of the conversion under way.
case_interrupted_batch() {
  local copy
  for copy in a b c d e f; do
    mkdir -p "$PROJECT/$copy"
    cp "$CORPUS"/text/* "$PROJECT/$copy/"
  done
  cp -r "$PROJECT/." "$ORIGINAL/"
  # What each file becomes, from a whole run on another copy.
  local converted="$WORK/converted"
  cp -r "$ORIGINAL" "$converted"
  "$LINTARK" --to-binary "$converted" > /dev/null || fail "the whole run failed"
  local listed
  listed=$(project_files)

  # The first form of the fourth copy, in the order the batch takes them.
  local marker
  marker=$(cd "$PROJECT/d" && ls | LC_ALL=C sort | head -n 1)
  "$LINTARK" --to-binary "$PROJECT" > /dev/null 2>&1 &
  local pid=$! i
  for ((i = 0; i < 2000; i++)); do
    cmp -s "$PROJECT/d/$marker" "$ORIGINAL/d/$marker" || break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.005
  done
  if ! kill -9 "$pid" 2> /dev/null; then
    wait "$pid"
    echo "SKIP: the batch ended before it could be killed"
    return
  fi
  wait "$pid" 2> /dev/null

  local file old=0 new=0
  while IFS= read -r file; do
    if cmp -s "$PROJECT/$file" "$ORIGINAL/$file"; then
      old=$((old + 1))
    elif cmp -s "$PROJECT/$file" "$converted/$file"; then
      new=$((new + 1))
    else
      fail "$file is neither as it was nor converted"
    fi
  done < <(cd "$ORIGINAL" && find . -type f)
  [ "$new" -gt 0 ] && [ "$old" -gt 0 ] || fail "not killed midway: $old old, $new new"
  local beside
  beside=$(comm -13 <(echo "$listed") <(project_files))
  [ "$(printf '%s' "$beside" | grep -c .)" -le 1 ] || fail "left beside the forms: $beside"
  [[ -z "$beside" || "$beside" == *.dfm.~* || "$beside" == *.DFM.~* ]] ||
    fail "left beside the forms: $beside"
}

# The text of a form replaces the form itself, and a failure leaves the output file alone.
case_text_in_place() {
  local binary
  binary=$(ls "$CORPUS"/binary/* | head -n 1)
  cp "$binary" "$PROJECT/Main.dfm"
  "$LINTARK" --text "$binary" > "$WORK/expected"
  "$LINTARK" --text "$PROJECT/Main.dfm" "$PROJECT/Main.dfm" 2> "$WORK/stderr"
  status=$?
  expect_status 0
  expect_same_file "$PROJECT/Main.dfm" "$WORK/expected" "--text FORMFILE FORMFILE"
  printf 'no form\n' > "$PROJECT/Notes.dfm"
  "$LINTARK" --text "$PROJECT/Notes.dfm" "$PROJECT/Main.dfm" 2> "$WORK/stderr"
  status=$?
  expect_status 1
  expect_same_file "$PROJECT/Main.dfm" "$WORK/expected" "a failed --text FORMFILE OUTFILE"
  [ "$(ls -A "$PROJECT" | wc -l)" = 3 ] || fail "left beside: $(ls -A "$PROJECT")"
}

case_kind() {
  cp "$(ls "$CORPUS"/binary/* | head -n 1)" "$PROJECT/a.dfm"
  cp "$(ls "$CORPUS"/text/* | head -n 1)" "$PROJECT/b.dfm"
  printf 'hello\n' > "$PROJECT/c.dfm"
  (cd "$PROJECT" && "$LINTARK" --kind a.dfm b.dfm c.dfm) > "$WORK/stdout" 2> "$WORK/stderr"
  status=$?
  expect_status 0
  [ "$(cat "$WORK/stdout")" = $'a.dfm: binary\nb.dfm: text\nc.dfm: not a form' ] ||
    fail "kinds: $(cat "$WORK/stdout")"
  # A device's first bytes tell as a file's do, without reading it to its end.
  "$LINTARK" --kind /dev/zero > "$WORK/stdout" 2> "$WORK/stderr"
  status=$?
  expect_status 0
  [ "$(cat "$WORK/stdout")" = "/dev/zero: not a form" ] ||
    fail "/dev/zero: $(cat "$WORK/stdout") $(cat "$WORK/stderr")"
}

e2e_main "$@"
