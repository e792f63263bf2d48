/*
 * Builds the tab-separated line for one play record and appends it, whole and synced to disk, to
 * the play log in a given folder.
 */
#include "PlayLog.h"

#include "OneLineText.h"
#include "RunLog.h"
#include "WholeAppend.h"

namespace kestrel {

std::string PlayLogLine(const PlayRecord& record) {
    // An empty digest is written as "-", so the second field always begins with "sha256=".
    return LocalTimeText(record.started) + "\tsha256=" + (record.fileSha256.empty() ? "-" : record.fileSha256) + "\t" +
           OneLineText(PlayOutcomeText(record.outcome), false) + "\t" + OneLineText(record.command, false) + "\n";
}

void AppendPlayLine(const std::string& folder, const std::string& line) {
    AppendWholeAndSync(folder + "/" + PlayLogName, line, "play log");
}

}  // namespace kestrel
