#include "vemowin/shell/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "vemowin/shell/CommandIds.h"

namespace vemo {
namespace {

// A small control network: triangles between survey marks, the picture that
// stands for the program in both the splash and the About box.
void DrawNetwork(QPainter& p, const QRectF& area, const QColor& line, const QColor& mark) {
    const QPointF pts[] = {{0.10, 0.70}, {0.30, 0.25}, {0.55, 0.60},
                           {0.75, 0.20}, {0.90, 0.65}, {0.45, 0.90}};
    auto at = [&](int i) {
        return QPointF(area.left() + pts[i].x() * area.width(),
                       area.top() + pts[i].y() * area.height());
    };
    const int edges[][2] = {{0, 1}, {1, 2}, {0, 2}, {1, 3}, {2, 3},
                            {3, 4}, {2, 4}, {0, 5}, {2, 5}, {4, 5}};
    p.setPen(QPen(line, 2));
    for (const auto& e : edges) p.drawLine(at(e[0]), at(e[1]));
    p.setBrush(mark);
    p.setPen(QPen(Qt::white, 1.5));
    for (int i = 0; i < 6; ++i) {
        QPointF c = at(i);
        QPainterPath tri;  // a known-point triangle
        tri.moveTo(c + QPointF(0, -8));
        tri.lineTo(c + QPointF(7, 5));
        tri.lineTo(c + QPointF(-7, 5));
        tri.closeSubpath();
        p.drawPath(tri);
    }
}

QFont CaptionFont(int pixelSize, bool bold) {
    QFont f;
    f.setFamilies({"Noto Sans CJK SC", "Noto Serif CJK SC", "Sans"});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

}  // namespace

QPixmap SplashPicture() {
    QPixmap pm(kSplashWidth, kSplashHeight);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kSplashHeight);
    sky.setColorAt(0, QColor(18, 52, 96));
    sky.setColorAt(1, QColor(40, 110, 160));
    p.fillRect(pm.rect(), sky);
    DrawNetwork(p, QRectF(20, 110, 385, 160), QColor(255, 220, 120), QColor(220, 60, 50));
    p.setPen(Qt::white);
    p.setFont(CaptionFont(40, true));
    p.drawText(QRect(0, 18, kSplashWidth, 52), Qt::AlignCenter, "VEMO-PLORIN");
    p.setFont(CaptionFont(18, false));
    p.drawText(QRect(0, 70, kSplashWidth, 30), Qt::AlignCenter, "控制网平差软件");
    return pm;
}

QPixmap AboutPicture() {
    QPixmap pm(kAboutPictureWidth, kAboutPictureHeight);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, kAboutPictureWidth, kAboutPictureHeight);
    bg.setColorAt(0, QColor(230, 240, 250));
    bg.setColorAt(1, QColor(150, 190, 225));
    p.fillRect(pm.rect(), bg);
    DrawNetwork(p, QRectF(15, 60, 250, 200), QColor(30, 70, 130), QColor(200, 40, 40));
    p.setPen(QColor(20, 50, 100));
    p.setFont(CaptionFont(26, true));
    p.drawText(QRect(0, 10, kAboutPictureWidth, 40), Qt::AlignCenter, "VEMO-PLORIN");
    return pm;
}

namespace {

const QColor kToolInk(20, 60, 120);

// Short glyphs for the buttons that have no common symbol, all of them in
// the CJK font the program installs; the symbols it lacks are drawn below.
QString Glyph(int id) {
    switch (id) {
        case cmd::kFileNew:
            return "□";
        case cmd::kFileOpen:
            return "↗";
        case cmd::kFileSave:
            return "▼";
        case cmd::kEditCut:
            return "✂";
        case cmd::kEditPaste:
            return "▤";
        case cmd::kAdjustPlane:
            return "平";
        case cmd::kAdjustLevel:
            return "高";
        case cmd::kNetworkGraph:
            return "△";
        case cmd::kZoomIn:
            return "+";
        case cmd::kZoomOut:
            return "−";
        case cmd::kShowEllipses:
            return "○";
        case cmd::kShowPointNames:
            return "A";
        case cmd::kEqualScale:
            return "=";
        case cmd::kAppAbout:
            return "?";
        default:
            return "·";
    }
}

// Two overlapping sheets, the front one over the back one.
void DrawCopy(QPainter& p) {
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 8, 9));
    p.drawRect(QRectF(6.5, 4.5, 8, 9));
}

// A printer: the sheet going in, the body, and the printed sheet with its
// lines coming out.
void DrawPrinter(QPainter& p) {
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 0.5, 7, 4));
    p.setBrush(kToolInk);
    p.drawRoundedRect(QRectF(1.5, 4.5, 13, 6), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 8.5, 7, 6));
    p.drawLine(QPointF(6, 11), QPointF(10, 11));
    p.drawLine(QPointF(6, 13), QPointF(10, 13));
}

// A window frame, as drawn round the stretch of the graph to zoom to.
void DrawFrame(QPainter& p) {
    p.drawRect(QRectF(1.5, 3.5, 13, 8));
}

// An arrow turning back to the left.
void DrawTurnBack(QPainter& p) {
    QPainterPath arc;
    arc.moveTo(13, 12);
    arc.arcTo(QRectF(3.5, 3, 9.5, 9), 0, 180);
    p.drawPath(arc);
    QPainterPath head;
    head.moveTo(0.5, 6.5);
    head.lineTo(6.5, 6.5);
    head.lineTo(3.5, 10.5);
    head.closeSubpath();
    p.setBrush(kToolInk);
    p.drawPath(head);
}

// A toolbar image: transparent, drawn by draw with the toolbar's ink.
template <class Draw>
QPixmap ToolImage(const Draw& draw) {
    QPixmap pm(kToolImageWidth, kToolImageHeight);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kToolInk, 1.2));
    draw(p);
    return pm;
}

}  // namespace

QPixmap GlyphImage(const QString& glyph) {
    return ToolImage([&](QPainter& p) {
        p.setFont(CaptionFont(13, true));
        p.drawText(QRect(0, 0, kToolImageWidth, kToolImageHeight), Qt::AlignCenter, glyph);
    });
}

QPixmap ToolbarImage(int commandId) {
    switch (commandId) {
        case cmd::kEditCopy:
            return ToolImage(DrawCopy);
        case cmd::kFilePrint:
            return ToolImage(DrawPrinter);
        case cmd::kZoomWindow:
            return ToolImage(DrawFrame);
        case cmd::kZoomPrevious:
            return ToolImage(DrawTurnBack);
        default:
            return GlyphImage(Glyph(commandId));
    }
}

}  // namespace vemo
