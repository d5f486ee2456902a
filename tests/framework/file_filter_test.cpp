// CFileDialog's filter text: pairs of a name and its patterns, each ended by
// '|', the list by another '|'.

#include <gtest/gtest.h>

#include "framework/file_dialog.h"

namespace {

TEST(FileFilter, ReadsNameAndPatternPairsUpToTheDoubleBar) {
  const struct {
    CString filter;
    std::vector<FileFilter> expected;
  } cases[] = {
      {u"CSV (*.csv)|*.csv|All files (*.*)|*.*||", {{u"CSV (*.csv)", u"*.csv"}, {u"All files (*.*)", u"*.*"}}},
      {u"表 (*.csv;*.tsv)|*.csv;*.tsv||ignored|*.x||", {{u"表 (*.csv;*.tsv)", u"*.csv;*.tsv"}}},
      {u"Text|*.txt|", {{u"Text", u"*.txt"}}},
      {u"Text|*.txt|Unpaired|", {{u"Text", u"*.txt"}}},
      {u"", {}},
      {u"||", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.filter));
    EXPECT_EQ(ParseFileFilter(c.filter), c.expected);
  }
}

}  // namespace
