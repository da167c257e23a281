// The avatar's picture is decoded within limits: bytes that are no picture, pictures wider or taller
// than the limit and oversized byte arrays are refused, and the avatar shows the initial instead.
#include "controls/AvatarPicture.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace vorstel {
namespace {

QByteArray png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(AvatarPicture, DecodesOnlyPicturesWithinTheLimits) {
    struct Case {
        const char* what;
        QByteArray bytes;
        bool decodes;
    };
    const QByteArray good = png(64, 48);
    const std::vector<Case> cases = {
        {"a small picture", good, true},
        {"as wide as the limit", png(AvatarPicture::kMaxSide, 1), true},
        {"wider than the limit", png(AvatarPicture::kMaxSide + 1, 1), false},
        {"taller than the limit", png(1, AvatarPicture::kMaxSide + 1), false},
        {"no bytes", QByteArray(), false},
        {"text", QByteArray("not a picture at all"), false},
        {"a picture cut short", good.left(good.size() / 3), false},
        {"more bytes than allowed", good + QByteArray(AvatarPicture::kMaxBytes, '\0'), false},
    };
    for (const Case& c : cases) {
        const QImage image = AvatarPicture::decode(c.bytes);
        EXPECT_EQ(!image.isNull(), c.decodes) << c.what;
    }
    EXPECT_EQ(AvatarPicture::decode(good).size(), QSize(64, 48));
}

}  // namespace
}  // namespace vorstel
