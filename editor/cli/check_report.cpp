/*
 * Writes findings to a stream as text lines or as one JSON array. Both forms keep the order of the
 * vector and take the severity word from the same helper, so they cannot disagree on it. Flushing
 * is left to the caller.
 */
#include "editor/cli/check_report.h"

#include "editor/cli/json_text.h"

namespace plotwright::cli {

namespace {

const char* SeverityWord(const CheckFinding& finding) {
    return finding.error ? "error" : "warning";
}

} // namespace

void WriteFindingLines(std::ostream& out, const std::vector<CheckFinding>& findings) {
    for (const CheckFinding& finding : findings) {
        out << finding.file;
        if (finding.line && finding.column)
            out << ":" << *finding.line << ":" << *finding.column;
        out << ": " << SeverityWord(finding) << ": " << finding.text << "\n";
    }
}

void WriteFindingsJson(std::ostream& out, const std::vector<CheckFinding>& findings) {
    out << "[";
    // The separator goes before each object, so no comma follows the last one; an empty vector
    // gives "[]".
    const char* separator = "\n";
    for (const CheckFinding& finding : findings) {
        out << separator << "  {\"file\": " << JsonString(finding.file)
            << ", \"line\": " << JsonNumberOrNull(finding.line)
            << ", \"column\": " << JsonNumberOrNull(finding.column) << ", \"severity\": \""
            << SeverityWord(finding) << "\", \"trigger\": " << JsonStringOrNull(finding.trigger)
            << ", \"text\": " << JsonString(finding.text) << "}";
        separator = ",\n";
    }
    out << (findings.empty() ? "]\n" : "\n]\n");
}

} // namespace plotwright::cli
