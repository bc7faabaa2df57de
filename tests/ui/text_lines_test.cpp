// Lines of a multi-line edit box as Qt lays them out: every line starts
// below the bottom of the one above it, wrapped lines of one paragraph and
// the paragraphs alike, in the Song face at the sizes the windows use and
// the sizes around them (some report a negative leading).
#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>
#include <vector>

#include "tests/ui/model_fixture.h"
#include "ui/qt/appearance.h"
#include "ui/window_model.h"

namespace qinglan::ui::qt::testing {
namespace {

struct Line {
  int block;
  int top;  // in the document
  int height;
};

// Every line of the document, placed as the edit places it: the blocks one
// under the other by their bounding rectangles, the lines within them.
std::vector<Line> linesOf(QPlainTextEdit& edit) {
  QTextDocument* document = edit.document();
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  std::vector<Line> lines;
  qreal blockTop = 0;
  int index = 0;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), ++index) {
    const QRectF rect = layout->blockBoundingRect(block);
    const QTextLayout* text = block.layout();
    for (int i = 0; i < text->lineCount(); ++i) {
      const QTextLine line = text->lineAt(i);
      lines.push_back({index, static_cast<int>(blockTop + line.y()),
                       static_cast<int>(std::ceil(line.height()))});
    }
    blockTop += rect.height();
  }
  return lines;
}

using TextLines = ModelTest;

TEST_F(TextLines, NoLineOfAMultiLineEditOverlapsTheOneAbove) {
  QWidget& window = open(kServiceWindow);
  window.show();
  auto* edit = widget<QPlainTextEdit>(kServiceWindow, "编辑框2");
  ASSERT_NE(edit, nullptr);
  model.setText(kServiceWindow, "编辑框2", Property::Content,
                "售后服务时间：每天 9:00 - 23:00。\r\n"
                "请在上方填写您辅助的账号，再点击“连线客服”，客服将为您解答使用中遇到的问题。"
                "请在上方填写您辅助的账号。\r\n\r\n末行");
  for (int pixels : {12, 13, 14, 15, 16, 18, 20, 24}) {
    SCOPED_TRACE(pixels);
    edit->setFont(toQFont(Font{"", pixels, 400}));
    QApplication::processEvents();
    const int glyphs = QFontMetrics(edit->font()).height();
    const std::vector<Line> lines = linesOf(*edit);
    bool wrapped = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      SCOPED_TRACE(i);
      wrapped = wrapped || lines[i].block == lines[i - 1].block;
      EXPECT_GE(lines[i].height, glyphs);
      EXPECT_GE(lines[i].top, lines[i - 1].top + glyphs);
    }
    EXPECT_TRUE(wrapped) << "the text should wrap within a paragraph at this size";
  }
}

}  // namespace
}  // namespace qinglan::ui::qt::testing
