#!/usr/bin/env bash
# End-to-end tests of the team's workflow around a merge in real git repositories: the set-up
# in one command, a conflict resolved by the git command to either side, to both or after
# editing, git mergetool with a three-way text tool that stands in for the person, git
# checkout -m, a form git's own line merge left with markers finished by --solve, and a
# criss-cross history, whose merge base git makes itself with conflict markers.
#   e2e_workflow_test.sh LINTARK SOURCE_DIR CASE
#   e2e_workflow_test.sh --list
set -uo pipefail
. "$(dirname "$0")/e2e_common.sh"

LINTARK=${1:-}
SOURCE=${2:-}

prepare_case() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/lintark workflow XXXXXX")
  trap 'rm -rf "$WORK"' EXIT
  isolate_version_control
  local script
  for script in lintark-review lintark-resolve lintark-mergetool; do
    ln -s "$SOURCE/packaging/$script" "$WORK/bin/$script"
  done
  REPO="$WORK/repository"
  git init -q -b main "$REPO"
}

recipe() {
  local lines
  lines=$(doc_recipe "$1")
  [ -n "$lines" ] || { fail "the manual has no recipe '$1'"; return 1; }
  (cd "$REPO" && bash -euo pipefail -c "$lines")
}

# Runs line N of the recipe NAME as written.
recipe_line() {
  local line
  line=$(doc_recipe "$1" | sed -n "$2p")
  [ -n "$line" ] || { fail "the manual's recipe '$1' has no line $2"; return 1; }
  (cd "$REPO" && bash -euo pipefail -c "$line")
}

# The form, as text with CR LF line ends, with a sed script applied (its bytes as they are).
form() {
  printf '%s\r\n' "object Form1: TForm1" "  Left = 0" "  Top = 0" "  Caption = 'Orders'" \
    "  ClientHeight = 300" "  ClientWidth = 400" "  object OKBtn: TButton" "    Left = 8" \
    "    Caption = 'OK'" "  end" "end" | LC_ALL=C sed "$1"
}

# Writes the form with the sed script as Main.dfm, binary or text.
put() {
  if [ "$1" = binary ]; then
    form "$2" | "$LINTARK" --binary - "$REPO/Main.dfm" || fail "no binary form"
  else
    form "$2" > "$REPO/Main.dfm"
  fi
}

in_repo() { (cd "$REPO" && "$@"); }

# main changes the caption to 'Ours' and Left; topic the caption to 'Theirs' and Top.
conflicting_branches() {
  local kind=$1
  put "$kind" ""
  in_repo git add -A && in_repo git commit -qm base && in_repo git checkout -qb topic
  put "$kind" "s/'Orders'/'Theirs'/; s/  Top = 0/  Top = 20/"
  in_repo git commit -qam theirs && in_repo git checkout -q main
  put "$kind" "s/'Orders'/'Ours'/; s/  Left = 0/  Left = 10/"
  in_repo git commit -qam ours
  OUTPUT=$(in_repo git merge --no-edit topic 2>&1)
  [ $? = 1 ] || fail "$kind: the merge did not stop at the conflict: $OUTPUT"
  [ "$(in_repo git status --porcelain)" = "UU Main.dfm" ] || fail "$kind: git status: $(in_repo git status --porcelain)"
}

# Fails unless Main.dfm is the form with the sed script, stored as `kind`.
expect_form() {
  local kind=$1 expected=$2 what=$3
  [ "$("$LINTARK" --kind "$REPO/Main.dfm")" = "$REPO/Main.dfm: $kind" ] ||
    fail "$what: Main.dfm is not $kind: $("$LINTARK" --kind "$REPO/Main.dfm")"
  diff <(form "$expected" | "$LINTARK" --text -) <("$LINTARK" --text "$REPO/Main.dfm") > "$WORK/diff" ||
    fail "$what: Main.dfm is not as expected: $(cat "$WORK/diff")"
}

expect_staged() {
  [ "$(in_repo git status --porcelain)" = "M  Main.dfm" ] ||
    fail "$1: not staged alone: $(in_repo git status --porcelain --ignored)"
}

case_setup_git_twice() {
  recipe git-setup > "$WORK/first" || fail "the set-up failed"
  grep -q "set merge.dfm.driver = " "$WORK/first" || fail "no merge driver set: $(cat "$WORK/first")"
  grep -q "added to .*/.gitattributes: \*\.\[dD\]\[fF\]\[mM\] diff=dfm merge=dfm" "$WORK/first" ||
    fail "no attribute line: $(cat "$WORK/first")"
  [ "$(in_repo git config merge.dfm.driver)" = "$LINTARK --merge --marker-size %L --path %P %O %A %B" ] ||
    fail "merge driver: $(in_repo git config merge.dfm.driver)"
  [ "$(in_repo git check-attr merge -- Main.Dfm)" = "Main.Dfm: merge: dfm" ] || fail "Main.Dfm has no merge driver"
  recipe git-setup > "$WORK/second" || fail "the second set-up failed"
  [ "$(cat "$WORK/second")" = "lintark: git is set up for forms already; nothing changed" ] ||
    fail "the second run changed: $(cat "$WORK/second")"
  [ -e "$REPO/.git/hooks/pre-commit" ] && fail "a hook was installed unasked"
  in_repo "$LINTARK" --setup-git --hook > "$WORK/third" || fail "--hook failed"
  [ -x "$REPO/.git/hooks/pre-commit" ] || fail "no hook: $(cat "$WORK/third")"
  printf '#!/bin/sh\nexit 0\n' > "$REPO/.git/hooks/pre-commit"
  in_repo "$LINTARK" --setup-git --hook > "$WORK/fourth" || fail "--hook failed again"
  grep -q "left as it is" "$WORK/fourth" || fail "an existing hook: $(cat "$WORK/fourth")"
  [ "$(cat "$REPO/.git/hooks/pre-commit")" = "$(printf '#!/bin/sh\nexit 0')" ] || fail "the hook was replaced"
  # A form with markers committed is stopped by the hook.
}

case_code_page_and_review_folder() {
  recipe git-setup > /dev/null || fail "the set-up failed"
  in_repo git config lintark.codepage 1251
  put text ""
  in_repo git add -A && in_repo git commit -qm base
  # 'Вычисления' in code page 1251.
  put text "s/'Orders'/'$(printf '\xc2\xfb\xf7\xe8\xf1\xeb\xe5\xed\xe8\xff')'/"
  in_repo git commit -qam cyrillic
  in_repo git changes HEAD~1 > "$WORK/changes" 2>&1 || fail "git changes failed: $(cat "$WORK/changes")"
  grep -q "Caption changed 'Orders' -> 'Вычисления'" "$WORK/changes" || fail "git changes: $(cat "$WORK/changes")"
  mkdir -p "$REPO/.git/lintark-review"
  touch "$REPO/.git/lintark-review/007-Old.dfm.svg" "$REPO/.git/lintark-review/notes.txt"
  in_repo git review > "$WORK/review" 2>&1 || fail "git review failed: $(cat "$WORK/review")"
  local folder=$REPO/.git/lintark-review
  grep -q "Вычисления" "$folder/index.html" || fail "the review page lacks the caption: $(grep -i caption "$folder/index.html")"
  [ "$(cd "$folder" && ls | tr '\n' ' ')" = "001-Main.dfm.svg index.html notes.txt " ] ||
    fail "the review folder holds: $(ls "$folder")"
  [ -z "$(in_repo git status --porcelain --untracked-files=all)" ] || fail "git status: $(in_repo git status --porcelain)"
  in_repo git review --utf8=1252 > /dev/null 2>&1 || fail "git review --utf8=1252 failed"
  grep -q "Âû÷èñëåíèÿ" "$folder/index.html" || fail "--utf8=1252 was not taken: $(grep -i caption "$folder/index.html")"
}

case_merge_through_the_driver_after_setup() {
  recipe git-setup > /dev/null || fail "the set-up failed"
  put binary ""
  in_repo git add -A && in_repo git commit -qm base && in_repo git checkout -qb topic
  put binary "s/  Top = 0/  Top = 20/"
  in_repo git commit -qam theirs && in_repo git checkout -q main
  put binary "s/  Left = 0/  Left = 10/"
  in_repo git commit -qam ours
  in_repo git merge -q --no-edit topic > "$WORK/out" 2>&1 || fail "the merge failed: $(cat "$WORK/out")"
  expect_form binary "s/  Left = 0/  Left = 10/; s/  Top = 0/  Top = 20/" "the merge"
}

case_conflict_resolved_with_the_git_command() {
  recipe git-setup > /dev/null || fail "the set-up failed"
  local kind side line caption
  for kind in binary text; do
    for line in 1 2 3; do
      side=$(doc_recipe git-resolve | sed -n "${line}p" | awk '{print $3}')
      side=${side#--}
      rm -rf "$REPO" && git init -q -b main "$REPO" && recipe git-setup > /dev/null
      conflicting_branches "$kind"
      recipe_line git-resolve "$line" || fail "$kind: git resolve --$side failed"
      caption=Ours
      [ "$side" = theirs ] && caption=Theirs
      expect_form "$kind" "s/'Orders'/'$caption'/; s/  Left = 0/  Left = 10/; s/  Top = 0/  Top = 20/" "$kind --$side"
      expect_staged "$kind --$side"
    done
    # After editing: the person keeps theirs' caption in the conflict text.
    rm -rf "$REPO" && git init -q -b main "$REPO" && recipe git-setup > /dev/null
    conflicting_branches "$kind"
    recipe_line git-resolve 4 2> "$WORK/err" && fail "$kind: a text with markers was taken"
    grep -q "Main.dfm:[0-9]*: still holds a conflict marker" "$WORK/err" || fail "$kind: $(cat "$WORK/err")"
    sed -i '/^<<<<<<< /,/^=======/d; /^>>>>>>> /d' "$REPO/Main.dfm"
    recipe_line git-resolve 4 || fail "$kind: git resolve after editing failed"
    expect_form "$kind" "s/'Orders'/'Theirs'/; s/  Left = 0/  Left = 10/; s/  Top = 0/  Top = 20/" "$kind edited"
    expect_staged "$kind edited"
    # git checkout -m puts the conflict back, through the driver again.
    in_repo git checkout -m Main.dfm > /dev/null 2>&1
    grep -q "^<<<<<<< ours" "$REPO/Main.dfm" || fail "$kind: git checkout -m made no conflict"
    grep -q "^  Left = 10" "$REPO/Main.dfm" || fail "$kind: git checkout -m lost a clean change"
  done
}

case_mergetool_with_a_three_way_text_tool() {
  recipe git-setup > /dev/null || fail "the set-up failed"
  # The person: keeps theirs' side of each conflict in the merge's text, and notes what the
  # tool was given.
  cat > "$WORK/bin/person" <<'TOOL'
#!/bin/sh
for f in "$1" "$2" "$3"; do head -c 6 "$f" >> "$HOME/given"; echo >> "$HOME/given"; done
sed -i '/^<<<<<<< /,/^=======/d; /^>>>>>>> /d' "$4"
TOOL
  chmod +x "$WORK/bin/person"
  in_repo git config merge.tool person
  in_repo git config mergetool.person.cmd 'person "$BASE" "$LOCAL" "$REMOTE" "$MERGED"'
  conflicting_branches binary
  recipe_line git-resolve 5 < /dev/null > "$WORK/out" 2>&1 || fail "git mergetool failed: $(cat "$WORK/out")"
  [ "$(sort -u "$HOME/given")" = object ] || fail "the tool was not given three text forms: $(cat "$HOME/given")"
  expect_form binary "s/'Orders'/'Theirs'/; s/  Left = 0/  Left = 10/; s/  Top = 0/  Top = 20/" "git mergetool"
  expect_staged "git mergetool"
  [ -z "$(in_repo git status --porcelain --ignored --untracked-files=all | grep -v '^M  Main.dfm$')" ] ||
    fail "stray files: $(in_repo git status --porcelain --ignored --untracked-files=all)"
}

# git form-mergetool without a path takes every conflicted file: a unit beside the form goes to
# the person's tool as it is, and is merged when the tool changed it, left in conflict when not.
case_mergetool_on_a_form_and_a_unit() {
  recipe git-setup > /dev/null || fail "the set-up failed"
  cat > "$WORK/bin/person" <<'TOOL'
#!/bin/sh
sed -i '/^<<<<<<< /,/^=======/d; /^>>>>>>> /d' "$4"
TOOL
  chmod +x "$WORK/bin/person"
  in_repo git config merge.tool person
  in_repo git config mergetool.person.cmd 'person "$BASE" "$LOCAL" "$REMOTE" "$MERGED"'
  put binary "" && echo "const A = 1;" > "$REPO/Main.pas"
  in_repo git add -A && in_repo git commit -qm base && in_repo git checkout -qb topic
  put binary "s/'Orders'/'Theirs'/" && echo "const A = 2;" > "$REPO/Main.pas"
  in_repo git commit -qam theirs && in_repo git checkout -q main
  put binary "s/'Orders'/'Ours'/; s/  Left = 0/  Left = 10/" && echo "const A = 3;" > "$REPO/Main.pas"
  in_repo git commit -qam ours
  in_repo git merge -q --no-edit topic > /dev/null 2>&1 && fail "the merge gave no conflict"
  in_repo git form-mergetool < /dev/null > "$WORK/out" 2>&1 || fail "git form-mergetool failed: $(cat "$WORK/out")"
  expect_form binary "s/'Orders'/'Theirs'/; s/  Left = 0/  Left = 10/" "git form-mergetool"
  [ "$(cat "$REPO/Main.pas")" = "const A = 2;" ] || fail "the unit: $(cat "$REPO/Main.pas")"
  [ "$(in_repo git status --porcelain | tr '\n' ' ')" = "M  Main.dfm M  Main.pas " ] ||
    fail "not both staged: $(in_repo git status --porcelain)"
  # A tool that leaves the unit as it was leaves it in conflict.
  in_repo git checkout -m Main.pas
  in_repo git config mergetool.person.cmd true
  in_repo git form-mergetool Main.pas < /dev/null > "$WORK/out" 2>&1 && fail "an unchanged unit passed"
  [ "$(in_repo git status --porcelain -- Main.pas)" = "UU Main.pas" ] || fail "$(in_repo git status --porcelain)"
}

# A wrong use of the installed scripts names what is wrong before the usage, exit code 2.
case_script_usage_errors() {
  local use expected
  while IFS='|' read -r use expected; do
    # shellcheck disable=SC2086 # the words of the use
    (cd "$REPO" && $use > /dev/null 2> "$WORK/err")
    status=$?
    [ "$status" = 2 ] || fail "$use: exit code $status"
    [ "$(head -n 1 "$WORK/err")" = "$expected" ] || fail "$use: $(cat "$WORK/err")"
    grep -q "^usage: " "$WORK/err" || fail "$use: no usage: $(cat "$WORK/err")"
  done <<'USES'
lintark-resolve --mine Main.dfm|lintark-resolve: unknown option --mine
lintark-resolve --ours --theirs Main.dfm|lintark-resolve: takes one of --ours, --theirs and --union
lintark-resolve --ours|lintark-resolve: missing operand FILE
lintark-review --since HEAD|lintark-review: unknown option --since
lintark-review HEAD~1 HEAD|lintark-review: extra operand HEAD
lintark-review -o|lintark-review: -o needs a folder
USES
}

case_solve_what_git_line_merge_left() {
  # No driver: git merges the text form line by line.
  conflicting_branches text
  grep -q "^<<<<<<< HEAD" "$REPO/Main.dfm" || fail "git left no markers"
  in_repo git config merge.conflictStyle diff3
  in_repo git checkout -m Main.dfm > /dev/null 2>&1
  grep -q "^||||||| " "$REPO/Main.dfm" || fail "no diff3 markers"
  cp "$REPO/Main.dfm" "$WORK/marked"
  in_repo "$LINTARK" --solve Main.dfm 2> "$WORK/err"
  [ $? = 1 ] || fail "--solve did not leave the caption conflict"
  cmp -s "$REPO/Main.dfm.orig" "$WORK/marked" || fail "the original is not kept as Main.dfm.orig"
  [ "$(grep -c '^<<<<<<< ' "$REPO/Main.dfm")" = 1 ] || fail "not one conflict left: $(cat "$REPO/Main.dfm")"
  grep -q "Form1.Caption changed on both sides" "$WORK/err" || fail "$(cat "$WORK/err")"
  # Taking ours' side leaves the form with both clean changes.
  sed -i '/^<<<<<<< /d; /^||||||| /,/^>>>>>>> /d' "$REPO/Main.dfm"
  expect_form text "s/'Orders'/'Ours'/; s/  Left = 0/  Left = 10/; s/  Top = 0/  Top = 20/" "--solve"
}

case_criss_cross_history() {
  local kind
  for kind in binary text; do
    rm -rf "$REPO" && git init -q -b main "$REPO" && recipe git-setup > /dev/null
    put "$kind" ""
    in_repo git add -A && in_repo git commit -qm base && in_repo git branch b
    put "$kind" "s/'Orders'/'A'/"
    in_repo git commit -qam a1 && in_repo git tag a1
    in_repo git checkout -q b
    put "$kind" "s/'Orders'/'B'/"
    in_repo git commit -qam b1 && in_repo git tag b1
    # Each branch merges the other's first commit and keeps its own caption.
    in_repo git merge -q --no-edit a1 > /dev/null 2>&1
    in_repo git resolve --ours Main.dfm && in_repo git commit -qm "b merges a1" || fail "$kind: b's merge"
    put "$kind" "s/'Orders'/'B'/; s/  Top = 0/  Top = 20/"
    in_repo git commit -qam b2
    in_repo git checkout -q main
    in_repo git merge -q --no-edit b1 > /dev/null 2>&1
    in_repo git resolve --ours Main.dfm && in_repo git commit -qm "main merges b1" || fail "$kind: main's merge"
    put "$kind" "s/'Orders'/'A'/; s/  Left = 0/  Left = 10/"
    in_repo git commit -qam a2
    [ "$(in_repo git merge-base --all main b | wc -l)" = 2 ] || fail "$kind: not two merge bases"
    OUTPUT=$(in_repo git merge --no-edit b 2>&1)
    [ $? = 1 ] || fail "$kind: the criss-cross merge gave no conflict: $OUTPUT"
    grep -q "the base holds conflict markers" <<< "$OUTPUT" || fail "$kind: the base was not split: $OUTPUT"
    [ "$(grep -c '^<<<<<<< ' "$REPO/Main.dfm")" = 1 ] || fail "$kind: not one conflict: $(cat "$REPO/Main.dfm")"
    grep -q "^<<<<<<<<<" "$REPO/Main.dfm" && fail "$kind: nested markers"
    recipe_line git-resolve 2 || fail "$kind: resolving the criss-cross merge"
    expect_form "$kind" "s/'Orders'/'B'/; s/  Left = 0/  Left = 10/; s/  Top = 0/  Top = 20/" "$kind criss-cross"
  done
}

e2e_main "$@"
