#pragma once
// PlainPdf: a PDF written by hand for tests and benchmarks that need documents of a shape no
// committed fixture has (hundreds of pages, picture-only pages past the readers' page limit).
// Objects are added first (fonts, pictures, each an object number), then pages, each with its
// resources and its content stream; `write` lays out the catalogue, the page tree and the
// cross-reference table.
//
// Plain value; nothing is shared.

#include <fmt/format.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorstel::testing {

class PlainPdf {
public:
    // Adds an object; its number.
    int add(const std::string& body) {
        objects_.push_back(body);
        return static_cast<int>(objects_.size()) + 2;  // 1 is the catalogue, 2 the page tree
    }
    static std::string stream(const std::string& dictionary, const std::string& bytes) {
        return fmt::format("<< {} /Length {} >>\nstream\n", dictionary, bytes.size()) + bytes + "\nendstream";
    }
    // A page of `width` by `height` points (US Letter unless given).
    void addPage(const std::string& resources, const std::string& content, int width = 612, int height = 792) {
        const int contents = add(stream("", content));
        pages_.push_back(
            add(fmt::format("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {} {}] /Resources {} /Contents {} 0 R >>",
                            width, height, resources, contents)));
    }
    // A font every page may name.
    int addFont() { return add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"); }
    // Lines of text from the top left of a US Letter page, in the font `font`.
    static std::string textContent(const std::vector<std::string>& lines) {
        std::string content = "BT /F1 10 Tf 14 TL 56 740 Td\n";
        for (const auto& line : lines) content += "(" + line + ") Tj T*\n";
        return content + "ET";
    }
    // `count` picture-only pages showing a blank picture, long and thin so that drawing them costs
    // little: a scan's pages as far as the readers can tell.
    void addBlankPictures(int count) {
        const int blank =
            add(stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8",
                       std::string(4, '\xff')));
        for (int page = 0; page < count; ++page)
            addPage(fmt::format("<< /XObject << /Im1 {} 0 R >> >>", blank), "q 1000 0 0 10 0 0 cm /Im1 Do Q", 1000, 10);
    }
    static std::string fontResources(int font) { return fmt::format("<< /Font << /F1 {} 0 R >> >>", font); }
    void write(const std::filesystem::path& path) const {
        std::string pdf = "%PDF-1.4\n";
        std::vector<std::size_t> offsets;
        const auto put = [&](int number, const std::string& body) {
            offsets.push_back(pdf.size());
            pdf += fmt::format("{} 0 obj\n", number) + body + "\nendobj\n";
        };
        put(1, "<< /Type /Catalog /Pages 2 0 R >>");
        std::string kids;
        for (const int page : pages_) kids += fmt::format("{} 0 R ", page);
        put(2, fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, pages_.size()));
        for (std::size_t i = 0; i < objects_.size(); ++i) put(static_cast<int>(i) + 3, objects_[i]);
        const std::size_t xref = pdf.size();
        pdf += fmt::format("xref\n0 {}\n0000000000 65535 f \n", offsets.size() + 1);
        for (const std::size_t offset : offsets) pdf += fmt::format("{:010} 00000 n \n", offset);
        pdf += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n", offsets.size() + 1, xref);
        std::ofstream(path, std::ios::binary) << pdf;
    }

private:
    std::vector<std::string> objects_;
    std::vector<int> pages_;
};

}  // namespace vorstel::testing
