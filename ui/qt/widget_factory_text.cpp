// Edit boxes, labels and hyperlink labels.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <cstdlib>

#include "ui/qt/control_widgets.h"
#include "ui/qt/gbk_length_validator.h"
#include "ui/qt/text.h"
#include "ui/qt/widget_factory.h"

namespace qinglan::ui::qt {

namespace {

constexpr const char* kLinkColours = "QLabel { color: #0000ff; } QLabel:hover { color: #ff0000; }";

// Qt's plain-text layout steps from one wrapped line to the next by the
// font's line spacing, less a negative leading. The Song face reports a
// leading of -1 at several sizes (16 px among them), so the lines of a
// paragraph came one pixel closer than the glyphs are tall and touched. Each
// line here starts no higher than the bottom of the one above it. The block
// heights, which place the paragraphs, grow by what the lines moved down.
class WholeLineLayout : public QPlainTextDocumentLayout {
 public:
  using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

  // The edit asks for a block's rectangle before it draws or measures the
  // block, after Qt has laid it out: the place to set the lines apart.
  QRectF blockBoundingRect(const QTextBlock& block) const override {
    QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
    QTextLayout* layout = block.layout();
    if (!block.isVisible() || !layout || layout->lineCount() < 2) return rect;
    const qreal bottomBefore = layout->boundingRect().bottom();
    for (int i = 1; i < layout->lineCount(); ++i) {
      const QTextLine above = layout->lineAt(i - 1);
      QTextLine line = layout->lineAt(i);
      const qreal top = above.y() + std::ceil(above.height());
      if (line.y() < top) line.setPosition(QPointF(line.x(), top));
    }
    rect.setHeight(rect.height() + layout->boundingRect().bottom() - bottomBefore);
    return rect;
  }
};

QWidget* createEditBox(const ControlDesc& desc, QWidget* parent) {
  const Qt::Alignment align = desc.align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
  if (desc.multiLine) {
    auto* edit = new QPlainTextEdit(parent);
    auto* document = new QTextDocument(edit);
    document->setDocumentLayout(new WholeLineLayout(document));
    edit->setDocument(document);
    QTextOption option = edit->document()->defaultTextOption();
    option.setAlignment(align);
    edit->document()->setDefaultTextOption(option);
    edit->setPlainText(withQtLineBreaks(toQString(desc.text)));
    if (!desc.border) edit->setFrameStyle(QFrame::NoFrame);
    return edit;
  }
  auto* edit = new QLineEdit(toQString(desc.text), parent);
  edit->setAlignment(align | Qt::AlignVCenter);
  edit->setFrame(desc.border);
  if (desc.passwordMask != 0) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: %1;")
                            .arg(static_cast<int>(static_cast<unsigned char>(desc.passwordMask))));
  }
  if (desc.maxLength > 0) edit->setValidator(new GbkLengthValidator(desc.maxLength, edit));
  edit->setCursorPosition(0);
  return edit;
}

constexpr int kDefaultPixelHeight = 12;

// A caption wraps only where the label has room for a second line: a label
// one line high shows as much of its single line as fits, as the layouts
// expect, instead of moving its last characters onto a line nobody sees.
bool holdsSeveralLines(const ControlDesc& desc) {
  const int pixels =
      desc.font && desc.font->height != 0 ? std::abs(desc.font->height) : kDefaultPixelHeight;
  return desc.rect.height >= 2 * pixels;
}

void setUpCaption(QLabel& label, const ControlDesc& desc, bool wrap) {
  label.setTextFormat(Qt::PlainText);
  setLabelCaption(label, toQString(desc.text));
  label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label.setWordWrap(wrap);
}

}  // namespace

QWidget* createTextWidget(LiveControl& record, QWidget* parent, const FactoryContext& context) {
  const ControlDesc& desc = *record.desc;
  switch (desc.kind) {
    case Kind::EditBox:
      return createEditBox(desc, parent);
    case Kind::Label: {
      const bool onCanvas = qobject_cast<Canvas*>(parent) != nullptr;
      QLabel* label = onCanvas ? new CanvasLabel(parent) : new QLabel(parent);
      setUpCaption(*label, desc, onCanvas || holdsSeveralLines(desc));
      if (desc.backColor) label->setAutoFillBackground(true);
      return label;
    }
    case Kind::HyperlinkLabel: {
      auto* link = new LinkLabel(parent);
      setUpCaption(*link, desc, holdsSeveralLines(desc));
      if (!desc.textColor) link->setStyleSheet(QString::fromLatin1(kLinkColours));
      QObject::connect(link, &LinkLabel::leftPressed, link,
                       [fire = context.fire, &desc] { fire(desc, Event::LeftButtonPressed); });
      return link;
    }
    default:
      return nullptr;
  }
}

}  // namespace qinglan::ui::qt
