#!/usr/bin/env bash
# End-to-end tests of the manual's version-control recipes, each taken from the manual as
# written and run in a real git, Mercurial or Subversion working copy in a temporary folder,
# with several commits of forms made here (text forms turned binary by the program itself),
# in both letter cases of the extension.
#   e2e_vcs_test.sh LINTARK SOURCE_DIR CASE
#   e2e_vcs_test.sh --list
set -uo pipefail
. "$(dirname "$0")/e2e_common.sh"

LINTARK=${1:-}
SOURCE=${2:-}

prepare_case() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/lintark vcs XXXXXX")
  trap 'rm -rf "$WORK"' EXIT
  # The programs as the manual has them: lintark and the Subversion wrapper on PATH.
  isolate_version_control
  mkdir -p "$WORK/temp" "$WORK/record" "$WORK/revision/System"
  ln -s "$SOURCE/packaging/lintark-svn-diff" "$WORK/bin/lintark-svn-diff"
  export TMPDIR="$WORK/temp"
  export LINTARK_REGISTRY="$WORK/registry.reg" E2E_RECORD="$WORK/record"
  printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Veldrake]\n"ProgramBase"=%s\n' \
    "$(reg_text "$WORK/revision")" > "$LINTARK_REGISTRY"
  # The comparison tool keeps each pair of texts it is given as N.first and N.second.
  cat > "$WORK/revision/System/Murrelix.EXE" <<'TOOL'
#!/bin/sh
n=$(($(ls "$E2E_RECORD" | wc -l) / 3 + 1))
printf '%s\n' "$@" > "$E2E_RECORD/$n.args"
cp "$1" "$E2E_RECORD/$n.first"
cp "$2" "$E2E_RECORD/$n.second"
TOOL
  chmod 755 "$WORK/revision/System/Murrelix.EXE"
  REPO="$WORK/repository"
}

# A case that passed leaves no text file behind.
finish_case() {
  [ -z "$(ls -A "$WORK/temp")" ] || fail "left in the temporary folder: $(ls -A "$WORK/temp")"
}


# A form in its text form, written binary by the program: a form with a caption (in code page
# 1252 bytes), a button with a caption and a list box of a height.
write_form() {
  local path=$1 caption=$2 height=$3 button=${4:-OK}
  mkdir -p "$(dirname "$path")"
  printf '%s\n' "object MainForm: TMainForm" "  Left = 0" "  Top = 0" \
    "  Caption = '$caption'" "  ClientHeight = 300" "  ClientWidth = 400" \
    "  Color = clBtnFace" "  object OkButton: TButton" "    Left = 10" "    Top = 10" \
    "    Width = 75" "    Height = 25" "    Caption = '$button'" "    TabOrder = 0" "  end" \
    "  object NamesList: TListBox" "    Left = 10" "    Top = 50" "    Width = 200" \
    "    Height = $height" "    ItemHeight = 13" "    TabOrder = 1" "  end" "end" \
    > "$WORK/form.txt"
  "$LINTARK" --binary "$WORK/form.txt" "$path" || fail "no binary form $path"
}

# The text of a form file of a commit, as a comparison run writes it.
text_at() { (cd "$REPO" && git show "$1" | "$LINTARK" --text -); }

# Checks one text the tool got against a file (or "empty").
expect_text() {
  local got=$1 expected=$2 what=$3
  if [ "$expected" = empty ]; then
    [ ! -s "$got" ] || fail "$what is not empty"
  else
    cmp -s "$got" "$expected" || fail "$what differs"
  fi
}

# Checks the tool's N-th pair of texts against two files (or "empty").
expect_pair() {
  local n=$1 first=$2 second=$3 what=$4
  [ -f "$WORK/record/$n.first" ] || { fail "$what: the tool got no texts (run $n)"; return; }
  expect_text "$WORK/record/$n.first" "$first" "$what: the first text"
  expect_text "$WORK/record/$n.second" "$second" "$what: the second text"
  local first_name second_name
  first_name=$(sed -n 1p "$WORK/record/$n.args")
  second_name=$(sed -n 2p "$WORK/record/$n.args")
  [ "$first_name" != "$second_name" ] || fail "$what: both texts are $first_name"
}

expect_runs() {
  local runs
  runs=$(find "$WORK/record" -name '*.args' | wc -l)
  [ "$runs" = "$1" ] || fail "the tool ran $runs times, expected $1"
}

# A repository of four commits: two forms (MAIN.DFM and About.dfm), then a changed caption and
# list height in the first, then a changed button caption in the second, then an added form
# sub/Main.Dfm.
make_git_repository() {
  git init -q "$REPO"
  run_recipe git
  write_form "$REPO/MAIN.DFM" 'Main' 120
  write_form "$REPO/About.dfm" 'About' 80
  (cd "$REPO" && git add -A && git commit -qm "two forms")
  write_form "$REPO/MAIN.DFM" $'Gr\xfc\xdfe' 140
  (cd "$REPO" && git commit -qam "caption and list")
  write_form "$REPO/About.dfm" 'About' 80 'Close'
  (cd "$REPO" && git commit -qam "button caption")
  write_form "$REPO/sub/Main.Dfm" 'Sub' 60
  (cd "$REPO" && git add -A && git commit -qm "a third form")
}

# ---- Cases ---------------------------------------------------------------------------------

# The README's first recipes are copies of the manual's, line for line, each naming its recipe.
case_readme_recipes_are_the_manuals() {
  local names name copy
  names=$(sed -n 's/^<!-- copy of recipe: \(.*\) -->$/\1/p' "$SOURCE/README.md")
  [ -n "$names" ] || { fail "the README copies no recipe"; return; }
  for name in $names; do
    copy=$(awk -v marker="<!-- copy of recipe: $name -->" '
      $0 == marker { found = 1; next }
      found && /^```/ { if (open) exit; open = 1; next }
      open { print }' "$SOURCE/README.md")
    [ -n "$(doc_recipe "$name")" ] || fail "the README copies '$name', which the manual does not hold"
    [ "$copy" = "$(doc_recipe "$name")" ] || fail "the README's copy of '$name' is not the manual's"
  done
}

case_git_diff_log_show_blame() {
  command -v git > /dev/null || { fail "git is not installed (scripts/install-deps native)"; return; }
  make_git_repository
  local diff
  diff=$(cd "$REPO" && git diff --color=always HEAD~3 HEAD~2)
  # The changed lines in the text form, the accented caption in UTF-8.
  grep -q "^$(printf '\e')\[31m-  Caption = 'Main'" <<< "$diff" || fail "git diff: no removed caption line"
  grep -q "+.*  Caption = 'Grüße'" <<< "$diff" || fail "git diff: no added caption line in UTF-8"
  grep -q "+.*    Height = 140" <<< "$diff" || fail "git diff: no added height line"
  # Each hunk header names the object heading above its change.
  grep -Eq "@@ -[0-9,]+ \+[0-9,]+ @@.*object NamesList: TListBox" <<< "$diff" ||
    fail "git diff: no hunk header naming NamesList: $(grep @@ <<< "$diff")"
  # A whitespace error would be marked with a red background, as the CR of every line was.
  grep -q "$(printf '\e')\[41m" <<< "$diff" && fail "git diff marks whitespace errors"

  local log
  log=$(cd "$REPO" && git log -p --color=never)
  grep -q "^+    Caption = 'Close'" <<< "$log" || fail "git log -p: no added button caption"
  grep -Eq "^@@ .* @@ object OkButton: TButton" <<< "$log" ||
    fail "git log -p: no hunk header naming the button: $(grep @@ <<< "$log")"
  grep -q "^+object MainForm: TMainForm" <<< "$log" || fail "git log -p: the added form is not text"
  [ -n "$(cd "$REPO" && git for-each-ref refs/notes/textconv/dfm)" ] ||
    fail "cachetextconv kept no texts"

  local show
  show=$(cd "$REPO" && git show --color=never HEAD~2)
  grep -q "^-  Caption = 'Main'" <<< "$show" || fail "git show: no removed caption line"
  grep -q "^@@ .* @@ object NamesList: TListBox" <<< "$show" || fail "git show: hunk header"

  local blame commit
  blame=$(cd "$REPO" && git blame -s MAIN.DFM)
  commit=$(cd "$REPO" && git rev-parse --short=7 HEAD~2)
  grep -q "^$commit.*    Height = 140" <<< "$blame" || fail "git blame: the height line is not the second commit's"
  grep -q "^^.*  object OkButton: TButton" <<< "$blame" || fail "git blame: the button is not the first commit's"
}

case_git_difftool() {
  command -v git > /dev/null || { fail "git is not installed (scripts/install-deps native)"; return; }
  make_git_repository
  text_at HEAD~3:MAIN.DFM > "$WORK/main.old"
  text_at HEAD~2:MAIN.DFM > "$WORK/main.new"
  text_at HEAD:sub/Main.Dfm > "$WORK/sub.new"
  # Two versions of one form: git gives both the same file name.
  (cd "$REPO" && git difftool -y -t lintark HEAD~3 HEAD~2 -- MAIN.DFM) || fail "git difftool failed"
  expect_pair 1 "$WORK/main.old" "$WORK/main.new" "two versions of MAIN.DFM"
  # An added form: git gives the null device for the side before.
  (cd "$REPO" && git difftool -y -t lintark HEAD~1 HEAD) || fail "git difftool of an added form failed"
  expect_pair 2 empty "$WORK/sub.new" "added sub/Main.Dfm"
  # The working tree against the last commit, a deleted form among the changes.
  write_form "$REPO/sub/Main.Dfm" 'Changed' 60
  "$LINTARK" --text --utf8 "$REPO/sub/Main.Dfm" > "$WORK/sub.changed"
  (cd "$REPO" && git rm -q About.dfm && git difftool -y -t lintark HEAD) || fail "git difftool of the working tree failed"
  expect_runs 4
  local n
  for n in 3 4; do
    if [ -s "$WORK/record/$n.second" ]; then
      expect_pair "$n" "$WORK/sub.new" "$WORK/sub.changed" "changed sub/Main.Dfm"
    else
      text_at HEAD:About.dfm > "$WORK/about.old"
      expect_pair "$n" "$WORK/about.old" empty "deleted About.dfm"
    fi
  done
}

# A history that holds forms that do not read: a truncated binary form and a text form with
# committed conflict markers; then a merge conflict in a text form. Nothing of git stops.
case_git_forms_that_do_not_read() {
  command -v git > /dev/null || { fail "git is not installed (scripts/install-deps native)"; return; }
  make_git_repository
  local size
  size=$(wc -c < "$REPO/MAIN.DFM")
  head -c $((size / 2)) "$REPO/MAIN.DFM" > "$WORK/cut" && mv "$WORK/cut" "$REPO/MAIN.DFM"
  printf '%s\r\n' "object TextForm: TForm" "  Left = 1" "  Caption = 'Start'" "end" \
    > "$REPO/Text.dfm"
  (cd "$REPO" && git add -A && git commit -qm "a cut binary form and a text form")
  printf '%s\r\n' "object TextForm: TForm" "  Left = 1" "<<<<<<< HEAD" "  Caption = 'Ours'" \
    "=======" "  Caption = 'Theirs'" ">>>>>>> other" "end" > "$REPO/Text.dfm"
  (cd "$REPO" && git commit -qam "committed conflict markers")
  write_form "$REPO/MAIN.DFM" 'Main' 160
  printf '%s\r\n' "object TextForm: TForm" "  Left = 1" "  Caption = 'Mended'" "end" \
    > "$REPO/Text.dfm"
  (cd "$REPO" && git commit -qam "both mended")

  local log show
  log=$(cd "$REPO" && git log -p --color=never) || fail "git log -p failed"
  grep -q "^+lintark: the form breaks off here: " <<< "$log" ||
    fail "git log -p: no line where the cut form breaks off"
  grep -q "^+<<<<<<< HEAD" <<< "$log" || fail "git log -p: no committed conflict marker"
  grep -q "^+    Caption = 'Close'" <<< "$log" || fail "git log -p: the older commits are missing"
  show=$(cd "$REPO" && git show --color=never HEAD~1) || fail "git show failed"
  grep -q "^+=======" <<< "$show" || fail "git show: no conflict marker"
  show=$(cd "$REPO" && git show --color=never HEAD~2 -- MAIN.DFM) || fail "git show of the cut form failed"
  grep -q "^-    Height = 140" <<< "$show" || fail "git show: the cut form's lost lines are not shown"

  # A merge conflict in the text form: the working file holds the markers.
  (cd "$REPO" && git checkout -qb other &&
    sed -i "s/'Mended'/'Theirs'/" Text.dfm && git commit -qam theirs &&
    git checkout -q - && sed -i "s/'Mended'/'Ours'/" Text.dfm && git commit -qam ours)
  (cd "$REPO" && git merge -q other > /dev/null 2>&1) && fail "the merge did not conflict"
  local diff
  diff=$(cd "$REPO" && git diff --color=never) || fail "git diff during the conflict failed"
  grep -q "^++<<<<<<< HEAD" <<< "$diff" || fail "git diff: no conflict marker: $diff"
  grep -q "^+ *Caption = 'Theirs'" <<< "$diff" || fail "git diff: no line of theirs: $diff"
  (cd "$REPO" && git diff --color=never HEAD > /dev/null) || fail "git diff HEAD during the conflict failed"
}

# The manual's pre-commit hook and CI step refuse the forms --check finds damaged.
case_git_check_hook_and_ci() {
  command -v git > /dev/null || { fail "git is not installed (scripts/install-deps native)"; return; }
  make_git_repository
  run_recipe git-pre-commit
  run_recipe ci-check
  printf '%s\r\n' "object TextForm: TForm" "  Left = 1" "  Top = 2" "end" > "$REPO/Text Form.dfm"
  (cd "$REPO" && git add -A && git commit -qm "a sound text form") || fail "the hook refused a sound form"
  # merge=union keeps both sides' lines: Left twice.
  printf '%s\r\n' "object TextForm: TForm" "  Left = 1" "  Left = 5" "  Top = 2" "end" \
    > "$REPO/Text Form.dfm"
  local out
  out=$(cd "$REPO" && git commit -qam "union damage" 2>&1) && fail "the hook let Left twice pass"
  grep -qx "Text Form.dfm:3: property Left set twice (first at line 2)" <<< "$out" ||
    fail "the hook did not say why: $out"
  # The hook checks what the commit holds, the staged form, not the working tree's.
  cp "$REPO/Text Form.dfm" "$WORK/damaged.dfm"
  (cd "$REPO" && git add "Text Form.dfm")
  git -C "$REPO" show "HEAD:Text Form.dfm" > "$REPO/Text Form.dfm"
  out=$(cd "$REPO" && git commit -qm "staged damage" 2>&1) &&
    fail "the hook checked the working tree instead of the staged form"
  grep -qx "Text Form.dfm:3: property Left set twice (first at line 2)" <<< "$out" ||
    fail "the hook did not say why the staged form fails: $out"
  (cd "$REPO" && git reset -q -- "Text Form.dfm")
  cp "$WORK/damaged.dfm" "$REPO/Text Form.dfm"
  out=$(cd "$REPO" && bash -euo pipefail -c "$(doc_recipe ci-check)" 2>&1) &&
    fail "the CI step let Left twice pass"
  grep -q "^Text Form.dfm:3: " <<< "$out" || fail "the CI step did not say why: $out"
  # A binary form with a name twice, committed past the hook; the CI step still finds it.
  printf '%s\n' "object F: TF" "  object Button2: TButton" "  end" "  object P: TPanel" \
    "    object Button2: TButton" "    end" "  end" "end" > "$WORK/twice.txt"
  "$LINTARK" --binary "$WORK/twice.txt" "$REPO/TWICE.DFM" || fail "no binary form TWICE.DFM"
  git -C "$REPO" checkout -q -- "Text Form.dfm"
  (cd "$REPO" && git add -A && git commit -q --no-verify -m "a name twice")
  out=$(cd "$REPO" && bash -euo pipefail -c "$(doc_recipe ci-check)" 2>&1) &&
    fail "the CI step let a name twice pass"
  grep -qx "TWICE.DFM:F.P.Button2: component name Button2 used twice (first at F.Button2)" <<< "$out" ||
    fail "the CI step did not name the object: $out"
}

case_hg_extdiff() {
  command -v hg > /dev/null || { fail "Mercurial is not installed (scripts/install-deps native)"; return; }
  doc_recipe hg > "$HGRCPATH"
  [ -s "$HGRCPATH" ] || { fail "the manual has no recipe 'hg'"; return; }
  hg init "$REPO"
  write_form "$REPO/Main.dfm" 'Main' 120
  (cd "$REPO" && hg add -q && hg commit -q -u Tester -m "a form")
  "$LINTARK" --text "$REPO/Main.dfm" > "$WORK/main.old"
  write_form "$REPO/Main.dfm" 'Main' 140
  "$LINTARK" --text "$REPO/Main.dfm" > "$WORK/main.new"
  write_form "$REPO/NEW.DFM" 'New' 60
  "$LINTARK" --text "$REPO/NEW.DFM" > "$WORK/new.new"
  (cd "$REPO" && hg add -q NEW.DFM)
  # Like diff, extdiff ends with 1 when it found differences.
  (cd "$REPO" && hg lintark Main.dfm)
  [ $? -le 1 ] || fail "hg lintark Main.dfm failed"
  expect_pair 1 "$WORK/main.old" "$WORK/main.new" "one changed form"
  (cd "$REPO" && hg commit -q -u Tester -m "changed and added")
  (cd "$REPO" && hg lintark --per-file -c tip)
  [ $? -le 1 ] || fail "hg lintark --per-file -c tip failed"
  expect_runs 3
  local n
  for n in 2 3; do
    if [ -s "$WORK/record/$n.first" ]; then
      expect_pair "$n" "$WORK/main.old" "$WORK/main.new" "changed Main.dfm of a changeset"
    else
      expect_pair "$n" empty "$WORK/new.new" "added NEW.DFM"
    fi
  done
}

case_svn_diff_cmd() {
  command -v svn > /dev/null || { fail "Subversion is not installed (scripts/install-deps native)"; return; }
  svnadmin create "$WORK/svn repository"
  svn checkout -q "file://$WORK/svn repository" "$REPO"
  write_form "$REPO/Main.dfm" 'Main' 120
  "$LINTARK" --text "$REPO/Main.dfm" > "$WORK/main.old"
  (cd "$REPO" && svn add -q Main.dfm && svn commit -q -m "a form")
  write_form "$REPO/Main.dfm" 'Main' 140
  "$LINTARK" --text "$REPO/Main.dfm" > "$WORK/main.new"
  run_recipe svn
  expect_pair 1 "$WORK/main.old" "$WORK/main.new" "the working copy's Main.dfm"
  write_form "$REPO/About.Dfm" 'About' 80
  "$LINTARK" --text "$REPO/About.Dfm" > "$WORK/about.new"
  (cd "$REPO" && svn add -q About.Dfm && svn commit -q -m "changed and added")
  (cd "$REPO" && svn diff --force --diff-cmd lintark-svn-diff -c 2 > /dev/null) ||
    fail "svn diff -c 2 failed"
  expect_runs 3
  local n
  for n in 2 3; do
    if [ -s "$WORK/record/$n.first" ]; then
      expect_pair "$n" "$WORK/main.old" "$WORK/main.new" "changed Main.dfm of a revision"
      grep -qx "$WORK/temp/Main (2).~fm" <(sed -n 2p "$WORK/record/$n.args") ||
        fail "the second text is not named after the form: $(sed -n 2p "$WORK/record/$n.args")"
    else
      expect_pair "$n" empty "$WORK/about.new" "added About.Dfm"
    fi
  done
}

e2e_main "$@"
