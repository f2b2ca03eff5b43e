#pragma once
// CSV of an account's snapshots (and of the clan rating over time), for
// spreadsheets: UTF-8 with a byte order mark, CR LF line ends, a header row;
// the field separator and the decimal sign follow the locale, as spreadsheets
// read them (a comma-decimal locale separates fields with ';').
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/chart_series.h"
#include "store/stat_record.h"

namespace brontal {

// ',' or ';' for the current locale's decimal sign.
char CsvSeparator();
// What every export begins with: the byte order mark.
std::string CsvStart();
// A text field, quoted when it holds the separator, a quote or a line break.
std::string CsvField(const std::string& utf8, char separator);

// Header: stamp, the 24 counters in record order, er, and the four shares of
// the general tab (win, loss, draw, survival, in percent); one row per
// snapshot in file order. er and the shares carry two decimals.
std::string SnapshotsCsv(const std::vector<TStatRecord>& records);

// The same text from the account's snapshot file, built from the records'
// bytes a chunk at a time and handed to `sink` in pieces of about a
// megabyte: a history of any length costs a chunk of memory, not its CSV.
// Throws FileAccessError when the file cannot be read.
void WriteSnapshotsCsv(const AccountId& accountId, const std::function<void(std::string_view)>& sink);

// Header: date, er (the clan mean), members; one row per date.
std::string ClanRatingCsv(const std::vector<ClanRatingPoint>& points);

}  // namespace brontal
