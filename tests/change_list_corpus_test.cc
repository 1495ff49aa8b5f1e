// The change list over every real form file of the corpus: a form against itself, and a binary
// form against its own text form, has no change.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "binary_form_of.h"
#include "corpus_forms.h"
#include "formconv/form_file.h"
#include "changes/change_list.h"
#include "changes/change_text.h"
#include "formtree/tree_reader.h"

namespace lintark {
namespace {

// Five lines are enough to see what went wrong in a form with many changes, and the result is
// still empty exactly when there is no change.
std::string FirstLines(const std::vector<Change>& changes) {
  std::string lines;
  for (std::size_t i = 0; i < changes.size() && i < 5; ++i) lines.append(ChangeLine(changes[i]));
  return lines;
}

TEST(ChangeListCorpusTest, EveryFormAgainstItselfAndItsTextHasNoChange) {
  const std::vector<std::filesystem::path> forms = CorpusForms();
  // Stops here if the corpus is missing or incomplete, since the loop would pass over an empty
  // list without checking anything.
  ASSERT_EQ(forms.size(), 390u);
  for (const auto& path : forms) {
    SCOPED_TRACE(path.parent_path().filename().string() + "/" + path.filename().string());
    const std::string file = ReadCorpusFile(path);
    // An exception is caught per form, so that one unreadable form fails under its own path and
    // the rest are still compared.
    try {
      const FormTree form = ReadFormTree(file);
      const FormTree again = ReadFormTree(file);
      EXPECT_EQ(FirstLines(ListChanges(form, again)), "");
      if (form.storage == StorageKind::kBinary) {
        const FormTree text = ReadFormTree(TextOf(file));
        EXPECT_EQ(FirstLines(ListChanges(form, text)), "") << "against its text form";
      }
    } catch (const Exception& e) {
      ADD_FAILURE() << e.ClassName() << ": " << e.Message();
    }
  }
}

}  // namespace
}  // namespace lintark
