#pragma once

#include "widgets/appcontext.h"

#include <QObject>

namespace merkant {

class WorkspaceTabs;

// Runs the registered change handlers when a data set of the data module
// reports a change: the screen is found by its objectName on the active tab
// (or among the top-level windows), its controls by their names.
class ChangeDispatcher : public QObject {
    Q_OBJECT
public:
    ChangeDispatcher(AppContext &context, WorkspaceTabs &workspace, const ScreenRegistry &screens,
                     QObject *parent = nullptr);

    // Runs the handlers of one data set now.
    void dispatch(DataSet &data);

private:
    AppContext &m_context;
    WorkspaceTabs &m_workspace;
    const ScreenRegistry &m_screens;
};

// The handler this folder knows by its controls alone: the item picker's
// "but1" follows whether its list has rows. The screens bring their own.
void registerCommonChangeHandlers(ScreenRegistry &screens);

} // namespace merkant
