// The spreadsheet reader: workbooks built here with libzip, read back as tab-separated text.
#include "capture/XLSXReader.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

// Default namespace of the worksheet, string, style and workbook parts built below. The test of
// the first tab binds it to the prefix x instead, so there the reader has to find elements whose
// names carry a prefix.
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Parts of a workbook by name; a part set to the empty text is left out of the archive.
using Parts = std::map<std::string, std::string>;

// The rows go in as raw XML, so callers escape their own text and may add padding between rows, as
// the test of oversized parts does. Empty rows give an empty sheetData element.
std::string worksheet(const std::string& rows) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><worksheet xmlns=\"") + kMain +
           "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

// Each item is the inner XML of one si element and brings its own t or r elements. Its position in
// the list is the index that a cell of type s holds as its value, so putting an item in front
// shifts every later index.
std::string sharedStrings(const std::vector<std::string>& items) {
    std::string xml = std::string("<sst xmlns=\"") + kMain + "\">";
    for (const auto& item : items) xml += "<si>" + item + "</si>";
    return xml + "</sst>";
}

// Styles whose cell formats are the given number-format ids, with custom formats as given.
std::string styles(const std::vector<int>& formatIds, const std::map<int, std::string>& custom = {}) {
    // The position in formatIds is what a cell's s attribute refers to, and the value there is the
    // number-format id. With {0, 14, 164}, a cell with s="2" has format 164, whose code is looked
    // up among the custom formats.
    std::string xml = std::string("<styleSheet xmlns=\"") + kMain + "\"><numFmts>";
    for (const auto& [id, code] : custom)
        xml += "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"" + code + "\"/>";
    xml += "</numFmts><cellXfs>";
    for (const int id : formatIds) xml += "<xf numFmtId=\"" + std::to_string(id) + "\" fontId=\"0\"/>";
    return xml + "</cellXfs></styleSheet>";
}

// A workbook of one sheet, "xl/worksheets/sheet1.xml", with its relationships.
Parts workbookWith(const std::string& sheetXml, const std::string& strings = {}, const std::string& styleXml = {},
                   const std::string& workbookProperties = {}) {
    // The archive path of each part is its key. Tests change the returned map before writing it,
    // to replace a part, add another sheet or erase one.
    Parts parts;
    parts["_rels/.rels"] = std::string(
                               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                               "<Relationship Id=\"rId1\" Type=\"") +
                           kRelationships + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    parts["xl/workbook.xml"] = std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelationships + "\">" +
                               workbookProperties +
                               "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    // All three relationships are written whatever the arguments, so a workbook made without
    // strings or styles still has relationships that name those two parts. Most of the number-only
    // sheets below are read in that state.
    parts["xl/_rels/workbook.xml.rels"] =
        std::string(
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"") +
        kRelationships +
        "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"" +
        kRelationships +
        "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"" +
        kRelationships +
        "/styles\" Target=\"styles.xml\"/>"
        "</Relationships>";
    parts["xl/worksheets/sheet1.xml"] = sheetXml;
    // Strings and styles are left out when empty, since an empty file in the archive would be a
    // different case: a part that is there but holds no XML.
    if (!strings.empty()) parts["xl/sharedStrings.xml"] = strings;
    if (!styleXml.empty()) parts["xl/styles.xml"] = styleXml;
    return parts;
}

// Gives each test its own folder and a helper that takes a workbook through a real archive on
// disk, so unpacking, part lookup and XML reading are tested together.
class XLSXReaderTest : public ::testing::Test {
protected:
    // Writes the parts as a zip archive (deflated) and reads it.
    std::optional<std::string> read(const Parts& parts) {
        // The number goes up with every call, so a test that reads several workbooks, such as the
        // loop over row cases, gets a new file for each.
        const fs::path file = folder.path() / ("book" + std::to_string(++count) + ".xlsx");
        int error = 0;
        zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(archive, nullptr);
        // The expectation above has already failed the test; returning here keeps the null archive
        // away from the calls below.
        if (archive == nullptr) return std::nullopt;
        for (const auto& [name, content] : parts) {
            // libzip reads the buffer at zip_close, so the texts must stay put until then.
            zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
            // On success the archive takes over the source, so it is not freed here. The source
            // was made with a last argument of 0, which leaves the text itself with the map.
            const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            EXPECT_GE(index, 0);
            // The quickest deflate: the limit tests write tens of megabytes.
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
        }
        // Closing is what writes the archive to disk, so it has to come before the reader opens
        // the file.
        EXPECT_EQ(zip_close(archive), 0);
        return XLSXReader::tabSeparatedText(file);
    }

    TempFolder folder{"vorstel-xlsx"};
    int count = 0;
};

TEST_F(XLSXReaderTest, RowsBecomeTabSeparatedLines) {
    struct Case {
        const char* name;
        std::string rows;
        std::optional<std::string> text;
    };
    // A field's place comes from the cell reference, not from the order of the cells: with A1, B1
    // and D1, the missing C leaves an empty field and two tabs in a row. Tabs and line breaks
    // inside a cell become blanks, because in the result they separate fields and rows. A sheet
    // that yields no text is nullopt, not an empty string.
    const std::vector<Case> cases = {
        {"cells A, B and D",
         R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="D1" t="s"><v>2</v></c></row>)",
         "a\tb\t\td"},
        {"a row starting in C", R"(<row r="1"><c r="C1" t="s"><v>0</v></c></row>)", "\t\ta"},
        {"tab and line feed inside cells",
         R"(<row><c r="A1" t="inlineStr"><is><t>one&#9;two</t></is></c><c r="B1" t="s"><v>3</v></c></row>)",
         "one two\tline one line two"},
        {"rows in order, empty rows left out",
         R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"/><row r="3"><c r="B3"><v>-4.5</v></c></row>)",
         "1\n\t-4.5"},
        {"later cells of one column replace earlier ones", R"(<row><c r="A1"><v>1</v></c><c r="A1"><v>2</v></c></row>)",
         "2"},
        {"cells without a reference follow the one before", R"(<row><c r="B1"><v>1</v></c><c><v>2</v></c></row>)",
         "\t1\t2"},
        {"a reference of letters only", R"(<row><c r="B"><v>7</v></c></row>)", "\t7"},
        {"a reference without letters names no column", R"(<row><c r="1"><v>7</v></c><c r="A1"><v>8</v></c></row>)",
         "8"},
        {"a shared string of several runs", R"(<row><c r="A1" t="s"><v>4</v></c></row>)", "Coffee Shop"},
        {"entities decoded once", R"(<row><c r="A1" t="s"><v>5</v></c></row>)", "&lt; & <"},
        {"a shared-string index outside the table",
         R"(<row><c r="A1" t="s"><v>1000000000</v></c><c r="B1"><v>1</v></c></row>)", "\t1"},
        {"an empty sheet", "", std::nullopt},
        {"rows without cells", "<row r=\"1\"/><row r=\"2\"></row>", std::nullopt},
    };
    // The cases above use these by position, 0 to 5. Item 5 holds an escaped ampersand followed by
    // "lt;": decoded once it reads as the four characters of an entity, while a second pass would
    // turn it into a plain less-than sign.
    const std::string strings =
        sharedStrings({"<t>a</t>", "<t>b</t>", "<t>d</t>", "<t>line one\nline two</t>",
                       "<r><t>Coffee</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\"> Shop</t></r>",
                       "<t>&amp;lt; &amp; &lt;</t>"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(workbookWith(worksheet(c.rows), strings)), c.text);
    }
}

TEST_F(XLSXReaderTest, DateStyledSerialsBecomeIsoDates) {
    // Cell formats: 0 general, 1 the built-in date 14, 2 custom dd/mm/yyyy, 3 custom 0.00,
    // 4 custom mmm-yy, 5 custom hh:mm.
    const std::string styleXml =
        styles({0, 14, 164, 165, 166, 167}, {{164, "dd/mm/yyyy"}, {165, "0.00"}, {166, "mmm-yy"}, {167, "hh:mm"}});
    // The same serial 45292 stands under several formats, so the style alone decides: a date in
    // A1, the bare number in B1 and D1. C1 loses its time of day, F1 has a time format and stays
    // 0.5, G1 is text despite its date style, and H1 is too large for a date and keeps its number.
    const std::string rows = R"(<row><c r="A1" s="1"><v>45292</v></c><c r="B1" s="0"><v>45292</v></c>)"
                             R"(<c r="C1" s="2"><v>45292.75</v></c><c r="D1" s="3"><v>45292</v></c>)"
                             R"(<c r="E1" s="4"><v>45292</v></c><c r="F1" s="5"><v>0.5</v></c>)"
                             R"(<c r="G1" s="1" t="str"><v>pending</v></c><c r="H1" s="1"><v>1e300</v></c></row>)";
    EXPECT_EQ(read(workbookWith(worksheet(rows), {}, styleXml)),
              "2024-01-01\t45292\t2024-01-01\t45292\t2024-01-01\t0.5\tpending\t1e300");
}

// A workbook kept in the 1904 date system counts its serials from 1904; read as 1900 serials its
// dates came out 1,462 days (four years and a day) early.
TEST_F(XLSXReaderTest, Workbooks1904DatesAreNotFourYearsEarly) {
    // 43830 + 1462 = 45292, the serial of 2024-01-01 in the 1900 system. The second expectation
    // reads the same cell without the date1904 property and gets the last day of 2019.
    const std::string rows = R"(<row><c r="A1" s="1"><v>43830</v></c></row>)";
    EXPECT_EQ(read(workbookWith(worksheet(rows), {}, styles({0, 14}), "<workbookPr date1904=\"1\"/>")), "2024-01-01");
    EXPECT_EQ(read(workbookWith(worksheet(rows), {}, styles({0, 14}))), "2019-12-31");
}

// The first tab of a workbook need not be stored as sheet1.xml: reading sheet1.xml imported the
// wrong sheet.
TEST_F(XLSXReaderTest, ReadsTheFirstTabWhateverItsFileIsCalled) {
    // This puts the second tab in sheet1.xml, the file a reader would pick by name. The workbook
    // and relationship parts are then replaced so that tab order and file names disagree.
    Parts parts = workbookWith(worksheet(R"(<row><c r="A1" t="inlineStr"><is><t>second tab</t></is></c></row>)"));
    parts["xl/worksheets/sheet7.xml"] =
        worksheet(R"(<row><c r="A1" t="inlineStr"><is><t>first tab</t></is></c></row>)");
    parts["xl/worksheets/hidden.xml"] =
        worksheet(R"(<row><c r="A1" t="inlineStr"><is><t>hidden tab</t></is></c></row>)");
    // The first sheet listed is hidden and has to be passed over, which makes Summary the first
    // tab. Its id rId7 leads through the relationships to sheet7.xml. The prefixes x and rel
    // differ from those of workbookWith, so names have to be matched by namespace and not by
    // prefix.
    parts["xl/workbook.xml"] = std::string("<x:workbook xmlns:x=\"") + kMain + "\" xmlns:rel=\"" + kRelationships +
                               "\"><x:sheets><x:sheet name=\"Hidden\" sheetId=\"9\" state=\"hidden\" rel:id=\"rId9\"/>"
                               "<x:sheet name=\"Summary\" sheetId=\"7\" rel:id=\"rId7\"/>"
                               "<x:sheet name=\"Data\" sheetId=\"1\" rel:id=\"rId1\"/></x:sheets></x:workbook>";
    // The target of rId7 starts with a slash and counts from the root of the archive, while the
    // others count from the folder of the workbook part, xl. Both forms have to resolve.
    parts["xl/_rels/workbook.xml.rels"] =
        std::string(
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"") +
        kRelationships +
        "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId7\" Type=\"" +
        kRelationships +
        "/worksheet\" Target=\"/xl/worksheets/sheet7.xml\"/>"
        "<Relationship Id=\"rId9\" Type=\"" +
        kRelationships +
        "/worksheet\" Target=\"worksheets/hidden.xml\"/>"
        "</Relationships>";
    EXPECT_EQ(read(parts), "first tab");
}

TEST_F(XLSXReaderTest, AWorkbookWithoutItsWorksheetReadsAsNothing) {
    // Three failures give the same nullopt: a relationship to a worksheet that is not in the
    // archive, a path with no file, and bytes that are no archive.
    Parts parts = workbookWith(worksheet(R"(<row><c r="A1"><v>1</v></c></row>)"));
    parts.erase("xl/worksheets/sheet1.xml");
    EXPECT_EQ(read(parts), std::nullopt);
    EXPECT_EQ(XLSXReader::tabSeparatedText(folder.path() / "missing.xlsx"), std::nullopt);
    EXPECT_EQ(XLSXReader::tabSeparatedTextOfBytes("not a zip archive at all"), std::nullopt);
}

TEST_F(XLSXReaderTest, DocumentTypesAndTheirEntitiesAreNotExpanded) {
    // Written out by hand because a document type has to stand before the root element, where
    // worksheet() has no place for it.
    const std::string sheetXml = std::string("<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY boom \"BOOM\">]>") +
                                 "<worksheet xmlns=\"" + kMain +
                                 "\"><sheetData><row><c r=\"A1\" t=\"inlineStr\"><is><t>a&boom;b</t></is></c></row>"
                                 "</sheetData></worksheet>";
    const auto text = read(workbookWith(sheetXml));
    ASSERT_TRUE(text.has_value());
    // What stands in place of the entity is left open; the test asks for a text that does not hold
    // the entity's replacement.
    EXPECT_EQ(text->find("BOOM"), std::string::npos);
}

// A cell reference such as ZZZZZZZ1 made a line of billions of tabs; columns past XFD, the
// format's last, name no column.
TEST_F(XLSXReaderTest, ColumnsBeyondTheLastColumnAreLeftOut) {
    // XFE is one column past XFD and marks the exact edge, while ZZZZZZZ is far beyond it. Both
    // cells are dropped and the rest of the row is kept.
    const auto text = read(workbookWith(worksheet(
        R"(<row><c r="A1"><v>1</v></c><c r="ZZZZZZZ1"><v>2</v></c><c r="XFE1"><v>3</v></c><c r="XFD1"><v>4</v></c></row>)")));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->size(), 1u + 16383u + 1u) << "A1, 16,383 tabs, XFD1";
    EXPECT_TRUE(text->ends_with("\t4"));
}

// An entry that unpacks to more than the limit (a zip bomb compresses gigabytes into kilobytes)
// is refused before it is held in memory.
TEST_F(XLSXReaderTest, AnOversizedPartIsRefused) {
    // The padding is white space between elements, so the sheet is still well-formed and holds one
    // small cell. The blanks alone reach the limit, and the XML around them takes the part over
    // it.
    std::string rows = R"(<row><c r="A1"><v>1</v></c></row>)";
    rows.append(XLSXReader::kMaxEntryBytes, ' ');
    EXPECT_EQ(read(workbookWith(worksheet(rows))), std::nullopt);
}

TEST_F(XLSXReaderTest, MoreCellsThanTheLimitReadAsNothing) {
    std::string rows;
    // The loop runs once more than kMaxCells / 100, so with 100 cells a row the total is above the
    // limit even when the division rounds down.
    for (std::size_t i = 0; i <= XLSXReader::kMaxCells / 100; ++i) {
        rows += "<row>";
        for (int cell = 0; cell < 100; ++cell) rows += "<c r=\"A1\"/>";
        rows += "</row>";
    }
    EXPECT_EQ(read(workbookWith(worksheet(rows))), std::nullopt);
    // One row of more XML than a row may hold.
    std::string wide = "<row>";
    while (wide.size() <= XLSXReader::kMaxElementBytes) wide += "<c r=\"A1\"><v>1</v></c>";
    // The loop above stops at the first length past kMaxElementBytes. Each cell names A1, so the
    // row claims a single column however many cells it has.
    EXPECT_EQ(read(workbookWith(worksheet(wide + "</row>"))), std::nullopt);
}

// Rows whose cells sit far apart claim a field for every column up to their last: a workbook of a
// few kilobytes cannot make millions of empty fields.
TEST_F(XLSXReaderTest, RowsClaimingMoreFieldsThanTheLimitReadAsNothing) {
    const std::string row = R"(<row><c r="A1"><v>1</v></c><c r="XFD1"><v>2</v></c></row>)";
    // Each row has two cells but claims kColumnCount fields, so this is the largest number of such
    // rows that stays within kMaxCells.
    const std::size_t fit = XLSXReader::kMaxCells / XLSXReader::kColumnCount;
    std::string rows;
    for (std::size_t i = 0; i < fit; ++i) rows += row;
    const auto text = read(workbookWith(worksheet(rows)));
    ASSERT_TRUE(text.has_value());
    // A row is two digits with kColumnCount - 1 tabs between them, so kColumnCount + 1 characters,
    // and one more for its line break. The last row has no line break, hence the - 1.
    EXPECT_EQ(text->size(), fit * (XLSXReader::kColumnCount + 2) - 1);
    EXPECT_EQ(read(workbookWith(worksheet(rows + row))), std::nullopt);
}

TEST(XLSXReaderRulesTest, ColumnsOfCellReferences) {
    // Letters count in base 26 with A as 1, and the result is made zero-based: AA is 1 × 26 + 1 -
    // 1 = 26, and XFD is 24 × 676 + 6 × 26 + 4 - 1 = 16383. Row digits play no part and lower case
    // is accepted.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"A1", 0},
        {"Z9", 25},
        {"AA1", 26},
        {"AB1", 27},
        {"A", 0},
        {"b2", 1},
        {"XFD1048576", 16383},
        {"XFE1", std::nullopt},
        {"ZZZZZZZ1", std::nullopt},
        {"1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [reference, column] : cases) EXPECT_EQ(XLSXReader::column(reference), column) << reference;
}

TEST(XLSXReaderRulesTest, DateFormatCodes) {
    // The letter m alone does not settle it: it is a month in mmm-yy and minutes in hh:mm, which
    // is no date. The bracketed locale in front of mmmm is not part of the pattern.
    const std::pair<const char*, bool> cases[] = {
        {"dd/mm/yyyy", true}, {"mmm-yy", true}, {"d/m", true},      {"[$-409]mmmm d, yyyy", true},
        {"0.00", false},      {"hh:mm", false}, {"General", false}, {"#,##0", false},
    };
    for (const auto& [code, isDate] : cases) EXPECT_EQ(XLSXReader::isDateFormatCode(code), isDate) << code;
}

TEST(XLSXReaderRulesTest, SerialDays) {
    struct Case {
        double serial;
        bool date1904;
        std::optional<std::string> text;
    };
    // Serials of the 1900 system count here from 1899-12-30, so 60 gives 1900-02-28 and 25569
    // gives 1970-01-01. Fractions are cut off, not rounded: 45292.99 is still the first of
    // January. The last day is 9999-12-31, and the serial after it, negative numbers, huge ones
    // and NaN give nullopt.
    const Case cases[] = {
        {25569, false, "1970-01-01"},
        {45292, false, "2024-01-01"},
        {45292.99, false, "2024-01-01"},
        {60, false, "1900-02-28"},
        {2958465, false, "9999-12-31"},
        {2958466, false, std::nullopt},
        {-1, false, std::nullopt},
        {1e300, false, std::nullopt},
        {0, true, "1904-01-01"},
        {43830, true, "2024-01-01"},
        {std::numeric_limits<double>::quiet_NaN(), false, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(XLSXReader::isoDate(c.serial, c.date1904), c.text) << c.serial;
}

}  // namespace
}  // namespace vorstel::testing
