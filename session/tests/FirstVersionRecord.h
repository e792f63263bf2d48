#pragma once
// A record as Kestrel's earlier versions wrote it, without the working file's
// identity and times: what a start after an update still has to read.
#include <string>

#include "ContentDigest.h"
#include "RecoveryRecord.h"

namespace kestrel::testing {

inline std::string FirstVersionRecord(const RecoveryRecord& record) {
    const std::string body = "Kestrel recovery copy 1\npid " + std::to_string(record.pid) + "\nfile " +
                             record.workingFile + "\nsize " + std::to_string(record.size) + "\noriginal " +
                             record.originalDigest + "\ncopy " + record.copyName + "\n";
    return body + "check " + ContentDigest(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()) + "\n";
}

}  // namespace kestrel::testing
