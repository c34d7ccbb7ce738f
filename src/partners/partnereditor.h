#pragma once

#include <QDialog>
#include <vector>

class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace merkant::partners {

// What the supplier and employee editors share: a group box of labelled
// fields in tab order, the notes, "&Uložit" and "&Zavřít", and the keys.
// Enter moves to the next field; in the notes (and on the window itself) it
// saves when saving is allowed. Esc closes without saving.
class PartnerEditor : public QDialog {
    Q_OBJECT
public:
    QPushButton *saveButton() const { return m_save; }
    QPushButton *closeButton() const { return m_close; }
    QPlainTextEdit *notes() const { return m_notes; }
    // 1 when an existing record is edited, 0 for new and duplicated ones.
    int tag() const { return property("Tag").toInt(); }
    void setTag(int tag) { setProperty("Tag", tag); }

protected:
    PartnerEditor(const QString &objectName, const QString &caption, const QString &groupTitle, QWidget *parent);

    // A labelled line edit taking at most maxLength characters (0: any).
    QLineEdit *addField(const QString &name, const QString &label, int maxLength);
    // Any other control in the next row of the group box.
    void addRow(const QString &label, QWidget *field, QWidget *extra = nullptr);
    // Notes go last; then the buttons are placed and the tab order fixed.
    void finish();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void trySave();

    QGroupBox *m_group;
    QGridLayout *m_grid;
    std::vector<QWidget *> m_order;
    QPlainTextEdit *m_notes;
    QPushButton *m_save;
    QPushButton *m_close;
};

} // namespace merkant::partners
