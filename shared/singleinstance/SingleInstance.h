#pragma once
// The single-instance guard of Zambor and QVT. A second start of the program
// hands its command-line parameters to the running instance, which comes to
// the front, and ends; the running instance shows the parameter text in its
// receiving control, whose change starts the program's parameter handling.
//
// How the instances meet:
//  - the first instance holds the lock "<name>" (a named mutex) for its whole
//    life; taking it is atomic and the lock goes with the process, also when
//    it is killed;
//  - a second instance takes the lock "<name>_HandOver" (waiting its turn
//    behind other second instances), writes the hand-over file (mode 0600),
//    broadcasts the registered message "<name>" with code 1 and its window
//    handle, and waits for code 2 with a deadline;
//  - the first instance claims the file (renames it, so that exactly one side
//    has it), reads and deletes it, answers code 2, comes to the front and
//    shows the text; a text that arrives before the receiving control is
//    registered is kept and shown at the registration;
//  - with no answer by the deadline, the second instance takes its file back;
//    it then runs as the first instance when the lock has become free, or
//    says that the running instance does not answer and ends.
// Only the lock holder acts on code 1 and only a waiting second instance acts
// on code 2. Messages come only from the same user (the message layer checks
// the peer), and the file is read only when this user owns it.
//
// The hand-over file (an INI file in code page 1250, CR LF):
//   [OICount] Value = number of parameters
//   [OI]      PARAM1 .. PARAMn = the parameters
// A parameter that code page 1250 cannot hold (a Linux file name) is also
// written as UTF8PARAMi = the hex digits of its UTF-8 bytes, which the reader
// prefers.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class TIniFile;

// The receiving control: the hidden parameter memo of the main window.
class ISingleInstanceReceiver {
public:
    virtual ~ISingleInstanceReceiver() = default;
    virtual void clear() = 0;
    virtual void setText(const QString &text) = 0;
    // Restore when minimised and bring the main window to the front.
    virtual void activate() {}
};

// The text shown when a second start had no parameters.
inline constexpr char kNoParametersText[] = "NoParametrs";

// Failure bits of SingleInstanceErrors().
enum SingleInstanceError : int {
    SingleInstanceHandlerFailed = 1, // the message window could not be set up
    SingleInstanceMutexFailed = 2,   // the named mutex could not be created
};

struct SingleInstanceConfig {
    QString name;         // name of the lock and of the registered message
    QString handOverFile; // stored-form path below the program folder
    int answerTimeoutMs = 10000;  // how long a second instance waits for the answer
    int queueTimeoutMs = 30000;   // how long it waits behind other second instances
};

// Zambor: "Zambor", "Temp\$Zambor_OI_INI.TMP"; QVT: "QVT", "$Zup_OI_QVT.TMP".
SingleInstanceConfig MultInst_Zambor();
SingleInstanceConfig MultInst_QVT();

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,      // this is the first instance: go on starting
        TookOver,   // no first instance answered, and its lock was free: go on starting
        HandedOver, // the running instance has the parameters: end
        NotHandedOver, // the running instance did not answer (the user was told): end
    };

    // Registers the message of the program's name. programDir is the folder
    // the hand-over file is below (empty: the program folder).
    explicit TSingleInstance(SingleInstanceConfig config, const QString &programDir = {},
                             QObject *parent = nullptr);
    ~TSingleInstance() override;

    // Decides first or second instance; a second instance hands over
    // parameters (the command line without the program) and waits for the
    // answer before it returns. Call once, in main(), before any form exists.
    Outcome CheckSingleInstance(const QStringList &parameters);
    static bool shouldRun(Outcome o) { return o == Outcome::First || o == Outcome::TookOver; }

    // The main window registers its memo when it is created; texts handed
    // over before are shown now, in order.
    void RegisterReceiver(ISingleInstanceReceiver *receiver);

    int SingleInstanceErrors() const { return errors_; }
    bool isFirstInstance() const;

    // The handler of the registered message; answers 0. Public for tests.
    std::intptr_t SingleInstanceWndProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);

    std::uint32_t messageId() const { return message_; }
    std::uint32_t windowHandle() const;
    QString handOverPath() const { return handOverPath_; }
    // The hand-over file as an INI file.
    std::unique_ptr<TIniFile> OpenHandOverIni() const;

    // Writes and reads the hand-over file (used by the two sides; public for tests).
    bool writeHandOver(const QStringList &parameters) const;
    static QString readHandOverText(const QString &path);

signals:
    // A second instance has broadcast its parameters and waits for the answer.
    void waitingForAnswer();

private:
    void HandOverParameters(const QStringList &parameters, Outcome &outcome);
    void receiveParameters(std::intptr_t secondHandle);
    void deliver(const QString &text);
    void deliverPending();
    bool claimFile(const QString &claimedPath) const;

    struct Private;
    std::unique_ptr<Private> d_;
    SingleInstanceConfig config_;
    QString handOverPath_;
    std::uint32_t message_ = 0;
    int errors_ = 0;
    bool waiting_ = false;
    bool answered_ = false;
    ISingleInstanceReceiver *receiver_ = nullptr;
    QStringList pending_;
};
