#pragma once
// Two of a command's files that are one file under two names ("./x" and
// "x", "sub/../x", a link, a hard link) are refused before anything is
// written: by where each name leads once the folders that exist are
// resolved, new names included, and, for files that exist, by identity.
#include <string>
#include <vector>

#include "BatchOptions.h"
#include "Campaign.h"

namespace kestrel::batch {

// A file the command names, and how messages call it. A file that is only
// read (INPUT) is never to be written, and a clash with it says so.
struct RoleFile {
    std::string role;  // "INPUT", "OUTPUT", "PATCH", "REPORT", ...
    std::string path;  // empty or "-" (a standard stream): not compared
    bool onlyRead = false;
};

// Throws FileError naming the first two of files that are one file.
void RefuseSharedFiles(const std::vector<RoleFile>& files);

// The same for the variants a campaign's OUTPUT pattern names, one for each
// of its seeds, against the other files and against one another. Each
// variant is put in place by a rename of its own name, so a variant clashes
// where its name leads to another file's place; one that exists and is
// another file under a link's name is refused too. Only the names that can
// spell another file's name, and the variants that exist in their folder,
// are looked at, unless the variants' folders differ by number or seed:
// then every variant's folder is resolved, and one that does not exist is
// refused here rather than halfway through.
void RefuseVariantClashes(const std::string& pattern, const CampaignSeeds& seeds, const std::vector<RoleFile>& others);

// The files of one run: INPUT, OUTPUT and --patch.
void RefuseRunClashes(const BatchOptions& options);

// The files of a campaign: INPUT, --report and each variant.
void RefuseCampaignClashes(const BatchOptions& options, const CampaignSeeds& seeds);

}  // namespace kestrel::batch
