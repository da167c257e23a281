// How the file preview draws a file: a PDF by its extension in any case, every page; a damaged
// PDF draws nothing and is never tried as a picture; a picture scaled down to its box; a text
// file, a picture past the size limits and a page past them draw nothing, without a crash.
#include "bills/FilePreviewRender.h"

#include "support/PlainPdf.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace vorstel::testing {
namespace {

QString fixture(const char* name) { return QStringLiteral(VORSTEL_TEST_FIXTURES "/capture/") + name; }

std::uint32_t crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(std::uint32_t value) {
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    return out;
}

// A PNG whose header says width × height, with one tiny data chunk: only the header is sound.
QByteArray pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr = "IHDR" + bigEndian(width) + bigEndian(height);
    ihdr.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    png += bigEndian(13) + ihdr + bigEndian(crc32(ihdr));
    const QByteArray idat = QByteArray("IDAT") + QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    png += bigEndian(8) + idat + bigEndian(crc32(idat));
    const QByteArray end("IEND");
    png += bigEndian(0) + end + bigEndian(crc32(end));
    return png;
}

// A one-page PDF of the given media box, with its cross-reference table.
QByteArray onePagePdf(double width, double height) {
    const std::array<std::string, 3> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) + "] >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::array<std::size_t, 3> offsets{};
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets[i] = pdf.size();
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 4\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return QByteArray::fromStdString(pdf);
}

class FilePreviewRenderTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString copy(const char* fixtureName, const QString& name) {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(QFile::copy(fixture(fixtureName), path));
        return path;
    }
    QTemporaryDir folder;
};

// The preview drew a supplier's red logo and blue table as grey.
TEST_F(FilePreviewRenderTest, APdfPageIsDrawnInItsColours) {
    PlainPdf pdf;
    pdf.addPage("<< >>", "1 0 0 rg 0 100 100 100 re f 0 0 1 rg 100 100 100 100 re f", 200, 200);
    const QString path = folder.filePath(QStringLiteral("logo.pdf"));
    pdf.write(path.toStdString());
    const QImage drawn = FilePreviewRender::pdfPage(path, 0, 200);
    ASSERT_FALSE(drawn.isNull());
    ASSERT_EQ(drawn.size(), QSize(200, 200));
    EXPECT_FALSE(drawn.isGrayscale());
    EXPECT_EQ(drawn.pixelColor(50, 50), QColor(255, 0, 0)) << "the red square, top left";
    EXPECT_EQ(drawn.pixelColor(150, 50), QColor(0, 0, 255)) << "the blue one beside it";
    EXPECT_EQ(drawn.pixelColor(50, 150), QColor(255, 255, 255)) << "the paper below";
}

TEST_F(FilePreviewRenderTest, APdfByItsExtensionInAnyCaseDrawsEveryPage) {
    for (const char* name : {"a.pdf", "b.PDF", "c.Pdf"}) EXPECT_TRUE(FilePreviewRender::isPdf(name)) << name;
    for (const char* name : {"a.png", "pdf", "a.pdf.txt"}) EXPECT_FALSE(FilePreviewRender::isPdf(name)) << name;

    const QString pdf = copy("mixed-3-pages.pdf", "Bill.PDF");
    ASSERT_EQ(FilePreviewRender::pdfPageCount(pdf), 3);
    for (int page = 0; page < 3; ++page) {
        const QImage drawn = FilePreviewRender::pdfPage(pdf, page, 300);
        ASSERT_FALSE(drawn.isNull()) << page;
        EXPECT_EQ(drawn.width(), 300);
        EXPECT_GT(drawn.height(), 300);  // a portrait page keeps its proportions
    }
    EXPECT_TRUE(FilePreviewRender::pdfPage(pdf, 3, 300).isNull());
}

TEST_F(FilePreviewRenderTest, ADamagedPdfDrawsNothingAndIsNotTriedAsAPicture) {
    // A picture's bytes behind a .pdf name: not read as a picture.
    const QString disguised = copy("receipt.png", "scan.pdf");
    EXPECT_EQ(FilePreviewRender::pdfPageCount(disguised), 0);
    EXPECT_TRUE(FilePreviewRender::pdfPage(disguised, 0, 300).isNull());
    const QString broken = write("broken.pdf", "%PDF-1.4\nnot really\n");
    EXPECT_EQ(FilePreviewRender::pdfPageCount(broken), 0);
}

TEST_F(FilePreviewRenderTest, APictureIsScaledDownToItsBoxKeepingItsProportions) {
    const QString png = copy("receipt.png", "receipt.png");
    const QImage whole(png);
    ASSERT_FALSE(whole.isNull());
    const QSize box(whole.width() / 2, whole.height());
    const QImage fitted = FilePreviewRender::picture(png, box);
    ASSERT_FALSE(fitted.isNull());
    EXPECT_EQ(fitted.width(), box.width());
    EXPECT_NEAR(double(fitted.height()) / fitted.width(), double(whole.height()) / whole.width(), 0.02);
    // A box larger than the picture leaves it at its own size; the view scales it up.
    EXPECT_EQ(FilePreviewRender::picture(png, whole.size() * 3).size(), whole.size());
}

TEST_F(FilePreviewRenderTest, WhatCannotOrMustNotBeDrawnGivesNothing) {
    EXPECT_TRUE(FilePreviewRender::picture(write("notes.txt", "hello"), QSize(300, 280)).isNull());
    // 20,000 × 20,000 is refused from the header, before any decoding.
    EXPECT_TRUE(FilePreviewRender::picture(write("huge.png", pngHeaderOnly(20000, 20000)), QSize(300, 280)).isNull());
    // A page whose picture at the asked width would pass the limits.
    const QString tall = write("tall.pdf", onePagePdf(10, 200000));
    ASSERT_EQ(FilePreviewRender::pdfPageCount(tall), 1);
    EXPECT_TRUE(FilePreviewRender::pdfPage(tall, 0, 600).isNull());
    // A page of ordinary size from the same writer is drawn: the refusal is the size's.
    EXPECT_FALSE(FilePreviewRender::pdfPage(write("a4.pdf", onePagePdf(595, 842)), 0, 600).isNull());
}

}  // namespace
}  // namespace vorstel::testing
