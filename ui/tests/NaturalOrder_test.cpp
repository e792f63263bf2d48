#include "NaturalOrder.h"

#include <QLocale>
#include <algorithm>
#include <gtest/gtest.h>

namespace kestrel {
namespace {

std::vector<ListedFile> Files(const QStringList& names) {
    std::vector<ListedFile> files;
    for (const QString& name : names) files.push_back({name.toUtf8(), name});
    return files;
}

QStringList Shown(const std::vector<ListedFile>& files) {
    QStringList names;
    for (const ListedFile& file : files) names << file.shown;
    return names;
}

// Sets the locale the order follows, for one test.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

TEST(NaturalOrder, NumbersByValueAndCaseIgnored) {
    // The tests run under the C locale as often as under a real one: both
    // must give a file manager's order.
    for (const QLocale& locale : {QLocale(QLocale::C), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        const LocaleScope scope(locale);
        std::vector<ListedFile> files =
            Files({"rom 10.bin", "ROM 100.bin", "rom 9.bin", "Beta.bin", "Rom 1.bin", "alpha.bin", "rom 09b.bin",
                   "track2", "Track10", "track1"});
        SortNaturally(files);
        EXPECT_EQ(Shown(files), QStringList({"alpha.bin", "Beta.bin", "Rom 1.bin", "rom 9.bin", "rom 09b.bin",
                                             "rom 10.bin", "ROM 100.bin", "track1", "track2", "Track10"}))
            << locale.name().toStdString();
    }
}

TEST(NaturalOrder, FollowsTheLanguageOfTheLocale) {
    // Swedish sorts "ö" after "z"; German sorts it with "o".
    const struct {
        QLocale locale;
        QStringList order;
    } cases[] = {
        {QLocale(QLocale::Swedish, QLocale::Sweden), {"oxe", "zebra", "\u00f6l"}},
        {QLocale(QLocale::German, QLocale::Germany), {"\u00f6l", "oxe", "zebra"}},
    };
    for (const auto& c : cases) {
        const LocaleScope scope(c.locale);
        std::vector<ListedFile> files = Files({"zebra", "\u00f6l", "oxe"});
        SortNaturally(files);
        EXPECT_EQ(Shown(files), c.order) << c.locale.name().toStdString();
    }
}

TEST(NaturalOrder, NamesThatReadAlikeKeepOneOrderByTheirBytes) {
    // Two names that differ in case only, and two undecodable names that
    // both read as the replacement character: whichever order the folder
    // gives them in, the list shows them in one.
    const std::vector<ListedFile> given = {{"b.bin", "b.bin"},
                                           {"\xfe.bin", QString::fromUtf8("\xef\xbf\xbd.bin")},
                                           {"B.bin", "B.bin"},
                                           {"\xfd.bin", QString::fromUtf8("\xef\xbf\xbd.bin")}};
    std::vector<ListedFile> forward = given;
    std::vector<ListedFile> backward(given.rbegin(), given.rend());
    SortNaturally(forward);
    SortNaturally(backward);
    std::vector<QByteArray> order;
    for (std::size_t i = 0; i < forward.size(); ++i) {
        EXPECT_EQ(forward[i].name, backward[i].name) << i;
        order.push_back(forward[i].name);
    }
    const auto at = [&](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    EXPECT_LT(at("B.bin"), at("b.bin"));
    EXPECT_LT(at("\xfd.bin"), at("\xfe.bin"));
}

}  // namespace
}  // namespace kestrel
