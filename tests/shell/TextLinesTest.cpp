// The lines of a text not yet edited against a Qt text document holding the
// same text: the same lines, the same plain text, and the same matches for
// every search from every place in the text.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <random>

#include "ShellTestSupport.h"
#include "platform/Encoding.h"
#include "vemowin/shell/TextLines.h"

namespace vemo::test {
namespace {

TextPos PosIn(const QTextDocument& doc, int position) {
    const QTextBlock block = doc.findBlock(position);
    return TextPos{block.blockNumber(), position - block.position()};
}

TEST(TextLinesTest, LinesAreTheBlocksOfATextDocument) {
    const char* texts[] = {
        "",
        "a",
        "a\n",
        "a\nb",
        "a\r\nb\r",
        "a\rb\r\r",
        "\n\n",
        "x\u2029y",
        "点名\n┌─┐\n",
        "tab\there\n",
        "a\u2028b",
        "\xEF\xB7\x90z",
        "no\xC2\xA0"
        "break",
    };
    for (const char* utf8 : texts) {
        SCOPED_TRACE(utf8);
        const CTextLines lines{std::string(utf8)};
        QTextDocument doc;
        doc.setPlainText(QString::fromUtf8(utf8));
        ASSERT_EQ(lines.Count(), doc.blockCount());
        for (int i = 0; i < lines.Count(); ++i)
            EXPECT_EQ(lines.Line(i), doc.findBlockByNumber(i).text()) << "line " << i;
        EXPECT_EQ(lines.Text(), doc.toPlainText());
        QTextDocument refilled;
        refilled.setPlainText(lines.JoinedLines());
        EXPECT_EQ(refilled.toRawText(), doc.toRawText());
        QTextCursor end(&doc);
        end.movePosition(QTextCursor::End);
        EXPECT_EQ(lines.End(), PosIn(doc, end.position()));
    }
}

// A GB18030 file kept as its bytes and decoded a line at a time gives the
// lines of the whole file decoded at once, bad and cut-off sequences and
// four-byte ones (U+2029 among them, which ends a line) included.
TEST(TextLinesTest, GbLinesDecodedOneAtATimeAreTheWholeTextsLines) {
    const std::string pieces[] = {
        "a",
        " 1.5",
        "\n",
        "\r",
        "\r\n",
        "\xB5\xE3",  // 点
        "\xA9\xA4",
        "\x81",
        "\xFF",
        "\x80",
        "\x81\x0A",
        "\xA1\x7F",
        "\t",
        "\xB5",
        "\x81\x30\x81\x30",
        "\x81\x36\xA6\x36",  // U+0080, U+2029
    };
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1), length(0, 12);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = "\xB5\xE3";  // never valid UTF-8
        for (size_t n = length(random); n > 0; --n) bytes += pieces[piece(random)];
        SCOPED_TRACE(::testing::PrintToString(bytes));
        const CTextLines whole{DecodeText(bytes)};
        const CTextLines byLine{TextFileBytes{.bytes = FileString(bytes), .gb18030 = true}};
        ASSERT_EQ(byLine.Count(), whole.Count());
        for (int i = 0; i < whole.Count(); ++i) ASSERT_EQ(byLine.Line(i), whole.Line(i));
        ASSERT_EQ(byLine.JoinedLines(), whole.JoinedLines());
        ASSERT_EQ(byLine.Text(), whole.Text());
    }
}

TEST(TextLinesTest, TheWidestLineCountsWideCharactersAndTabs) {
    EXPECT_EQ(CTextLines("").WidestCells(), 0);
    EXPECT_EQ(CTextLines("abc\nabcdef\nab").WidestCells(), 6);
    EXPECT_EQ(CTextLines("平差ab\n").WidestCells(), 6);             // two cells a Chinese character
    EXPECT_EQ(CTextLines("ab\t点\nabcdefghij").WidestCells(), 10);  // tab to column 8, then 2
    EXPECT_EQ(CTextLines("±1\r\n12345").WidestCells(), 5);
}

TEST(TextLinesTest, BetweenJoinsLinesWithLineFeeds) {
    const CTextLines lines("P1 L 0\r\nP2 S 10\nP3");
    EXPECT_EQ(lines.Between({0, 3}, {2, 1}), "L 0\nP2 S 10\nP");
    EXPECT_EQ(lines.Between({1, 0}, {1, 2}), "P2");
    EXPECT_EQ(lines.Between({1, 2}, {1, 2}), "");
}

// Every search from every place, in both directions, with and without case
// and whole words, finds what QTextDocument::find finds.
TEST(TextLinesTest, FindAgreesWithTheTextDocumentFromEveryPlace) {
    TestApp();  // text documents lay out with the application's fonts
    const char* text = "P1 L 0.0\nP12 S 100\n\np1 l p1\nxP1 P1x P1\n点名 P1\xC2\xA0S\n平差P1\n";
    const QString whats[] = {"P1", "p1", "P1 S", "l", "P12", "点名", "1 ", "x"};
    const CTextLines lines{std::string(text)};
    QTextDocument doc;
    doc.setPlainText(QString::fromUtf8(text));
    QTextCursor end(&doc);
    end.movePosition(QTextCursor::End);
    for (const QString& what : whats) {
        for (int flagBits = 0; flagBits < 8; ++flagBits) {
            QTextDocument::FindFlags flags;
            if (flagBits & 1) flags |= QTextDocument::FindBackward;
            if (flagBits & 2) flags |= QTextDocument::FindCaseSensitively;
            if (flagBits & 4) flags |= QTextDocument::FindWholeWords;
            for (int from = 0; from <= end.position(); ++from) {
                SCOPED_TRACE(what.toStdString() + " flags " + std::to_string(flagBits) + " from " +
                             std::to_string(from));
                const QTextCursor expected = doc.find(what, from, flags);
                const auto found = lines.Find(what, PosIn(doc, from), flags);
                ASSERT_EQ(found.has_value(), !expected.isNull());
                if (!found) continue;
                EXPECT_EQ(found->start, PosIn(doc, expected.selectionStart()));
                EXPECT_EQ(found->end, PosIn(doc, expected.selectionEnd()));
            }
        }
    }
}

}  // namespace
}  // namespace vemo::test
