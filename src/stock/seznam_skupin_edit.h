#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace merkant {

struct AppContext;
class DBGrid;

namespace stock {

// The groups tab "Skladové skupiny" of one warehouse. Its Tag is the
// warehouse + 6, so every command works on Tag - 6.
class Tseznam_skupin_edit : public QWidget {
    Q_OBJECT
public:
    Tseznam_skupin_edit(AppContext &context, int warehouse, QWidget *parent = nullptr);
    ~Tseznam_skupin_edit() override;

    int warehouse() const;
    // EditSkupina in mode 0 ("Upravit skupinu"), 1 ("Přidat skupinu"),
    // 2 ("Vymazat vybranou") or 3 ("Všechny položky").
    void runEdit(int mode);

    QLabel *LabNameVozer;
    DBGrid *DBTableSeznSkupin;
    QToolButton *but0;   // "Upravit skupinu"
    QToolButton *but1;   // "Vymazat vybranou", with "Všechny položky"
    QToolButton *AddButton;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppContext &m_context;
};

} // namespace stock
} // namespace merkant
