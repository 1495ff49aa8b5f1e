#!/usr/bin/env bash
# End-to-end tests of the manual's merge recipes, taken from the manual as written and run in
# real git, Mercurial and Subversion working copies in a temporary folder: two branches change
# one form, binary or text, and the merge, rebase or cherry-pick goes through lintark --merge.
#   e2e_merge_test.sh LINTARK SOURCE_DIR CORPUS_DIR CASE
#   e2e_merge_test.sh --list
set -uo pipefail
. "$(dirname "$0")/e2e_common.sh"

LINTARK=${1:-}
SOURCE=${2:-}
CORPUS=${3:-}

prepare_case() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/lintark merge XXXXXX")
  trap 'rm -rf "$WORK"' EXIT
  isolate_version_control
  REPO="$WORK/repository"
  mkdir -p "$REPO"
}


# The form of most cases, as text with CR LF line ends: a caption, a panel with an OK button.
base_form() {
  printf '%s\r\n' "object Form1: TForm1" "  Left = 0" "  Top = 0" "  Caption = 'Orders'" \
    "  ClientHeight = 300" "  ClientWidth = 400" "  object Panel1: TPanel" "    Left = 0" \
    "    Top = 0" "    Width = 400" "    Height = 41" "    object OKBtn: TButton" \
    "      Left = 8" "      Top = 8" "      Caption = 'OK'" "    end" "  end" \
    "  object Panel2: TPanel" "    Left = 0" "    Top = 41" "  end" "end"
}

# The base form with a sed script applied, LF or CR LF kept.
edited_form() { base_form | sed "$1"; }

# Writes standard input as the form FILE of the repository, binary or text.
put_form() {
  local kind=$1 file=$REPO/$2
  if [ "$kind" = binary ]; then
    "$LINTARK" --binary - "$file" || fail "no binary form $file"
  else
    cat > "$file"
  fi
}

git_repository() {
  git init -q -b main "$REPO"
  run_recipe git-merge
  (cd "$REPO" && git add -A && git commit -qm "attributes")
}

# A repository with the form MAIN.DFM (binary or text), a branch "topic" that applies the sed
# script THEIRS and main that applies OURS, each committed.
git_branches() {
  local kind=$1 ours=$2 theirs=$3
  git_repository
  base_form | put_form "$kind" MAIN.DFM
  (cd "$REPO" && git add MAIN.DFM && git commit -qm base && git checkout -qb topic)
  edited_form "$theirs" | put_form "$kind" MAIN.DFM
  (cd "$REPO" && git commit -qam theirs && git checkout -q main)
  edited_form "$ours" | put_form "$kind" MAIN.DFM
  (cd "$REPO" && git commit -qam ours)
}

# Merges topic into main; `status` gets git's exit code, OUTPUT what it wrote.
git_merge() {
  OUTPUT=$(cd "$REPO" && git merge --no-edit topic 2>&1)
  status=$?
}

text_of() { "$LINTARK" --text "$1"; }

expect_clean() {
  [ "$status" = 0 ] || fail "the merge was not clean: $OUTPUT"
  [ -z "$(cd "$REPO" && git status --porcelain)" ] || fail "git status: $(cd "$REPO" && git status --porcelain)"
}

# Fails unless the text of MAIN.DFM is the base form with the sed script applied.
expect_form() {
  local got
  got=$(text_of "$REPO/MAIN.DFM") || { fail "MAIN.DFM does not read"; return; }
  [ "$got" = "$(edited_form "$1" | "$LINTARK" --text -)" ] ||
    fail "MAIN.DFM is not as expected: $(diff <(edited_form "$1" | "$LINTARK" --text -) <(printf '%s\n' "$got"))"
}

expect_binary() {
  [ "$(head -c 1 "$REPO/MAIN.DFM" | od -An -tx1 | tr -d ' ')" = ff ] || fail "MAIN.DFM is not binary"
}

case_git_binary_caption_against_new_button() {
  git_branches binary "s/Caption = 'Orders'/Caption = 'All orders'/" \
    "/      Caption = 'OK'/{n;s/^    end/    end\r\n    object CancelBtn: TButton\r\n      Left = 90\r\n    end/}"
  git_merge
  expect_clean
  expect_binary
  expect_form "s/Caption = 'Orders'/Caption = 'All orders'/;/      Caption = 'OK'/{n;s/^    end/    end\r\n    object CancelBtn: TButton\r\n      Left = 90\r\n    end/}"
  grep -q "Cannot merge binary" <<< "$OUTPUT" && fail "git merged as binary: $OUTPUT"
}

case_git_text_left_and_top() {
  git_branches text "0,/  Left = 0/s//  Left = 10/" "0,/  Top = 0/s//  Top = 20/"
  git_merge
  expect_clean
  expect_form "0,/  Left = 0/s//  Left = 10/;0,/  Top = 0/s//  Top = 20/"
}

case_git_text_hint_and_show_hint() {
  git_branches text "s/^  ClientHeight = 300\r/  Hint = 'Orders'\r\n&/" \
    "s/^  ClientHeight = 300\r/  ShowHint = True\r\n&/"
  git_merge
  expect_clean
  expect_form "s/^  ClientHeight = 300\r/  Hint = 'Orders'\r\n  ShowHint = True\r\n&/"
}

case_git_two_buttons_appended_to_one_parent() {
  local one="    object B1: TButton\r\n      Left = 100\r\n    end" two="    object B2: TButton\r\n      Left = 200\r\n    end"
  git_branches text "/      Caption = 'OK'/{n;s/^    end\r/&\n$one\r/}" "/      Caption = 'OK'/{n;s/^    end\r/&\n$two\r/}"
  git_merge
  expect_clean
  expect_form "/      Caption = 'OK'/{n;s/^    end\r/&\n$one\r\n$two\r/}"
}

case_git_last_child_deleted_against_child_appended() {
  git_branches binary "/    object OKBtn: TButton/,/^    end/d" \
    "/      Caption = 'OK'/{n;s/^    end\r/&\n    object B2: TButton\r\n    end\r/}"
  git_merge
  expect_clean
  expect_form "/    object OKBtn: TButton/,/^    end/d;s/^    Height = 41\r/&\n    object B2: TButton\r\n    end\r/"
}

case_git_button1_added_under_two_parents() {
  local button="object Button1: TButton\r\n      Left = 1\r\n    end"
  for kind in text binary; do
    rm -rf "$REPO"
    git_branches "$kind" "s/^    Height = 41\r/&\n    $button\r/" "s/^    Top = 41\r/&\n    $button\r/"
    git_merge
    [ "$status" = 1 ] || fail "$kind: git merge gave $status: $OUTPUT"
    grep -q "CONFLICT (content): Merge conflict in MAIN.DFM" <<< "$OUTPUT" || fail "$kind: no conflict: $OUTPUT"
    grep -q "lintark: MAIN.DFM: Form1.Panel2.Button1 has a name used twice in the form" <<< "$OUTPUT" ||
      fail "$kind: no message naming the place: $OUTPUT"
    [ "$(cd "$REPO" && git status --porcelain)" = "UU MAIN.DFM" ] || fail "$kind: git status: $(cd "$REPO" && git status --porcelain)"
    grep -q "^<<<<<<< ours" "$REPO/MAIN.DFM" || fail "$kind: no conflict markers in MAIN.DFM"
    # Keeping theirs keeps theirs' Button1 alone, not ours' beside it.
    sed '/^<<<<<<< /,/^=======/d; /^>>>>>>> /d' "$REPO/MAIN.DFM" > "$WORK/theirs-kept.dfm"
    "$LINTARK" --check "$WORK/theirs-kept.dfm" || fail "$kind: keeping theirs leaves a form with faults"
    # Keeping ours resolves it; --binary stores the resolved text as binary again.
    sed -i '/^<<<<<<< /d; /^||||||| /,/^>>>>>>> /d' "$REPO/MAIN.DFM"
    "$LINTARK" --binary "$REPO/MAIN.DFM" "$REPO/MAIN.DFM" || fail "$kind: the resolved form does not read"
    (cd "$REPO" && git add MAIN.DFM && git commit -qm merged) || fail "$kind: no commit of the resolution"
  done
}

# Ours puts Panel2 into Panel1, theirs Panel1 into Panel2: one conflict, both panels kept in
# either side's arrangement, and keeping either side gives a sound form.
case_git_panels_moved_into_each_other() {
  local ok=("    object OKBtn: TButton" "      Left = 8" "      Top = 8" "      Caption = 'OK'" "    end")
  local head=("object Form1: TForm1" "  Left = 0" "  Top = 0" "  Caption = 'Orders'" "  ClientHeight = 300" "  ClientWidth = 400")
  for kind in text binary; do
    rm -rf "$REPO"
    git_repository
    base_form | put_form "$kind" MAIN.DFM
    (cd "$REPO" && git add MAIN.DFM && git commit -qm base && git checkout -qb topic)
    printf '%s\r\n' "${head[@]}" "  object Panel2: TPanel" "    Left = 0" "    Top = 41" \
      "    object Panel1: TPanel" "      Left = 0" "      Top = 0" "      Width = 400" "      Height = 41" \
      "${ok[@]/#/  }" "    end" "  end" "end" | put_form "$kind" MAIN.DFM
    (cd "$REPO" && git commit -qam theirs && git checkout -q main)
    printf '%s\r\n' "${head[@]}" "  object Panel1: TPanel" "    Left = 0" "    Top = 0" "    Width = 400" \
      "    Height = 41" "${ok[@]}" "    object Panel2: TPanel" "      Left = 0" "      Top = 41" "    end" "  end" \
      "end" | put_form "$kind" MAIN.DFM
    (cd "$REPO" && git commit -qam ours)
    git_merge
    [ "$status" = 1 ] || fail "$kind: git merge gave $status: $OUTPUT"
    grep -q "lintark: MAIN.DFM: Form1.Panel1 moved into one another on both sides" <<< "$OUTPUT" ||
      fail "$kind: no message naming the place: $OUTPUT"
    [ "$(cd "$REPO" && git status --porcelain)" = "UU MAIN.DFM" ] || fail "$kind: git status: $(cd "$REPO" && git status --porcelain)"
    sed '/^<<<<<<< /,/^=======/d; /^>>>>>>> /d' "$REPO/MAIN.DFM" > "$WORK/theirs-kept.dfm"
    sed '/^<<<<<<< /d; /^||||||| /,/^>>>>>>> /d' "$REPO/MAIN.DFM" > "$WORK/ours-kept.dfm"
    for side in ours theirs; do
      "$LINTARK" --check "$WORK/$side-kept.dfm" || fail "$kind: keeping $side leaves a form with faults"
      [ "$(grep -c -E "object (Panel1|Panel2|OKBtn):" "$WORK/$side-kept.dfm")" = 3 ] ||
        fail "$kind: keeping $side does not hold both panels and the button once: $(cat "$WORK/$side-kept.dfm")"
    done
    grep -q "^    object Panel2: TPanel" "$WORK/ours-kept.dfm" || fail "$kind: ours' arrangement is not kept"
    grep -q "^    object Panel1: TPanel" "$WORK/theirs-kept.dfm" || fail "$kind: theirs' arrangement is not kept"
    (cd "$REPO" && git merge --abort)
  done
}

case_git_caption_changed_on_both_sides() {
  git_branches binary "s/'OK'/'Yes'/" "s/'OK'/'Go'/"
  git_merge
  [ "$status" = 1 ] || fail "git merge gave $status"
  grep -q "lintark: MAIN.DFM: Form1.Panel1.OKBtn.Caption changed on both sides" <<< "$OUTPUT" ||
    fail "no message naming the caption: $OUTPUT"
  grep -q "^<<<<<<< ours" "$REPO/MAIN.DFM" || fail "no markers"
  grep -q "^      Caption = 'Yes'" "$REPO/MAIN.DFM" || fail "ours' caption is missing"
  grep -q "^      Caption = 'Go'" "$REPO/MAIN.DFM" || fail "theirs' caption is missing"
  [ "$(grep -c "^>>>>>>> theirs" "$REPO/MAIN.DFM")" = 1 ] || fail "not one conflict"
}

case_git_storage_kind_changed_on_one_branch() {
  git_repository
  base_form | put_form binary MAIN.DFM
  (cd "$REPO" && git add MAIN.DFM && git commit -qm base && git checkout -qb topic)
  # topic stores the form as text from now on, and changes the caption.
  edited_form "s/'Orders'/'All orders'/" | put_form text MAIN.DFM
  (cd "$REPO" && git commit -qam "text form" && git checkout -q main)
  edited_form "s/'OK'/'Yes'/" | put_form binary MAIN.DFM
  (cd "$REPO" && git commit -qam ours)
  git_merge
  expect_clean
  grep -q "^object" <<< "$(head -c 6 "$REPO/MAIN.DFM")" || fail "the result is not a text form"
  expect_form "s/'Orders'/'All orders'/;s/'OK'/'Yes'/"
}

case_git_lf_text_form_stays_lf() {
  git_repository
  base_form | tr -d '\r' > "$REPO/MAIN.DFM"
  (cd "$REPO" && git add MAIN.DFM && git commit -qm base && git checkout -qb topic)
  edited_form "0,/  Top = 0/s//  Top = 20/" | tr -d '\r' > "$REPO/MAIN.DFM"
  (cd "$REPO" && git commit -qam theirs && git checkout -q main)
  edited_form "0,/  Left = 0/s//  Left = 10/" | tr -d '\r' > "$REPO/MAIN.DFM"
  (cd "$REPO" && git commit -qam ours)
  git_merge
  expect_clean
  cmp -s "$REPO/MAIN.DFM" <(edited_form "0,/  Left = 0/s//  Left = 10/;0,/  Top = 0/s//  Top = 20/" | tr -d '\r') ||
    fail "the LF form changed beyond the two lines: $(od -c "$REPO/MAIN.DFM" | head -3)"
}

case_git_rebase_and_cherry_pick() {
  git_branches binary "s/Caption = 'Orders'/Caption = 'All orders'/" "s/'OK'/'Yes'/"
  (cd "$REPO" && git checkout -q topic && git rebase -q main) > "$WORK/out" 2>&1 || fail "git rebase failed: $(cat "$WORK/out")"
  expect_binary
  expect_form "s/Caption = 'Orders'/Caption = 'All orders'/;s/'OK'/'Yes'/"
  (cd "$REPO" && git checkout -q main && git checkout -qb picked HEAD~1 &&
    git cherry-pick topic) > "$WORK/out" 2>&1 || fail "git cherry-pick failed: $(cat "$WORK/out")"
  expect_form "s/'OK'/'Yes'/"
  [ -z "$(cd "$REPO" && git status --porcelain)" ] || fail "git status after the cherry-pick"
}

# A list view's columns and a memo's lines, as text with CR LF line ends.
columns_form() {
  printf '%s\r\n' "object Form1: TForm1" "  object ListView1: TListView" "    Columns = <" \
    "      item" "        Caption = 'Name'" "        Width = 120" "      end" \
    "      item" "        Caption = 'Size'" "        Width = 60" "      end>" "  end" \
    "  object Memo1: TMemo" "    Lines.Strings = (" "      'first'" "      'second'" \
    "      'third')" "  end" "end"
}

# Items are matched by content and lines merge even as neighbours: a column inserted at the
# front against the second column widened, the first line changed against the second deleted.
case_git_columns_and_lines_merge_by_content() {
  local ours="s/^    Columns = <\r/&\n      item\r\n        Caption = 'Icon'\r\n      end\r/;s/'first'/'First'/"
  local theirs="s/Width = 60/Width = 90/;/'second'/d" kind got
  for kind in binary text; do
    rm -rf "$REPO" && mkdir -p "$REPO" && git_repository
    columns_form | put_form "$kind" MAIN.DFM
    (cd "$REPO" && git add MAIN.DFM && git commit -qm base && git checkout -qb topic)
    columns_form | sed "$theirs" | put_form "$kind" MAIN.DFM
    (cd "$REPO" && git commit -qam theirs && git checkout -q main)
    columns_form | sed "$ours" | put_form "$kind" MAIN.DFM
    (cd "$REPO" && git commit -qam ours)
    git_merge
    expect_clean
    got=$(text_of "$REPO/MAIN.DFM") || { fail "$kind: MAIN.DFM does not read"; continue; }
    [ "$got" = "$(columns_form | sed "$ours;$theirs" | "$LINTARK" --text -)" ] ||
      fail "$kind: MAIN.DFM is not as expected: $got"
  done
}

case_corpus_forms_merge_in_git() {
  local form kind
  for form in "$CORPUS/binary/Hierosoft__autorealm-classic__About.dfm" "$CORPUS/text/AThomsen__mexp__src_TagEditor.dfm"; do
    rm -rf "$REPO"
    git_repository
    cp "$form" "$REPO/MAIN.DFM"
    (cd "$REPO" && git add MAIN.DFM && git commit -qm base && git checkout -qb topic)
    kind=text
    grep -qi "^object" <<< "$(head -c 6 "$form")" || kind=binary
    # Each side changes the root's first property through the text, kept in the form's kind.
    "$LINTARK" --text "$form" | sed '2s/= [0-9-]*/= 123/' | put_form "$kind" MAIN.DFM
    (cd "$REPO" && git commit -qam theirs && git checkout -q main)
    "$LINTARK" --text "$form" | sed '3s/= [0-9-]*/= 456/' | put_form "$kind" MAIN.DFM
    (cd "$REPO" && git commit -qam ours)
    git_merge
    expect_clean
    [ "$(text_of "$REPO/MAIN.DFM")" = "$("$LINTARK" --text "$form" | sed '2s/= [0-9-]*/= 123/;3s/= [0-9-]*/= 456/')" ] ||
      fail "$(basename "$form"): the merged form is not both changes"
  done
}

case_hg_merge() {
  command -v hg > /dev/null || { echo "SKIP: Mercurial is not installed"; return; }
  doc_recipe hg-merge > "$HGRCPATH"
  [ -s "$HGRCPATH" ] || { fail "the manual has no recipe 'hg-merge'"; return; }
  printf '[ui]\nusername = Tester <tester@example.org>\n' >> "$HGRCPATH"
  hg init "$REPO"
  base_form | put_form binary MAIN.DFM
  (cd "$REPO" && hg add -q MAIN.DFM && hg commit -qm base)
  edited_form "s/'OK'/'Yes'/" | put_form binary MAIN.DFM
  (cd "$REPO" && hg commit -qm ours && hg update -q 0)
  edited_form "s/Caption = 'Orders'/Caption = 'All orders'/" | put_form binary MAIN.DFM
  (cd "$REPO" && hg commit -qm theirs)
  OUTPUT=$(cd "$REPO" && hg merge 1 2>&1)
  status=$?
  [ "$status" = 0 ] || fail "hg merge gave $status: $OUTPUT"
  expect_binary
  expect_form "s/Caption = 'Orders'/Caption = 'All orders'/;s/'OK'/'Yes'/"
  grep -q "^U" <<< "$(cd "$REPO" && hg resolve -l)" && fail "hg resolve lists an unresolved file"
  # A conflict leaves the file unresolved, with the markers in it.
  (cd "$REPO" && hg update -qC 2)
  edited_form "s/'OK'/'Go'/" | put_form binary MAIN.DFM
  (cd "$REPO" && hg commit -qm theirs2)
  OUTPUT=$(cd "$REPO" && hg merge 1 2>&1)
  status=$?
  [ "$status" = 1 ] || fail "hg merge of a conflict gave $status: $OUTPUT"
  grep -q "Form1.Panel1.OKBtn.Caption changed on both sides" <<< "$OUTPUT" || fail "hg: no conflict message: $OUTPUT"
  # The message names the form in the working copy, not Mercurial's temporary copy of ours.
  grep -q "^lintark: $REPO/MAIN.DFM: Form1.Panel1.OKBtn.Caption" <<< "$OUTPUT" ||
    fail "hg: the conflict message does not name the working copy's form: $OUTPUT"
  grep -q "^U MAIN.DFM" <<< "$(cd "$REPO" && hg resolve -l)" || fail "hg resolve does not list MAIN.DFM unresolved"
  grep -q "^<<<<<<< local" "$REPO/MAIN.DFM" || fail "hg: no markers labelled local"
}

case_svn_update_conflict() {
  command -v svn > /dev/null || { echo "SKIP: Subversion is not installed"; return; }
  svnadmin create "$WORK/svnrepo"
  svn checkout -q "file://$WORK/svnrepo" "$REPO"
  base_form | put_form binary MAIN.DFM
  (cd "$REPO" && svn add -q MAIN.DFM && svn commit -qm base)
  svn checkout -q "file://$WORK/svnrepo" "$WORK/other"
  edited_form "s/'OK'/'Yes'/" | "$LINTARK" --binary - "$WORK/other/MAIN.DFM"
  (cd "$WORK/other" && svn commit -qm theirs)
  edited_form "s/Caption = 'Orders'/Caption = 'All orders'/" | put_form binary MAIN.DFM
  (cd "$REPO" && svn update -q --accept postpone) > /dev/null 2>&1
  grep -q "^C *MAIN.DFM" <<< "$(cd "$REPO" && svn status)" || fail "svn update left no conflict: $(cd "$REPO" && svn status)"
  run_recipe svn-merge
  grep -q "^M *MAIN.DFM$" <<< "$(cd "$REPO" && svn status)" || fail "svn status after the recipe: $(cd "$REPO" && svn status)"
  expect_binary
  expect_form "s/Caption = 'Orders'/Caption = 'All orders'/;s/'OK'/'Yes'/"
}

# A read-only OURS is replaced by the merge, its mode kept, as git's own merge replaces files.
case_read_only_ours_is_replaced_and_keeps_its_mode() {
  base_form > "$REPO/base.dfm"
  edited_form "s/Caption = 'Orders'/Caption = 'All orders'/" > "$REPO/ours.dfm"
  edited_form "s/Left = 8/Left = 16/" > "$REPO/theirs.dfm"
  chmod 444 "$REPO/ours.dfm"
  "$LINTARK" --merge "$REPO/base.dfm" "$REPO/ours.dfm" "$REPO/theirs.dfm" 2> "$WORK/stderr"
  status=$?
  [ "$status" = 0 ] || fail "exit code $status: $(cat "$WORK/stderr")"
  [ "$(stat -c %a "$REPO/ours.dfm")" = 444 ] || fail "mode $(stat -c %a "$REPO/ours.dfm")"
  [ "$("$LINTARK" --text "$REPO/ours.dfm")" = "$(edited_form "s/Caption = 'Orders'/Caption = 'All orders'/; s/Left = 8/Left = 16/" | "$LINTARK" --text -)" ] ||
    fail "OURS is not the merge: $(cat "$REPO/ours.dfm")"
}

e2e_main "$@"
