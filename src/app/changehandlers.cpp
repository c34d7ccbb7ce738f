/*
 * Connects the data module's data sets to the change handlers in the screen registry and runs
 * those handlers when a set reports a change. The constructor subscribes only to sets that some
 * handler names when it runs, so a handler registered later for a new set never fires. On each
 * change, dispatch walks every handler for that set, finds its form, applies the shared row-count
 * steps if the handler asks for them, then calls its update. The registry is held by reference and
 * read on every change, so it must outlive the dispatcher.
 */
#include "app/changehandlers.h"

#include "app/workspace.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"

#include <QApplication>

namespace merkant {

ChangeDispatcher::ChangeDispatcher(AppContext &context, WorkspaceTabs &workspace, const ScreenRegistry &screens,
                                   QObject *parent)
    : QObject(parent), m_context(context), m_workspace(workspace), m_screens(screens)
{
    for (DataSet *d : m_context.dm.dataSets()) {
        bool used = false;
        for (const ChangeHandler &h : m_screens.changeHandlers()) used = used || h.dataSet == d->objectName();
        // The lambda captures the set, and dispatch looks the handlers up again on each change.
        if (used) connect(d, &DataSet::dataChanged, this, [this, d] { dispatch(*d); });
    }
}

namespace {

QWidget *topLevelNamed(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return w;
    return nullptr;
}

} // namespace

void ChangeDispatcher::dispatch(DataSet &data)
{
    for (const ChangeHandler &h : m_screens.changeHandlers()) {
        if (h.dataSet != data.objectName()) continue;
        QWidget *form = nullptr;
        if (h.window) {
            form = topLevelNamed(h.formName);
        } else if (QWidget *active = m_workspace.activeForm(); active && active->objectName() == h.formName) {
            form = active;
        }
        if (!form) continue;
        if (h.commonSteps) {
            // A closed set counts as zero rows, so the row buttons are disabled and the count
            // shows zero.
            const int rows = data.isOpen() ? data.recordCount() : 0;
            controls::enableRowButtons(form, rows > 0);
            controls::setText(form, QStringLiteral("all0"), countText(rows));
        }
        if (!h.update) continue;
        // A DbError from one handler is reported through the prompter and the loop goes on to the
        // remaining handlers; any other exception propagates.
        try {
            h.update(m_context, form, data);
        } catch (const DbError &e) {
            m_context.prompter.generalError(e.message());
        }
    }
}

void registerCommonChangeHandlers(ScreenRegistry &screens)
{
    // The lists' own handlers come with their screens (partners, stock).
    // The item picker of receipts and sales: its "but1" follows the rows.
    for (const char *set : {"Qpom", "Qpom1", "Qpom2"}) {
        // The picker form gets one handler for each of the three sets, so whichever set it lists,
        // but1 is enabled only while that set is open and has rows.
        screens.addChangeHandler({QString::fromLatin1(set), QStringLiteral("seznam_surovin_prijem"), true,
                                  [](AppContext &, QWidget *form, DataSet &data) {
                                      if (auto *b = form->findChild<QWidget *>(QStringLiteral("but1")))
                                          b->setEnabled(data.isOpen() && data.recordCount() > 0);
                                  },
                                  false});
    }
}

} // namespace merkant
