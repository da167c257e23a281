/*
 * Turns PDF bytes into plain values that tests can compare with the texts and places they expect.
 * readBack loads the document and visits each page once, adding one entry to mediaBoxes and one to
 * words, so both share the page index, which starts at 0. Only the first page is rendered. Nothing
 * in the result depends on poppler's objects afterwards.
 */
#pragma once
// A PDF read back with poppler, as a reader's viewer sees it: each page's media box, its words with
// their boxes (top-left origin, points; ligatures spelt out), and page one drawn as a picture.

#include <gtest/gtest.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
#include <QImage>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorstel::testing {

struct PdfWord {
    std::string text;
    double x, y, width, height;
};

struct PdfReadBack {
    std::vector<poppler::rectf> mediaBoxes;
    std::vector<std::vector<PdfWord>> words;
    QImage firstPage;  // at 96 dots per inch

    // Gives the first word equal to the whole text, or null. The pointer refers into this object
    // and ends with it; a page that doesn't exist throws.
    const PdfWord* find(std::size_t page, std::string_view text) const {
        for (const auto& w : words.at(page))
            if (w.text == text) return &w;
        return nullptr;
    }
};

// The letters of the typographic ligatures the face draws ("ﬁ" in "profit") as a reader types them.
inline std::string withoutLigatures(std::string text) {
    static const std::pair<std::string_view, std::string_view> kLigatures[] = {{"\uFB00", "ff"},
                                                                               {"\uFB01", "fi"},
                                                                               {"\uFB02", "fl"},
                                                                               {"\uFB03", "ffi"},
                                                                               {"\uFB04", "ffl"}};
    // The search resumes where it replaced, since the plain letters contain no ligature; two
    // ligatures in a row are both found.
    for (const auto& [ligature, letters] : kLigatures)
        for (std::size_t at = text.find(ligature); at != std::string::npos; at = text.find(ligature, at))
            text.replace(at, ligature.size(), letters);
    return text;
}

inline PdfReadBack readBack(const std::string& bytes) {
    PdfReadBack out;
    // Poppler reads from this buffer without copying it. It is declared before the document so
    // that it is destroyed after it.
    std::vector<char> data(bytes.begin(), bytes.end());
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(data.data(), static_cast<int>(data.size())));
    // The failure is recorded, but the caller goes on with an empty result, so tests check the
    // number of pages or use at() before reading words.
    if (!document) {
        ADD_FAILURE() << "poppler cannot read the PDF";
        return out;
    }
    for (int i = 0; i < document->pages(); ++i) {
        std::unique_ptr<poppler::page> page(document->create_page(i));
        out.mediaBoxes.push_back(page->page_rect(poppler::media_box));
        std::vector<PdfWord> words;
        for (const auto& box : page->text_list()) {
            const auto text = box.text().to_utf8();
            words.push_back({withoutLigatures(std::string(text.begin(), text.end())), box.bbox().x(), box.bbox().y(),
                             box.bbox().width(), box.bbox().height()});
        }
        out.words.push_back(std::move(words));
        if (i == 0) {
            poppler::page_renderer renderer;
            renderer.set_image_format(poppler::image::format_argb32);
            renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
            renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
            const poppler::image drawn = renderer.render_page(page.get(), 96, 96);
            // The QImage only wraps the pixels of the drawn page, which go away at the end of this
            // block; copy() gives firstPage its own. A failed drawing leaves it null.
            if (drawn.is_valid())
                out.firstPage = QImage(reinterpret_cast<const uchar*>(drawn.const_data()), drawn.width(),
                                       drawn.height(), drawn.bytes_per_row(), QImage::Format_ARGB32)
                                    .copy();
        }
    }
    return out;
}

}  // namespace vorstel::testing
