// A text label drawn in a chosen colour and font that can act as a link:
// blue, green while the mouse is over it, cyan once clicked; a click opens
// the link with the desktop's program.
#pragma once

#include <QColor>
#include <QLabel>
#include <string>

namespace vemo {

class CSuperLink : public QLabel {
    Q_OBJECT
public:
    explicit CSuperLink(const QString& text, QWidget* parent = nullptr);

    // A text with "http" is the link as it stands; one with "@" becomes a
    // "mailto:" link; anything else is refused with a message and leaves no
    // link.
    bool SetLink(const std::string& text);
    void SetLinkColor(const QColor& color);
    void SetLinkFont(const QStringList& faces, int points);
    void SetLinkCursor(Qt::CursorShape shape);
    // Without notifications the label takes no mouse input at all.
    void EnableNotify(bool enable);
    void HighlightLink();
    void UnhighlightLink();

    const std::string& Link() const { return m_strLink; }
    QColor TextColor() const { return m_crText; }
    bool Visited() const { return m_bVisited; }

    static inline const QColor kVisited{0, 255, 255};
    static inline const QColor kHover{0, 255, 0};
    static inline const QColor kNormal{0, 0, 255};

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void ApplyColor();

    bool m_bHover = false;
    QColor m_crText = kNormal;
    std::string m_strLink;
    bool m_bVisited = false;
};

}  // namespace vemo
