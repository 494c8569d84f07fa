/*
 * Paints one icon at five pixel sizes, with each measure a fraction of the size so that the
 * proportions hold. The program kind changes only the background and the colour of the marks.
 */
#include "platform/qt/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace vemo {

QIcon ProgramIcon(ProgramKind kind) {
    const bool link = kind == ProgramKind::FieldBookLink;
    const QColor background = link ? QColor(20, 100, 70) : QColor(18, 52, 96);
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        // A QPixmap needs the application object, so call this only once that exists.
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(background);
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        // The inset exceeds the marks' radius, which keeps them whole: at size 16 they centre 2
        // pixels from the edge with radius 1.6.
        const double inset = size / 8.0;
        const QRectF area(inset, inset, size - 2 * inset, size - 2 * inset);
        // A triangle of survey marks, the picture of the splash in small.
        const QPointF marks[] = {{area.left(), area.bottom()},
                                 {area.center().x(), area.top()},
                                 {area.right(), area.bottom()}};
        p.setPen(QPen(QColor(255, 220, 120), std::max(1.0, size / 16.0)));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(marks, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(link ? QColor(250, 250, 250) : QColor(220, 60, 50));
        for (const QPointF& m : marks) p.drawEllipse(m, size / 10.0, size / 10.0);
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace vemo
