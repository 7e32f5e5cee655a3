#pragma once

// Ending the program when the system asks it to (SIGTERM, SIGINT, SIGHUP): whatever box or
// modal window is open is left as if the operator had closed it, an edit that is not posted is
// cancelled (every post is already committed), the window placements are saved, and the event
// loop ends with status 0, after which the data module detaches from the database.

#include <QObject>
#include <QPointer>

class TFData;
class TFMain;

class ProgramEnd : public QObject {
    Q_OBJECT
public:
    explicit ProgramEnd(QObject* parent = nullptr);

    // The running program, once its event loop is about to run. Until then a request only
    // stops the start-up: the caller asks requested() and ends.
    void setProgram(TFMain* main, TFData* data);

    void request();
    bool requested() const { return m_requested; }

private:
    bool leaveOpenWindows();
    void finish();

    QPointer<TFMain> m_main;
    QPointer<TFData> m_data;
    bool m_requested = false;
    int m_attempts = 0;
};
