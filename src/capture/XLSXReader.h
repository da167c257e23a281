#pragma once
// XLSXReader: the first worksheet of an .xlsx workbook as tab-separated text, one line per row
// that has a cell, so the statement import hands a spreadsheet statement to the statement parser
// exactly like a text export.
//
// Reading, in order:
//   - the archive is read in place (libzip), never unpacked to disk;
//   - the workbook part is found through the package relationships ("_rels/.rels", falling back to
//     "xl/workbook.xml"), and the first worksheet through the workbook's sheet list and its
//     relationships: the first sheet in tab order that is a worksheet and not hidden (the first
//     worksheet at all when every one is hidden). A workbook without that information falls back to
//     "xl/worksheets/sheet1.xml". Shared strings and styles come from the workbook's relationships,
//     falling back to their usual part names; either may be missing;
//   - cells: a row's cells go under their column (the letters of the reference: A is column 0; a
//     cell without a reference takes the column after the cell before it; a reference without
//     letters, or with a column beyond XFD, the format's last, names no column and the cell is left
//     out). Missing columns between cells are empty fields; later cells of one column replace
//     earlier ones. Tabs and line feeds inside a cell become spaces, so every row stays one line.
//   - values: shared-string cells ("s") read the table (an index outside it is an empty cell);
//     inline strings read their text runs; every other cell its value as written, except that a
//     number whose style shows a date becomes "yyyy-mm-dd" (the time of day dropped), counted in the
//     workbook's own date system (1900, or 1904 when the workbook says so). A serial outside the
//     calendar's years 1900-9999 stays as written.
//   - the XML is parsed as XML: entities are decoded once ("&amp;lt;" is the text "&lt;"), a
//     document type and its entity declarations are ignored, never expanded.
//
// The worksheet and the shared strings are read as they unpack, one row (or string) at a time: a
// part is never held or parsed whole, so the memory a workbook takes follows the text it gives.
//
// Limits against hostile files (a file past one of them reads as nothing, with a log line, and
// the reading stops where it passed it): every part read is at most kMaxEntryBytes unpacked,
// checked against the archive's directory and again while it is read; one row or shared string at
// most kMaxElementBytes of XML; at most kMaxCells cells, and at most kMaxCells fields in all when
// each row counts as wide as its last cell (a row of "A1" and "XFD1" is 16,384); at most
// kMaxCells shared strings; at most kMaxTextBytes of text out, and of shared strings.
//
// Thread-safe: plain functions without shared state; they block the calling thread, so the
// import sheet calls them on a worker.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

class XLSXReader {
public:
    static constexpr std::uint64_t kMaxEntryBytes = 64ull << 20;
    static constexpr std::size_t kMaxCells = 2'000'000;
    static constexpr std::size_t kMaxTextBytes = 50'000'000;  // as much as a text statement may hold
    static constexpr std::size_t kMaxElementBytes = 1u << 20;
    // Columns A to XFD.
    static constexpr int kColumnCount = 16384;

    // The text, or nothing when the file is not a workbook, has no worksheet, is past a limit, or
    // its first worksheet has no row with a cell.
    static std::optional<std::string> tabSeparatedText(const std::filesystem::path& file);
    // The same for a workbook held in memory.
    static std::optional<std::string> tabSeparatedTextOfBytes(std::string_view archiveBytes);

    // The zero-based column of a cell reference ("A1" → 0, "AB1" → 27, "A" → 0); nothing without
    // leading letters or beyond XFD.
    static std::optional<int> column(std::string_view reference);
    // A number-format code that shows a date: lower-cased, it holds "y", "d/" or "dd".
    static bool isDateFormatCode(std::string_view formatCode);
    // "yyyy-mm-dd" of a serial day number in the 1900 or the 1904 date system; nothing outside the
    // years 1900 to 9999 or for a value that is not finite.
    static std::optional<std::string> isoDate(double serial, bool date1904 = false);
};

}  // namespace vorstel
