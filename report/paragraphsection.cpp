// The methods paragraph for a protocol: read-only text as tall as its words.
#include "report/planningreport.h"

#include "report/reporttext.h"
#include "report/reportwidgets.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTextEdit>

#include <cmath>

using namespace reportwidgets;

void PlanningReport::createParagraphSection(QWidget *content)
{
    m_paragraph = new QTextEdit(content);
    m_paragraph->setObjectName(QStringLiteral("paragraph"));
    m_paragraph->setAccessibleName(tr("Methods paragraph"));
    m_paragraph->setReadOnly(true);
    // Set after setReadOnly, which chooses interaction flags itself: in the other order, selecting
    // by keyboard would be lost.
    m_paragraph->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_paragraph->setTabChangesFocus(true);
    m_paragraph->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical policy is fixed because the height is set by hand, here on a size change and in
    // setParagraph. With no scroll bar, a height left unfitted would cut text off.
    m_paragraph->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // As tall as its text, so only the report scrolls.
    connect(m_paragraph->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF &size) {
                // A new text passes through the empty document: fitted once, after it.
                if (!m_settingParagraph)
                    m_paragraph->setFixedHeight(int(std::ceil(size.height())) + 2 * m_paragraph->frameWidth());
            });
    m_copyParagraph = makeButton(QStringLiteral("copyParagraphButton"), tr("Copy para&graph"),
                                 tr("Copy the methods paragraph"), content);
}

void PlanningReport::setParagraph(const QString &text)
{
    // While the flag is set, the size handler ignores the document's changes, and the height is
    // fitted once below. A document 50.2 high in a frame 1 wide gives 51 + 2 = 53.
    m_settingParagraph = true;
    m_paragraph->setPlainText(text);
    m_settingParagraph = false;
    const QSizeF size = m_paragraph->document()->documentLayout()->documentSize();
    m_paragraph->setFixedHeight(int(std::ceil(size.height())) + 2 * m_paragraph->frameWidth());
}

QString PlanningReport::paragraph() const
{
    // After a new plan, the widget keeps the previous text until showDetails runs. Until then the
    // paragraph is built from the plan itself, so a copy made at once matches the current inputs.
    if (m_detailsPending && m_plan)
        return reporttext::methodsParagraph(*m_plan, m_inputs, target());
    if (m_detailsPending && m_personTimePlan)
        return reporttext::methodsParagraph(*m_personTimePlan, m_inputs);
    return m_paragraph->toPlainText();
}

void PlanningReport::copyParagraph()
{
    // An empty paragraph, as when there is no plan, leaves the clipboard's contents alone.
    if (const QString text = paragraph(); !text.isEmpty())
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}
