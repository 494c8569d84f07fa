// The toolbar's pictures on a desktop with only the fonts the program
// installs: none of them may be the font's box for a character it lacks.
#include <QImage>

#include "ShellTestSupport.h"
#include "vemowin/shell/Artwork.h"
#include "vemowin/shell/CommandTable.h"

namespace vemo::test {
namespace {

int InkedPixels(const QImage& image) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) ++inked;
    return inked;
}

TEST(ToolbarImage, EveryButtonShowsItsPictureAndNotTheMissingGlyphBox) {
    TestApp();
    // A character no font has (unassigned in Unicode) shows as that box.
    const QImage missing = GlyphImage(QString(QChar(0x0378))).toImage();
    ASSERT_GT(InkedPixels(missing), 0);
    for (const ToolbarItem& item : ToolbarItems()) {
        if (item.id == 0) continue;  // a separator
        const QImage image = ToolbarImage(item.id).toImage();
        EXPECT_EQ(image.size(), QSize(kToolImageWidth, kToolImageHeight)) << item.caption;
        EXPECT_GT(InkedPixels(image), 0) << item.caption;
        EXPECT_NE(image, missing) << item.caption;
    }
}

}  // namespace
}  // namespace vemo::test
