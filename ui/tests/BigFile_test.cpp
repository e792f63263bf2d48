// A file just over 16 MiB: addresses past FFFFFF take seven digits, and each
// match keeps its own address through the run, the list, the protection and
// the hex window.
#include "CheckList.h"
#include "MainWindowFixture.h"
#include "LimitedField.h"
#include "ListingRun.h"
#include "RichTextBox.h"

namespace kestrel::testing {
namespace {

constexpr std::int32_t kLow = 0x10;
constexpr std::int32_t kLastSixDigit = 0xFFFFFF;
constexpr std::int32_t kHigh = 0x1000010;  // kLow plus 16 MiB
constexpr std::size_t kSize = 0x1000020;

class BigFileTest : public MainWindowFixture {
protected:
    void SetUp() override {
        std::vector<std::uint8_t> bytes(kSize, 0);
        for (std::int32_t at : {kLow, kLastSixDigit, kHigh}) bytes[static_cast<std::size_t>(at)] = kSought;
        openWindow(bytes);
        mainWindow->chooseHexLineCount(1);  // one line
    }
    void run() { listingRun(*mainWindow, QStringLiteral("0"), QStringLiteral("1000020")); }
    QStringList rows() const {
        QStringList texts;
        for (int i = 0; i < mainWindow->matchList->rowCount(); ++i) texts << mainWindow->matchList->item(i)->text();
        return texts;
    }
    QPoint textOf(int row) const {
        const QRect r = mainWindow->matchList->visualItemRect(mainWindow->matchList->item(row));
        return {r.right() - 10, r.center().y()};
    }
};

TEST_F(BigFileTest, EachMatchIsCountedAndListedAtItsOwnAddress) {
    run();
    EXPECT_EQ(mainWindow->windowTitle(), QStringLiteral("Kestrel - 3 matches!"));
    EXPECT_EQ(rows(), QStringList({QStringLiteral("$000010 = 66($42)"), QStringLiteral("$FFFFFF = 66($42)"),
                                   QStringLiteral("$1000010 = 66($42)")}));
    const std::vector<std::uint8_t> bytes = fileBytes();
    for (std::int32_t at : {kLow, kLastSixDigit, kHigh}) EXPECT_EQ(bytes[static_cast<std::size_t>(at)], kWritten) << at;
}

TEST_F(BigFileTest, ACheckedRowProtectsItsOwnAddressOnly) {
    run();
    QTest::mouseClick(mainWindow->matchList->viewport(), Qt::LeftButton, {}, CheckBoxCentre(*mainWindow->matchList, 2));
    ASSERT_EQ(mainWindow->matches.records[2].Protected, -1);
    run();
    EXPECT_EQ(mainWindow->windowTitle(), QStringLiteral("Kestrel - 2 matches!"));
    const std::vector<std::uint8_t> bytes = fileBytes();
    EXPECT_EQ(bytes[kHigh], kSought);
    EXPECT_EQ(bytes[kLow], kWritten) << "16 MiB lower must not be protected";
    EXPECT_EQ(bytes[kLastSixDigit], kWritten);
}

TEST_F(BigFileTest, ARowPastFFFFFFShowsAndSavesItsOwnBytes) {
    session.image.RomImage(kHigh + 2) = 0x5A;  // the byte after the match, to tell the two places apart
    run();
    QTest::mouseClick(mainWindow->matchList->viewport(), Qt::LeftButton, {}, textOf(2));
    EXPECT_EQ(mainWindow->shownHexAddress(), kHigh + 1);
    EXPECT_EQ(mainWindow->hexView->toPlainText(), QStringLiteral("00000000000000415A00000000000000"));

    mainWindow->hexView->setFocus();
    mainWindow->hexView->setCursorPosition(14);  // the marked byte
    QTest::keyClicks(mainWindow->hexView, QStringLiteral("77"));
    mainWindow->saveHexChangesAction->trigger();  // Save Changes
    EXPECT_EQ(session.image.RomImage(kHigh + 1), 0x77);
    EXPECT_EQ(session.image.RomImage(kLow + 1), kSought);
    EXPECT_EQ(fileBytes()[kHigh], 0x77);
}

TEST_F(BigFileTest, GoToReachesAnAddressPastFFFFFF) {
    platform.answers.push_back("1000010");
    mainWindow->goToAction->trigger();
    EXPECT_EQ(mainWindow->matchList->currentRowText(), QStringLiteral("$1000010"));
    EXPECT_EQ(mainWindow->shownHexAddress(), kHigh + 1);
}

// "Start at:" and "End at:" take six digits in a file up to 16 MiB, and in a
// bigger file as many as its last address has, so that its end can be typed.
class AddressFieldDigitsTest : public MainWindowFixture {};

TEST_F(AddressFieldDigitsTest, TheFieldsTakeAsManyDigitsAsTheLastAddressHas) {
    const struct {
        std::size_t size;
        const char* typed;
        const char* kept;
    } cases[] = {
        {0x1000000, "1000000", "100000"},    // exactly 16 MiB: the last address is FFFFFF
        {0x1400000, "1400000", "1400000"},   // 20 MiB: 13FFFFF
        {0x1400000, "13FFFFFF", "13FFFFF"},  // still no eighth digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        openWindow(std::vector<std::uint8_t>(c.size, 0));
        for (LimitedField* field : {mainWindow->startField, mainWindow->endField}) {
            field->setFocus(Qt::MouseFocusReason);
            field->setText(QString());
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
            EXPECT_EQ(field->text(), QLatin1String(c.kept)) << field->accessibleName().toStdString();
        }
    }
}

}  // namespace
}  // namespace kestrel::testing
