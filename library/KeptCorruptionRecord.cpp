/*
 * Turns a KeptCorruptionRecord into the indented JSON of a side file and back, using Qt's JSON
 * classes. Writing puts in the version, name, base digest and time, and adds each optional field
 * only when it is not empty. Reading refuses text that is not a JSON object and checks the version
 * before any field. It then reads each field by its key, throwing KeptCorruptionUnreadable with
 * the key in quotes; keys it never looks up are ignored.
 */
#include "KeptCorruptionRecord.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>

namespace kestrel {

namespace {

constexpr const char* VersionKey = "version";
constexpr const char* NameKey = "name";
constexpr const char* BaseSha256Key = "baseSha256";
constexpr const char* KeptKey = "kept";
constexpr const char* BatchCommandKey = "batchCommand";
constexpr const char* LastPlayOutcomeKey = "lastPlayOutcome";

QString Text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

std::string Quoted(const char* key) { return std::string("\"") + key + "\""; }

// The text of a field; empty when it is absent and optional.
std::string TextField(const QJsonObject& object, const char* key, bool required) {
    // A JSON null is defined but is not a string, so "name": null is reported as "not a text"
    // rather than as missing, even for an optional field.
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) {
        if (required) throw KeptCorruptionUnreadable(Quoted(key) + " is missing");
        return {};
    }
    if (!value.isString()) throw KeptCorruptionUnreadable(Quoted(key) + " is not a text");
    return value.toString().toStdString();
}

// Upper-case digits are refused: 64 characters of "abc..." pass where "ABC..." fails.
bool IsSha256Hex(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// JSON numbers are doubles here, so 1 and 1.0 both pass. Any other value, such as 1.5, is shown
// with up to 17 significant digits, giving "1.5", so the message names it exactly.
void CheckVersion(const QJsonObject& object) {
    const QJsonValue value = object.value(QLatin1String(VersionKey));
    if (value.isUndefined()) throw KeptCorruptionUnreadable(Quoted(VersionKey) + " is missing");
    if (!value.isDouble()) throw KeptCorruptionUnreadable(Quoted(VersionKey) + " is not a number");
    const double version = value.toDouble();
    if (version != KeptCorruptionFormatVersion) {
        const QString shown = QString::number(version, 'g', 17);
        throw KeptCorruptionUnreadable("it is format version " + shown.toStdString() + ", and this Kestrel reads version " +
                                       std::to_string(KeptCorruptionFormatVersion) + " only");
    }
}

}  // namespace

std::string KeptCorruptionJson(const KeptCorruptionRecord& record) {
    QJsonObject object;
    object.insert(QLatin1String(VersionKey), KeptCorruptionFormatVersion);
    object.insert(QLatin1String(NameKey), Text(record.name));
    object.insert(QLatin1String(BaseSha256Key), Text(record.baseSha256));
    object.insert(QLatin1String(KeptKey), Text(record.kept));
    if (!record.batchCommand.empty()) object.insert(QLatin1String(BatchCommandKey), Text(record.batchCommand));
    if (!record.lastPlayOutcome.empty())
        object.insert(QLatin1String(LastPlayOutcomeKey), Text(record.lastPlayOutcome));
    return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

KeptCorruptionRecord ReadKeptCorruptionJson(std::string_view text) {
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())), &error);
    if (error.error != QJsonParseError::NoError)
        throw KeptCorruptionUnreadable("it is not JSON: " + error.errorString().toStdString() + " at character " +
                                       std::to_string(error.offset));
    if (!document.isObject()) throw KeptCorruptionUnreadable("it is not a JSON object");
    const QJsonObject object = document.object();

    // The version comes first so that a side file of another format is reported by its version,
    // not by whichever field this reader finds wrong first.
    CheckVersion(object);
    KeptCorruptionRecord record;
    record.name = TextField(object, NameKey, true);
    if (record.name.empty()) throw KeptCorruptionUnreadable(Quoted(NameKey) + " is empty");
    record.baseSha256 = TextField(object, BaseSha256Key, true);
    if (!IsSha256Hex(record.baseSha256))
        throw KeptCorruptionUnreadable(Quoted(BaseSha256Key) + " is not a SHA-256 (64 digits 0-9 and a-f): \"" +
                                       record.baseSha256 + "\"");
    // The time is taken as any text; only its presence and its type are checked.
    record.kept = TextField(object, KeptKey, true);
    record.batchCommand = TextField(object, BatchCommandKey, false);
    record.lastPlayOutcome = TextField(object, LastPlayOutcomeKey, false);
    return record;
}

}  // namespace kestrel
