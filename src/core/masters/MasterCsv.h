// The customer and item lists as CSV files: a header row of the columns' names
// in any order, read from UTF-8 (with or without a byte order mark) or
// Shift-JIS, and written in UTF-8 with a byte order mark and CR LF, so that
// reading a written file gives the same records.
#pragma once

#include "core/masters/MasterRec.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One row of a file read: the record it holds (normalised) and what is wrong
// with it (code page 932 messages, each naming its field).
template <typename Record> struct TCsvRow {
    int line = 0; // where the row starts in the file, the header's line 1
    Record record;
    std::vector<std::string> problems;
};

template <typename Record> struct TCsvRead {
    std::vector<TCsvRow<Record>> rows;       // in file order, good and bad
    std::vector<std::string> unknownColumns; // names not taken (code page 932), ignored
    std::string fileProblem;                 // code page 932; the file cannot be read at all

    bool Good() const;                   // no file problem and no row with one
    std::vector<Record> Records() const; // the records of all rows
};

// A record as the texts of its columns (code page 932), in the order the
// files write them, and back: the record normalised, with the problems of
// texts that are no value of their column and the record's own.
template <typename Record> std::vector<TMasterField> MasterFields();
template <typename Record> std::vector<std::string> MasterTexts(const Record& record);
template <typename Record> TCsvRow<Record> MasterFromTexts(const std::vector<std::string>& texts);

// Called now and then while reading: bytes read of all.
using CsvProgress = std::function<void(std::size_t done, std::size_t total)>;

TCsvRead<TCustomer> ReadCustomerCsv(std::string_view bytes, const CsvProgress& progress = {});
TCsvRead<TItem> ReadItemCsv(std::string_view bytes, const CsvProgress& progress = {});

std::string CustomerCsv(const std::vector<TCustomer>& customers);
std::string ItemCsv(const std::vector<TItem>& items);

// The lines of a read file's problems for the command line or a list (code
// page 932): the unknown columns, then "N 行目: problem" a problem.
template <typename Record> std::vector<std::string> ProblemLines(const TCsvRead<Record>& read);
