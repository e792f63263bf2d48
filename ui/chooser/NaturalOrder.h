#pragma once
// The order a file manager lists names in: digits by their value ("9" before
// "10"), case ignored, letters as the user's language sorts them.
#include <QCollator>
#include <vector>

#include "FolderFiles.h"

namespace kestrel {

QCollator NaturalCollator();

// Sorts by the shown names; names that read alike keep one fixed order by
// their bytes.
void SortNaturally(std::vector<ListedFile>& files);

}  // namespace kestrel
