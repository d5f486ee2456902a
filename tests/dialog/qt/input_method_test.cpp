// Japanese input through an input method: the composition is shown but is not
// text yet; only the committed characters enter the field and count toward
// its limit.

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "res/resource.h"
#include "tests/dialog/dialog_driver.h"

namespace {

// What an input method sends while composing (preedit) and on commit.
void Compose(const QString& preedit) {
  QInputMethodEvent event(preedit, {});
  QApplication::sendEvent(QApplication::focusWidget(), &event);
}

void Commit(const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(QApplication::focusWidget(), &event);
}

TEST(InputMethod, CommittedFullWidthDigitsCountLikeTypedText) {
  RunMainDialog([](DialogDriver& dialog) {
    ASSERT_EQ(dialog.FocusedItem(), IDC_BASE_NUMBER);
    dialog.Type(u"1234567890");

    // Composing three full-width digits: not text yet, so nothing is cut.
    Compose(QStringLiteral("１２３"));
    EXPECT_EQ(dialog.ItemText(IDC_BASE_NUMBER), u"1234567890");

    // Committing them: the field has room for two.
    Commit(QStringLiteral("１２３"));
    EXPECT_EQ(dialog.ItemText(IDC_BASE_NUMBER), u"1234567890１２");

    dialog.Press(Key::Return);
    EXPECT_EQ(dialog.ItemText(IDC_RESULT), u"71234567890１２");
    EXPECT_TRUE(dialog.TakeMessageBoxes().empty());
  });
}

TEST(InputMethod, CompositionInAFullFieldCommitsNothing) {
  RunMainDialog([](DialogDriver& dialog) {
    dialog.Type(u"１２３４５６７８９０１２");
    Compose(QStringLiteral("４"));
    Commit(QStringLiteral("４"));
    EXPECT_EQ(dialog.ItemText(IDC_BASE_NUMBER), u"１２３４５６７８９０１２");

    // A composition cancelled without a commit leaves the text as it was.
    dialog.Press(Key::Backspace);
    Compose(QStringLiteral("ご"));
    Commit(QString());
    EXPECT_EQ(dialog.ItemText(IDC_BASE_NUMBER), u"１２３４５６７８９０１");
  });
}

}  // namespace
