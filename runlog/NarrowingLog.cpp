// The narrowing log's line and its append, the same whole-or-nothing way as
// the play log's.
#include "NarrowingLog.h"

#include "OneLineText.h"
#include "RunLog.h"
#include "WholeAppend.h"

namespace kestrel {

std::string NarrowingLogLine(const NarrowingStep& step) {
    return LocalTimeText(step.when) + "\tsha256=" + step.baseSha256 + "\tseed=" + std::to_string(step.seed) + "\t" +
           OneLineText(step.step, false) + "\t" + OneLineText(step.standing, false) + "\n";
}

void AppendNarrowingLine(const std::string& folder, const std::string& line) {
    AppendWholeAndSync(folder + "/" + NarrowingLogName, line, "narrowing log");
}

}  // namespace kestrel
