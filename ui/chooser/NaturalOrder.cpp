#include "NaturalOrder.h"

#include <QLocale>
#include <algorithm>
#include <numeric>

namespace kestrel {

QCollator NaturalCollator() {
    QLocale locale;
    // Under the C locale Qt compares plain code points, numbers included
    // ("10" before "9"); English's rules are the language-neutral order of
    // Unicode, which is what a C locale user expects to see.
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

void SortNaturally(std::vector<ListedFile>& files) {
    // One sort key per name, then plain key comparisons: comparing the names
    // themselves would redo the collation work at every step of the sort.
    const QCollator collator = NaturalCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(files.size());
    for (const ListedFile& file : files) keys.push_back(collator.sortKey(file.shown));
    std::vector<std::size_t> order(files.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int byKey = keys[a].compare(keys[b]);
        return byKey != 0 ? byKey < 0 : files[a].name < files[b].name;
    });
    std::vector<ListedFile> sorted;
    sorted.reserve(files.size());
    for (std::size_t at : order) sorted.push_back(std::move(files[at]));
    files = std::move(sorted);
}

}  // namespace kestrel
