#pragma once

// What the supplier and employee lists share: the grid with its search panel
// and sorting, the count, the notes, the bottom buttons with their drop-down
// items, the grid's pop-up menu, the print-outs and the two ways of use (a
// workspace tab, or a chooser for other screens).

#include "reports/tisk_seznam_firem.h"
#include "storage/services.h"

#include <QWidget>
#include <functional>
#include <optional>

class QDialog;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class QUrl;

namespace merkant {

class DataSet;
class DBGrid;
class ResultSet;
class SearchPanel;
struct AppContext;
struct GridColumn;

namespace partners {

// A chooser's answer: the code and the name the caller shows.
struct Chosen {
    QString code;
    QString name;
};

class PartnerList : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Tab, Select };
    // Shows a modal dialog and returns its result (exec unless replaced).
    using DialogRunner = std::function<int(QDialog &)>;
    // Shows a print-out of the given rows (the modal preview unless replaced).
    using ReportViewer = std::function<void(const Ttisk_seznam_firem &, const ResultSet &)>;
    using UrlOpener = std::function<void(const QUrl &)>;

    DBGrid *grid() const { return m_grid; }
    DataSet &data() const { return m_data; }
    SearchPanel *searchPanel() const { return m_search; }
    Mode mode() const { return m_mode; }
    const SortState &ownSortState() const { return m_sort; }

    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }
    void setReportViewer(ReportViewer viewer) { m_viewReport = std::move(viewer); }
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    // The commands of the buttons and menus.
    void newRecord();
    void duplicateRecord();
    void editRecord();
    void removeRecord();
    void removeAll();
    void printOne();
    void printAll();

    // The list's base statement (no ordering).
    virtual QString baseSql() const = 0;

    // A click on a column title: through the workspace when this is the
    // active tab's screen, with the list's own sort state otherwise.
    void sortByColumn(int column);

signals:
    // "Vybrat ..." in selection mode.
    void chosen();
    // "Zavřít" in selection mode.
    void closeRequested();

protected:
    PartnerList(AppContext &context, DataSet &data, Mode mode, const QString &formName, const QString &caption,
                QWidget *parent);

    struct Texts {
        QString printOne, printAll, newOne, choose, countLabel;
    };
    // What the two lists' record commands say and print.
    struct RecordTexts {
        QString deleteOne;         // question before deleting the current record
        QString inUse;             // the record is named by documents
        QString deleteAll;         // question before deleting the whole list
        QString keptHead, keptTail;   // around the list of records "delete all" kept
        Ttisk_seznam_firem::Use printOne, printAll;
    };
    void setRecordTexts(RecordTexts texts) { m_recordTexts = std::move(texts); }

    // Runs the list's editor, filled from the current row or empty; on
    // "&Uložit" stores the record (code 0: as a new one) and gives the code
    // stored, 0 otherwise.
    virtual qint64 runEditor(bool fromCurrentRow, qint64 code) = 0;
    // Whether documents name the record, so it must stay.
    virtual bool isUsed(qint64 code) = 0;
    virtual void removeFromStore(qint64 code) = 0;
    // Deletes every record no document names; gives the lines of those kept.
    virtual QStringList removeAllUnused() = 0;
    // Builds the screen around the grid columns and the detail block.
    void build(std::vector<GridColumn> columns, const Texts &texts, QWidget *details);

    virtual void showDetails() = 0;

    AppContext &context() const { return m_ctx; }
    bool hasRow() const;
    qint64 currentCode() const;
    // Runs the base statement again (OpenQuery) and moves to the code.
    void rerun(qint64 code = 0);
    int runDialog(QDialog &dialog);
    void print(Ttisk_seznam_firem::Use use, const QString &sql);
    void openUrl(const QUrl &url);
    // Runs a command; a database error goes to the general error box.
    void guarded(const std::function<void()> &command);
    // A label that opens an address when clicked.
    QLabel *linkLabel(const QString &name, QWidget *parent);
    void setNotes(const QString &text);

    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual void linkClicked(QLabel *label) = 0;

private:
    AppContext &m_ctx;
    DataSet &m_data;
    Mode m_mode;
    SortState m_sort;
    DBGrid *m_grid = nullptr;
    SearchPanel *m_search = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    DialogRunner m_runDialog;
    ReportViewer m_viewReport;
    UrlOpener m_openUrl;
    RecordTexts m_recordTexts;
};

// Runs a list form as a modal chooser: a dialog named like the form holding
// it, positioned on the row whose code is `currentCode`. The runner shows
// the dialog (exec unless given).
std::optional<Chosen> runChooser(AppContext &context, PartnerList &form, QDialog &dialog, const QString &currentCode,
                                 const std::function<Chosen(const DataSet &)> &take,
                                 const PartnerList::DialogRunner &runner);

} // namespace partners
} // namespace merkant
