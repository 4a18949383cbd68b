#include "forms/FindBox.h"

#include "forms/LayoutKit.h"
#include "ui/ListKeyStep.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvane::forms {

namespace {

constexpr int kWidth = 680;
constexpr int kListRows = 10;

QString pageCaption(catalogue::FindPage page) {
    return page == catalogue::FindPage::Mediatek ? QStringLiteral("Mediatek")
                                                 : QStringLiteral("Qualcomm");
}

} // namespace

FindBox::FindBox(QWidget* window) : QFrame(window) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    setColours(this, Qt::white, QColor(0x20, 0x20, 0x20));
    setFont(uiFont(Face::Sans, 13));

    m_query = new QLineEdit(this);
    m_query->setClearButtonEnabled(true);
    m_query->setPlaceholderText(QStringLiteral("Model, full name, chipset or other name"));
    setColours(m_query, Qt::white, Qt::black);

    m_results = new QTreeWidget(this);
    m_results->setColumnCount(4);
    m_results->setHeaderLabels({QStringLiteral("Page"), QStringLiteral("Brand"),
                                QStringLiteral("Model"), QStringLiteral("Chipset")});
    m_results->setRootIsDecorated(false);
    m_results->setUniformRowHeights(true);
    m_results->setAllColumnsShowFocus(true);
    m_results->setSelectionMode(QAbstractItemView::SingleSelection);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The typing stays in the field; the list is chosen from by keys there
    // or by a click.
    m_results->setFocusPolicy(Qt::NoFocus);
    m_results->header()->setStretchLastSection(true);
    m_results->header()->setSectionsMovable(false);
    setColours(m_results, Qt::white, Qt::black);
    const int columns[] = {80, 110, 230};
    for (int c = 0; c < 3; ++c)
        m_results->setColumnWidth(c, columns[c]);

    m_status = new QLabel(this);
    setColours(m_status, QColor(0xA8, 0xA8, 0xA8));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(m_query);
    layout->addWidget(m_results);
    layout->addWidget(m_status);

    connect(m_query, &QLineEdit::textChanged, this, &FindBox::search);
    connect(m_results, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { choose(m_results->indexOfTopLevelItem(item)); });
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { onFocusChanged(now); });
    m_query->installEventFilter(this);
    window->installEventFilter(this); // a size preset moves the box along
    hide();
}

FindBox::~FindBox() = default;

void FindBox::setIndexProvider(
    std::function<std::shared_ptr<const catalogue::ModelIndex>()> provide) {
    m_provide = std::move(provide);
    forgetIndex();
}

void FindBox::forgetIndex() {
    m_index.reset();
    if (isVisible())
        search();
}

std::shared_ptr<const catalogue::ModelIndex> FindBox::index() {
    if (!m_index && m_provide)
        m_index = m_provide();
    return m_index;
}

void FindBox::place() {
    const QWidget* window = parentWidget();
    QRect area = window->rect();
    if (m_anchor && m_anchor->isVisible())
        area = QRect(m_anchor->mapTo(window, QPoint()), m_anchor->size()).intersected(area);
    const int width = std::min(kWidth, window->width() - 16);
    const int left = std::clamp(area.center().x() - width / 2, 8, window->width() - 8 - width);
    const int rowHeight = m_results->fontMetrics().height() + 4;
    const int height = 6 + m_query->sizeHint().height() + 4 +
                       m_results->header()->sizeHint().height() + kListRows * rowHeight + 4 + 4 +
                       m_status->fontMetrics().height() + 6;
    setGeometry(left, 8, width, height);
}

void FindBox::open(const QString& text) {
    place();
    show();
    raise();
    m_query->setFocus(Qt::ShortcutFocusReason);
    if (m_query->text() == text)
        search(); // the catalogue may have changed since
    else
        m_query->setText(text);
    m_query->selectAll();
}

void FindBox::search() {
    m_results->clear();
    m_listed.clear();
    const QString text = m_query->text();
    const auto idx = index();
    std::size_t total = 0;
    if (idx) {
        for (const catalogue::FindMatch& m : idx->find(text, kShownResults, &total))
            m_listed.push_back(m.entry);
    }
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(m_listed.size()));
    for (std::size_t entry : m_listed) {
        const catalogue::FindableModel& f = idx->model(entry);
        items << new QTreeWidgetItem(QStringList{pageCaption(f.page), f.brand, f.model, f.chipset});
    }
    m_results->addTopLevelItems(items);
    if (!items.isEmpty())
        m_results->setCurrentItem(items.front());
    if (catalogue::findKey(text).isEmpty())
        m_status->setText(QStringLiteral("Type a model, full name, chipset or other name"));
    else if (total == 0)
        m_status->setText(QStringLiteral("No model found"));
    else if (total > m_listed.size())
        m_status->setText(
            QStringLiteral("%1 models found, the first %2 listed").arg(total).arg(m_listed.size()));
    else
        m_status->setText(total == 1 ? QStringLiteral("1 model found")
                                     : QStringLiteral("%1 models found").arg(total));
}

void FindBox::choose(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_listed.size())
        return;
    const std::size_t entry = m_listed[static_cast<std::size_t>(row)];
    hide();
    emit chosen(entry);
}

bool FindBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    if (watched != m_query || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int current = m_results->indexOfTopLevelItem(m_results->currentItem());
    switch (key->key()) {
    case Qt::Key_Escape:
        hide();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(current < 0 ? 0 : current);
        return true;
    default:
        break;
    }
    const std::optional<qint64> target = ui::listKeyStep(
        key->key(), current, m_results->topLevelItemCount(), kListRows, ui::HomeEndKeys::PassOn);
    if (!target)
        return QFrame::eventFilter(watched, event);
    if (*target >= 0)
        m_results->setCurrentItem(m_results->topLevelItem(static_cast<int>(*target)));
    return true;
}

void FindBox::onFocusChanged(QWidget* now) {
    // Clicking elsewhere in the window leaves the box, and closes it.
    if (isVisible() && now && now != this && !isAncestorOf(now))
        hide();
}

} // namespace korvane::forms
