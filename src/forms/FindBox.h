#pragma once
// The find box: a text field over the main window's pages with a live list
// of the models it finds on both pages. Up/Down choose a result, Enter or a
// click shows it, Esc closes the box; so does the focus leaving it. It only
// lists and reports: showing a model is the caller's.

#include "catalogue/ModelIndex.h"

#include <QFrame>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QTreeWidget;

namespace korvane::forms {

class FindBox : public QFrame {
    Q_OBJECT
public:
    // How many results the list holds at most; the best ones.
    static constexpr std::size_t kShownResults = 50;

    explicit FindBox(QWidget* window);
    ~FindBox() override;

    // The index searched; `provide` is asked on the first search after
    // setIndexProvider() or forgetIndex().
    void setIndexProvider(std::function<std::shared_ptr<const catalogue::ModelIndex>()> provide);
    void forgetIndex();
    std::shared_ptr<const catalogue::ModelIndex> index();

    // The box opens centred over this widget's columns (over the whole
    // window without one).
    void setAnchor(QWidget* area) { m_anchor = area; }

    // Shows the box over the pages with `text` in its field, all selected.
    void open(const QString& text);
    bool isOpen() const { return isVisible(); }

    QLineEdit* queryField() const { return m_query; }
    QTreeWidget* resultList() const { return m_results; }
    QLabel* statusLabel() const { return m_status; }
    // The entries listed, top to bottom.
    const std::vector<std::size_t>& listedEntries() const { return m_listed; }

signals:
    // A result was chosen (Enter or a click); the box is already closed.
    void chosen(std::size_t entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search();
    void choose(int row);
    void place();
    void onFocusChanged(QWidget* now);

    QLineEdit* m_query = nullptr;
    QTreeWidget* m_results = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_anchor = nullptr;
    std::function<std::shared_ptr<const catalogue::ModelIndex>()> m_provide;
    std::shared_ptr<const catalogue::ModelIndex> m_index;
    std::vector<std::size_t> m_listed;
};

} // namespace korvane::forms
